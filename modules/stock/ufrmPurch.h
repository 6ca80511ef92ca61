#pragma once

#include "modules/stock/CommodityRowsWindow.h"

// 进货单: the purchase receipt's document window. The header takes a supplier and a receiving
// storage; rows are commodities that the supplier delivers, entered by code or bar code or picked,
// with the quantity received. "订单收货" fills a new receipt from an audited purchase order.
class ZUBRM_EXPORT TfrmPurch : public CommodityRowsWindow
{
    Q_OBJECT

public:
    explicit TfrmPurch(QWidget *parent = nullptr);

    void myOpenPurch() { myOpen(); }
    void m_LBOrderClick();

protected:
    void addHeaderFields(DocumentHeader &header) override;
};
