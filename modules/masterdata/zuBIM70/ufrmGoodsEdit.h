#pragma once

#include "framework/master/MasterEditDialog.h"
#include "modules/masterdata/zuBIM70/zubim_global.h"

// 主商品信息: the goods dialog, with the brand window behind cxButton3 and, in change mode, the tab
// of the item's suppliers ("对应供应商"), written with the goods row in one transaction.
class ZUBIM_EXPORT TfrmGoodsEdit : public MasterEditDialog
{
    Q_OBJECT

public:
    explicit TfrmGoodsEdit(QWidget *parent = nullptr);

    static LinkedRowsDescription suppliersDescription();
    // cxButton3 "添加商品品牌": the brand window, modal; the brand lookup is reloaded afterwards.
    void brandClick();
};
