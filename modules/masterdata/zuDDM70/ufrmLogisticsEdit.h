#pragma once

#include "framework/master/MasterEditDialog.h"
#include "modules/masterdata/zuDDM70/zuddm_global.h"

// 物流公司资料: the logistics company dialog; the code is typed once, when the company is added.
class ZUDDM_EXPORT TfrmLogisticsEdit : public MasterEditDialog
{
    Q_OBJECT

public:
    explicit TfrmLogisticsEdit(QWidget *parent = nullptr);

};
