#pragma once

#include "framework/master/MasterListWindow.h"
#include "modules/masterdata/zuDDM70/zuddm_global.h"

// 物流公司定义: the logistics companies, with the default company and the state and freight
// edited in the grid ("保存").
class ZUDDM_EXPORT TfrmLogistics : public MasterListWindow
{
    Q_OBJECT

public:
    explicit TfrmLogistics(QWidget *parent = nullptr);

    static MasterDescription masterDescription();
    // "设置默认物流"
    void defaultClick();

protected:
    MasterEditDialog *createDialog() override;
};
