/*
 * Declares the payment list as a DocumentListWindow whose four overrides supply the search form,
 * its conditions, the document window and the detail set.
 */
#pragma once

#include "framework/document/DocumentListWindow.h"
#include "modules/finance/zuSRM70/zusrm_global.h"

// 付款单报表: the payment list.
class ZUSRM_EXPORT TfrmPayList : public DocumentListWindow
{
    Q_OBJECT

public:
    explicit TfrmPayList(QWidget *parent = nullptr);

protected:
    TfrmFindBase *createFind() override;
    DocumentSearchConditions conditionsFrom(const TfrmFindBase &find) const override;
    DocumentWindow *createDocument() override;
    void prepareDetail(SqlDataSet &detail) override;
};
