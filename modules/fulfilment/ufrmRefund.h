#pragma once

#include "framework/document/DocumentWindow.h"
#include "modules/fulfilment/zupsm_global.h"

#include <QPointer>

class DataGrid;
class QLabel;
class RefundDraft;

// 销售退款单: the refund document, on the document mechanism. Openers: the refund terminal (a new
// document it fills: FPrefilled), the refund list (a stored document by FDocID) and the host.
// Its rows are read-only; the toolbar has no new, add, delete or cancel; "退回并加库存" audits.
class ZUPSM_EXPORT TfrmRefund : public DocumentWindow
{
    Q_OBJECT

public:
    explicit TfrmRefund(QWidget *parent = nullptr);

    // The opener has opened and filled the document: the first show must not read it again.
    bool FPrefilled = false;
    // The terminal's refund list, reopened after every successful save so that it drops the
    // refunds the document took.
    QPointer<SqlDataSet> FOrderQuery;

    SqlDataSet *subDetailQuery() const { return q_subdetail; }

    // Reads the document FDocID names (empty: a new document with no rows).
    void myOpenRefund() { myOpen(); }
    // Fills a new document the opener has opened: the header's buyer and memo, one row per refund.
    void fillDraft(const RefundDraft &draft);

    void m_LBSaveClick();
    void m_LBSendClick();
    void m_LBPrintClick();
    void m_LBPreviewClick();
    void m_LBReportClick();

protected:
    void documentOpened() override;
    bool openOnShow() const override { return !FPrefilled; }
    std::unique_ptr<DocumentService> createService() override;

private:
    void buildToolbarButtons();
    void buildHeader();
    void buildGrids();
    void refreshLabels();
    void masterNewRecord();
    void print(bool preview, bool design);

    SqlDataSet *q_subdetail = nullptr;
    DataGrid *m_subGrid = nullptr;
    QLabel *m_state = nullptr;
    QLabel *m_inputRen = nullptr;
    QLabel *m_inputTime = nullptr;
    QLabel *m_auditRen = nullptr;
    QLabel *m_auditTime = nullptr;
};
