#pragma once

#include "framework/document/DocumentListWindow.h"
#include "modules/stock/zubrm_global.h"

// 短信定制单报表: the SMS documents found by the search dialog, also by a recipient's mobile or
// leading text; a double click opens the document.
class ZUBRM_EXPORT TfrmSmsList : public DocumentListWindow
{
    Q_OBJECT

public:
    explicit TfrmSmsList(QWidget *parent = nullptr);

protected:
    TfrmFindBase *createFind() override;
    DocumentSearchConditions conditionsFrom(const TfrmFindBase &find) const override;
    DocumentWindow *createDocument() override;
    void prepareDetail(SqlDataSet &detail) override;
};
