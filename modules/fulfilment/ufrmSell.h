#pragma once

#include "dialogs/SkuMapping.h"
#include "framework/find/SearchConditions.h"
#include "modules/fulfilment/OrderSource.h"
#include "modules/fulfilment/TerminalWindow.h"
#include "modules/fulfilment/zupsm_global.h"

class DataGrid;
class FieldMemo;
class QTabBar;
class SqlDataSet;
class TfrmPicking;

// 销售发货终端: the order lines of the platform's trades under eight status tabs, searched with a
// dialog, their SKUs mapped to commodities, and taken into picking documents: the selected lines
// into one ("生成拣货单"), or every listed unpicked line into one document per delivery address
// ("批量拣货").
class ZUPSM_EXPORT TfrmSell : public TerminalWindow
{
    Q_OBJECT

public:
    explicit TfrmSell(QWidget *parent = nullptr);

    // The search's conditions, kept across tab changes.
    SearchConditions FSearchWhere;

    const OrderSource &orderSource() const { return m_source; }
    SqlDataSet *orderQuery() const { return q_trade_order; }
    DataGrid *orderGrid() const { return grid(); }

    void FormShow() override;
    void cxTabControl1Change();
    void m_LBFindClick();
    void lbrefreshClick();
    void cxGrid1DBTableView1SelectionChanged();
    void cxGrid1DBTableView1DblClick(int row);
    void m_LBNewPickingClick();
    void dxBarLargeButton1Click();

protected:
    TfrmSell(const OrderSource &source, QWidget *parent);

    // The search dialog's conditions, or false when it was cancelled.
    virtual bool runSearchDialog(SearchConditions &conditions);

private:
    void buildBody();
    void reopen(const QString &condition);
    bool onNotPickedTab();
    QString templateName() const override;

    const OrderSource &m_source;
    SqlDataSet *q_trade_order = nullptr;
    SqlDataSet *q_stock = nullptr;
    DataGrid *m_stockGrid = nullptr;
    QTabBar *m_tabs = nullptr;
    QString m_condition;
};
