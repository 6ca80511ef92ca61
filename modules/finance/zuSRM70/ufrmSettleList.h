#pragma once

#include "framework/document/DocumentListWindow.h"
#include "modules/finance/zuSRM70/zusrm_global.h"

// 结算单报表 and 付款单报表: the settlement and payment lists.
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
};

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
