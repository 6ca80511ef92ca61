#pragma once

#include "dialogs/SkuMapping.h"
#include "framework/find/SearchConditions.h"
#include "modules/fulfilment/TerminalWindow.h"
#include "modules/fulfilment/zupsm_global.h"

class DataGrid;
class SqlDataSet;

// 销售退款终端: the buyers' refund requests not yet taken into a refund document, each with its
// own order line, its SKU mapped to a commodity as in the order terminals, searched with a dialog,
// and the selected refunds of one buyer turned into a refund document ("生成退款单").
class ZUPSM_EXPORT TfrmResult : public TerminalWindow
{
    Q_OBJECT

public:
    explicit TfrmResult(QWidget *parent = nullptr);

    // The search's conditions; the refresh keeps them.
    SearchConditions FSearchWhere;

    SqlDataSet *refundQuery() const { return q_refund; }
    DataGrid *refundGrid() const { return grid(); }

    // The list's statement: the unhandled refunds in the listed states, each joined to its own
    // order line (by oid) and through the line's SKU to the mapped commodity, then `search`.
    static QString statement(const QString &search);

    void FormShow() override;
    void m_LBFindClick();
    void lbrefreshClick();
    void m_LBNewPickingClick();

private:
    void buildBody();
    void reopen();
    QVariantMap skuKey() const;
    // Shows what the mapping left in the current row: the code, and the commodity's bar code and
    // cost (an unknown typed value empties them).
    void showMapping(const SkuMapping::Result &result, const QString &typed);
    QString templateName() const override;

    SqlDataSet *q_refund = nullptr;
};
