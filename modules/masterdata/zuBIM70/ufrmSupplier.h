#pragma once

#include "framework/master/MasterListWindow.h"
#include "modules/masterdata/zuBIM70/zubim_global.h"

// 供应商资料: the suppliers, filed in the supplier-group tree; a new supplier gets its zero
// account row in the same transaction.
class ZUBIM_EXPORT TfrmSupplier : public MasterListWindow
{
    Q_OBJECT

public:
    explicit TfrmSupplier(QWidget *parent = nullptr);

    static MasterDescription masterDescription();

protected:
    MasterEditDialog *createDialog() override;
};
