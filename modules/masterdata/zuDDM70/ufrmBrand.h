#pragma once

#include "framework/master/MasterListWindow.h"
#include "modules/masterdata/zuDDM70/zuddm_global.h"

// 品牌定义: the brands; also opened modally from the goods dialog.
class ZUDDM_EXPORT TfrmBrand : public MasterListWindow
{
    Q_OBJECT

public:
    explicit TfrmBrand(QWidget *parent = nullptr);

    static MasterDescription masterDescription();

protected:
    MasterEditDialog *createDialog() override;
};
