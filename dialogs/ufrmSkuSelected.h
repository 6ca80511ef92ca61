#pragma once

#include "dialogs/zufind_global.h"
#include "framework/pick/PickDialog.h"

// 选择SKU宝贝: the SKUs (tb_sku) of the shops' platform items with their property names, shop by
// shop, several or one.
class ZUFIND_EXPORT TfrmSkuSelected : public PickDialog
{
    Q_OBJECT

public:
    explicit TfrmSkuSelected(QWidget *parent = nullptr);

    static PickDescription pickDescription();
};
