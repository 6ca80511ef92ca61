#pragma once

#include "dialogs/zufind_global.h"
#include "framework/pick/PickDialog.h"

// 选择商品: commodities (zu_commodity) with their goods, several or one (FSelectMode "single").
class ZUFIND_EXPORT TfrmCommoditySelected : public PickDialog
{
    Q_OBJECT

public:
    explicit TfrmCommoditySelected(QWidget *parent = nullptr);

    static PickDescription pickDescription();
};
