#pragma once

#include "framework/master/MasterListWindow.h"
#include "modules/masterdata/zuDDM70/zuddm_global.h"

// 收支项目定义: the income and expense items of the supplier settlement.
class ZUDDM_EXPORT TfrmEarn_Pay : public MasterListWindow
{
    Q_OBJECT

public:
    explicit TfrmEarn_Pay(QWidget *parent = nullptr);

    static MasterDescription masterDescription();

protected:
    MasterEditDialog *createDialog() override;
};
