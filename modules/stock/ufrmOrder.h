#pragma once

#include "modules/stock/CommodityRowsWindow.h"

// 采购订单: what is ordered from a supplier for a storage, with the employee who handles it; an
// audited order can be received by a purchase receipt ("订单收货").
class ZUBRM_EXPORT TfrmOrder : public CommodityRowsWindow
{
    Q_OBJECT

public:
    explicit TfrmOrder(QWidget *parent = nullptr);

    void myOpenOrder() { myOpen(); }

protected:
    void addHeaderFields(DocumentHeader &header) override;
    void openLookups() override;

private:
    SqlDataSet *q_jbren = nullptr;
};
