#pragma once

#include "framework/master/GroupEditDialog.h"
#include "modules/masterdata/zuDDM70/zuddm_global.h"

// 供应商组别: name and parent of a supplier group.
class ZUDDM_EXPORT TfrmSupplierGroupEdit : public GroupEditDialog
{
    Q_OBJECT

public:
    explicit TfrmSupplierGroupEdit(QWidget *parent = nullptr);

};
