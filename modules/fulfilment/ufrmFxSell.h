#pragma once

#include "modules/fulfilment/ufrmSell.h"

// 分销发货终端: the terminal of the distribution purchase orders, the twin of the platform orders'
// one: its lines are purchase-order lines, mapped through the distribution SKUs.
class ZUPSM_EXPORT TfrmFxSell : public TfrmSell
{
    Q_OBJECT

public:
    explicit TfrmFxSell(QWidget *parent = nullptr);

protected:
    bool runSearchDialog(SearchConditions &conditions) override;
};
