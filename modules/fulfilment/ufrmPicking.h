#pragma once

#include "framework/document/DocumentWindow.h"
#include "modules/fulfilment/OrderSource.h"
#include "modules/fulfilment/PickingDraft.h"
#include "modules/fulfilment/zupsm_global.h"

#include <QPointer>

class DataGrid;
class LookupComboBox;
class QLabel;

// 发货单: the picking document of platform orders, on the document mechanism. Openers: the order
// terminals and order windows (a new document they fill: FPrefilled), the picking list (a stored
// document by FDocID) and the host (an empty new document). Its toolbar has no new and no cancel;
// "发货并减库存" audits, "打印快递" prints the waybill on the courier's template.
class ZUPSM_EXPORT TfrmPicking : public DocumentWindow
{
    Q_OBJECT

public:
    explicit TfrmPicking(QWidget *parent = nullptr);

    // The opener has opened and filled the document: the first show must not read it again.
    bool FPrefilled = false;
    // The opener's order list, reopened after every successful save so that it drops the lines
    // the document took.
    QPointer<SqlDataSet> FOrderQuery;

    const OrderSource &orderSource() const { return m_source; }
    SqlDataSet *subDetailQuery() const { return q_subdetail; }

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
    void m_LBSaveClick();
    void m_LBSendClick();
    void BL_ButtonClick();
    void m_LBPrintClick();
    void m_LBPreviewClick();
    void m_LBReportClick();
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
    void documentOpened() override;
    bool openOnShow() const override { return !FPrefilled; }
    std::unique_ptr<DocumentService> createService() override;

private:
    void buildToolbarButtons();
    void buildHeader();
    void buildGrids();
    void refreshLabels();
    void masterNewRecord();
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
    SqlDataSet *q_subdetail = nullptr;
    LookupComboBox *m_courier = nullptr;
    DataGrid *m_subGrid = nullptr;
    QLabel *m_orderType = nullptr;
    QLabel *m_state = nullptr;
    QLabel *m_inputRen = nullptr;
    QLabel *m_inputTime = nullptr;
    QLabel *m_auditRen = nullptr;
    QLabel *m_auditTime = nullptr;
    bool m_filling = false;
    bool m_checkQueued = false;
};
