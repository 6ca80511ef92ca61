#pragma once

#include "framework/master/MasterListWindow.h"
#include "modules/masterdata/zuBIM70/zubim_global.h"

// 主商品资料: the main goods items, filed in the goods-group tree.
class ZUBIM_EXPORT TfrmGoods : public MasterListWindow
{
    Q_OBJECT

public:
    explicit TfrmGoods(QWidget *parent = nullptr);

    static MasterDescription masterDescription();

protected:
    MasterEditDialog *createDialog() override;
};
