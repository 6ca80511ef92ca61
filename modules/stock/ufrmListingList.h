#pragma once

#include "framework/document/DocumentListWindow.h"
#include "modules/stock/zubrm_global.h"

// 自动上架设置报表: the listing schedules found by number, week day, item, title or shop, with the
// items of the current one below; "新增" opens an empty schedule.
class ZUBRM_EXPORT TfrmListingList : public DocumentListWindow
{
    Q_OBJECT

public:
    explicit TfrmListingList(QWidget *parent = nullptr);

    SqlDataSet *itemQuery() const { return q_items; }

    void lbnewClick();
    void lbrefreshClick();

protected:
    TfrmFindBase *createFind() override;
    DocumentSearchConditions conditionsFrom(const TfrmFindBase &find) const override;
    DocumentWindow *createDocument() override;
    void prepareDetail(SqlDataSet &detail) override;

private:
    SqlDataSet *q_items = nullptr;
};
