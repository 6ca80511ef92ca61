#pragma once

#include "modules/finance/zuSRM70/SupplierAccountWindow.h"

// 付款单: pays one supplier for audited settlements taken in through the settlement picker; the
// amount paid is their settled money less their fees.
class ZUSRM_EXPORT TfrmPay : public SupplierAccountWindow
{
    Q_OBJECT

public:
    explicit TfrmPay(QWidget *parent = nullptr);

    void myOpenPay() { myOpen(); }

protected:
    bool headerReadyForRows() override;
    void addDetailRows() override;
    void refreshLabels() override;
};
