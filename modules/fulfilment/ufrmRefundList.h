#pragma once

#include "framework/document/DocumentListWindow.h"
#include "modules/fulfilment/zupsm_global.h"

// 销售退款单报表: the refund documents found through the search dialog; a double click opens one.
class ZUPSM_EXPORT TfrmRefundList : public DocumentListWindow
{
    Q_OBJECT

public:
    explicit TfrmRefundList(QWidget *parent = nullptr);

    void BLSelectClick();

    // The search dialog's conditions as the list's statement reads them.
    static DocumentSearchConditions conditionsOf(const TfrmFindBase &find);

protected:
    TfrmFindBase *createFind() override;
    DocumentSearchConditions conditionsFrom(const TfrmFindBase &find) const override;
    DocumentWindow *createDocument() override;
    void prepareDetail(SqlDataSet &detail) override;
    // The bundle components of the row being printed, as the document prints them.
    SqlDataSet *printSubDetail() override { return q_subdetail; }
    // The document opens with the codes the list was given.
    void openDocument(const QString &id) override;

private:
    SqlDataSet *q_subdetail = nullptr;
};
