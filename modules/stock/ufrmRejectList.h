#pragma once

#include "framework/document/DocumentListWindow.h"
#include "modules/stock/zubrm_global.h"

// 供应商退货单报表: the return list, with a "选择好了" button an opener may show.
class ZUBRM_EXPORT TfrmRejectList : public DocumentListWindow
{
    Q_OBJECT

public:
    explicit TfrmRejectList(QWidget *parent = nullptr);

protected:
    DocumentSearchConditions conditionsFrom(const TfrmFindBase &find) const override;
    // The rows show the stock of the return's own storage.
    QList<std::pair<QString, QString>> printLinks() const override;
};
