#pragma once

#include "modules/fulfilment/OrderSource.h"
#include "modules/fulfilment/PickingDraft.h"
#include "modules/fulfilment/TerminalDocumentWindow.h"
#include "modules/fulfilment/zupsm_global.h"

class LookupComboBox;
class QLabel;

// 发货单: the picking document of platform orders, filled from the order terminals. Openers: the
// order terminals and order windows (a new document they fill), the picking list (a stored
// document by FDocID) and the host (an empty new document). Its toolbar has no new and no cancel;
// "发货并减库存" audits, "打印快递" prints the waybill on the courier's template.
class ZUPSM_EXPORT TfrmPicking : public TerminalDocumentWindow
{
    Q_OBJECT

public:
    explicit TfrmPicking(QWidget *parent = nullptr);

    const OrderSource &orderSource() const { return m_source; }

    // The picking window of the source's orders (TfrmPicking or TfrmFxPicking).
    static std::unique_ptr<TfrmPicking> createFor(const OrderSource &source);

    // Fills a new document the opener has opened: the header from the draft with the courier,
    // its fee, the freight and the order type, then one row per line.
    void fillDraft(const PickingDraft &draft, const PickingDraft::Courier &courier, double freight);

    // Reads the document FDocID names (empty: a new document with no rows).
    void myOpenPicking() { myOpen(); }
    // si_cur of a settings row (empty when missing).
    QString getSettingValue(int id);

    void m_LBNewItemClick();
    void m_LBDelItemClick();
    void BL_ButtonClick();
    void m_LBLogisticsClick();
    void m_LBSetLogisticsClick();
    void cxDBLookupComboBox1Click(const QVariant &code);
    void cxGrid1DBTableView1commodity_codePropertiesEditValueChanged();
    void cxGrid1DBTableView1commodity_codePropertiesButtonClick(int row);
    void cxGrid1DBTableView1numPropertiesEditValueChanged();
    void cxGrid1DBTableView1DblClick(int row);

protected:
    TfrmPicking(const OrderSource &source, QWidget *parent);

    void openLookups() override;
    bool readyToSave() override;
    void refreshLabels() override;
    std::unique_ptr<DocumentService> createService() override;

private:
    void buildToolbarButtons();
    void buildHeader();
    void buildGrids();
    // The waybill's variables: the seller's settings rows.
    void addSellerVariables();
    QString waybillTemplate() const;
    void openTracking(const QString &className);
    // Fills the current row from a chosen commodity; a row added by hand also takes its price,
    // title and platform codes.
    void fillFromCommodity(const QVariantMap &commodity, bool wholeRow);

    const OrderSource &m_source;
    SqlDataSet *q_logistics = nullptr;
    SqlDataSet *q_trade_status = nullptr;
    SqlDataSet *q_refund_status = nullptr;
    LookupComboBox *m_courier = nullptr;
    QLabel *m_orderType = nullptr;
};
