#pragma once

#include "framework/document/DocumentListWindow.h"
#include "modules/stock/zubrm_global.h"

class QAction;

// 采购订单报表. The order list also serves the receipt as its order picker:
// showAsPicker() lists the audited orders, hides the search and shows "选择好了", usable by whoever
// may use the receipt that asks for it.
class ZUBRM_EXPORT TfrmOrderList : public DocumentListWindow
{
    Q_OBJECT

public:
    explicit TfrmOrderList(QWidget *parent = nullptr);

    void showAsPicker();

protected:
    DocumentSearchConditions conditionsFrom(const TfrmFindBase &find) const override;
    void FormShowLookups();
    void showEvent(QShowEvent *event) override;

private:
    SqlDataSet *q_jbren = nullptr;
};
