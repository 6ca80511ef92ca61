#pragma once

#include "framework/document/DocumentWindow.h"
#include "modules/finance/zuSRM70/zusrm_global.h"

class QLabel;
class SupplierCodeEntry;

// 付款单: pays one supplier for audited settlements taken in through the settlement picker; the
// amount paid is their settled money less their fees.
class ZUSRM_EXPORT TfrmPay : public DocumentWindow
{
    Q_OBJECT

public:
    explicit TfrmPay(QWidget *parent = nullptr);

    void myOpenPay() { myOpen(); }
    SupplierCodeEntry *supplierEntry() const { return m_supplier; }

protected:
    bool headerReadyForRows() override;
    void addDetailRows() override;
    void newDetailRow() override;
    void documentOpened() override;

private:
    void buildHeader();
    void refreshLabels();

    SupplierCodeEntry *m_supplier = nullptr;
    QHash<QString, QLabel *> m_labels;
};
