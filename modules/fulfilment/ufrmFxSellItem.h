#pragma once

#include "modules/fulfilment/ufrmSellItem.h"

// 分销采购订单: one distribution purchase order, the twin of the trade window.
class ZUPSM_EXPORT TfrmFxSellItem : public TfrmSellItem
{
    Q_OBJECT

public:
    explicit TfrmFxSellItem(QWidget *parent = nullptr);
};
