#pragma once

#include "modules/fulfilment/TerminalDocumentWindow.h"
#include "modules/fulfilment/zupsm_global.h"

class RefundDraft;

// 销售退款单: the refund document, filled from the refund terminal. Openers: the refund terminal
// (a new document it fills), the refund list (a stored document by FDocID) and the host.
// Its rows are read-only; the toolbar has no new, add, delete or cancel; "退回并加库存" audits.
class ZUPSM_EXPORT TfrmRefund : public TerminalDocumentWindow
{
    Q_OBJECT

public:
    explicit TfrmRefund(QWidget *parent = nullptr);

    // Reads the document FDocID names (empty: a new document with no rows).
    void myOpenRefund() { myOpen(); }
    // Fills a new document the opener has opened: the header's buyer and memo, one row per refund.
    void fillDraft(const RefundDraft &draft);

protected:
    bool readyToSave() override;
    std::unique_ptr<DocumentService> createService() override;

private:
    void buildToolbarButtons();
    void buildHeader();
    void buildGrids();
};
