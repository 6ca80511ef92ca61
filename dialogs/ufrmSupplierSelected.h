#pragma once

#include "dialogs/zufind_global.h"
#include "framework/pick/PickDialog.h"

// 选择供应商: one supplier in use; the opener reads supplier_code of the current row.
class ZUFIND_EXPORT TfrmSupplierSelected : public PickDialog
{
    Q_OBJECT

public:
    explicit TfrmSupplierSelected(QWidget *parent = nullptr);

    static PickDescription pickDescription();
};
