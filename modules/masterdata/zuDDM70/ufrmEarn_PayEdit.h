#pragma once

#include "framework/master/MasterEditDialog.h"
#include "modules/masterdata/zuDDM70/zuddm_global.h"

// 收支项目编辑: the income and expense item dialog.
class ZUDDM_EXPORT TfrmEarn_PayEdit : public MasterEditDialog
{
    Q_OBJECT

public:
    explicit TfrmEarn_PayEdit(QWidget *parent = nullptr);

};
