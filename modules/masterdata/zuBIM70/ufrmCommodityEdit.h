#pragma once

#include "framework/master/MasterEditDialog.h"
#include "modules/masterdata/zuBIM70/zubim_global.h"

// 商品信息: the commodity dialog. The goods code is typed or picked (cxButton3) while a commodity is
// made; each change of it copies the enabled goods item's columns into the row.
class ZUBIM_EXPORT TfrmCommodityEdit : public MasterEditDialog
{
    Q_OBJECT

public:
    explicit TfrmCommodityEdit(QWidget *parent = nullptr);

    // cxButton3: the enabled goods items, one choice.
    void goodsPickClick();
    // Copies the enabled goods item of the row's goods code into the row; nothing when none.
    void fillGoods();

protected:
    void showEvent(QShowEvent *event) override;
    // Enter in the goods code fills the goods columns and goes on to the commodity code.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_filling = false;
    bool m_connected = false;
};
