/*
 * Declares the list window as a set of overrides that the document list base calls, plus the fee
 * set used for printing.
 */
#pragma once

#include "framework/document/DocumentListWindow.h"
#include "modules/finance/zuSRM70/zusrm_global.h"

// 结算单报表: the settlement list.
class ZUSRM_EXPORT TfrmSettleList : public DocumentListWindow
{
    Q_OBJECT

public:
    explicit TfrmSettleList(QWidget *parent = nullptr);

protected:
    TfrmFindBase *createFind() override;
    DocumentSearchConditions conditionsFrom(const TfrmFindBase &find) const override;
    DocumentWindow *createDocument() override;
    void prepareDetail(SqlDataSet &detail) override;
    SqlDataSet *printSubDetail() override;

private:
    // Created in the constructor and owned through its Qt parent.
    SqlDataSet *q_outlay = nullptr;
};
