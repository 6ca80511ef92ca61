#pragma once

#include "dialogs/SkuMapping.h"
#include "framework/find/SearchConditions.h"
#include "framework/ufrmBase.h"
#include "modules/fulfilment/OrderSource.h"
#include "modules/fulfilment/zupsm_global.h"

class DataGrid;
class FieldMemo;
class QLabel;
class QLineEdit;
class QTabBar;
class SkuCodeColumn;
class SqlDataSet;
class TfrmPicking;

// 销售发货终端: the order lines of the platform's trades under eight status tabs, searched with a
// dialog, their SKUs mapped to commodities, and taken into picking documents: the selected lines
// into one ("生成拣货单"), or every listed unpicked line into one document per delivery address
// ("批量拣货").
class ZUPSM_EXPORT TfrmSell : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmSell(QWidget *parent = nullptr);

    // The search's conditions, kept across tab changes.
    SearchConditions FSearchWhere;

    const OrderSource &orderSource() const { return m_source; }
    SqlDataSet *orderQuery() const { return q_trade_order; }
    DataGrid *orderGrid() const { return m_grid; }

    void FormShow();
    void cxTabControl1Change();
    void m_LBFindClick();
    void lbrefreshClick();
    void cxTextEdit1PropertiesChange();
    void findtextPropertiesChange();
    void cxGrid1DBTableView1SelectionChanged();
    void cxGrid1DBTableView1DblClick(int row);
    void cxGrid1DBTableView1commodity_codePropertiesEditValueChanged();
    void cxGrid1DBTableView1commodity_codePropertiesButtonClick(int row);
    void m_LBNewPickingClick();
    void dxBarLargeButton1Click();
    void m_LBPrintClick();
    void m_LBPreviewClick();
    void m_LBReportClick();
    void m_LBTColClick();

protected:
    TfrmSell(const OrderSource &source, QWidget *parent);

    void showEvent(QShowEvent *event) override;
    // The search dialog's conditions, or false when it was cancelled.
    virtual bool runSearchDialog(SearchConditions &conditions);

private:
    void buildToolbar();
    void buildBody();
    void reopen(const QString &condition);
    void updateStatusBar();
    void refreshMemos();
    bool onNotPickedTab();
    // The selected lines in the order they were selected (all of them read by column name).
    QList<int> selectedRows() const;
    QVariantMap line(int row) const;
    // Shows what the mapping left in the current line: the code, and the commodity's bar code and
    // stock (an unknown typed value empties code and bar code).
    QString templateName() const;

    const OrderSource &m_source;
    SqlDataSet *q_trade_order = nullptr;
    SqlDataSet *q_stock = nullptr;
    DataGrid *m_grid = nullptr;
    DataGrid *m_stockGrid = nullptr;
    QTabBar *m_tabs = nullptr;
    QLineEdit *m_quickFilter = nullptr;
    QLineEdit *m_keyword = nullptr;
    FieldMemo *m_message = nullptr;
    FieldMemo *m_memo = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_sum = nullptr;
    QString m_condition;
    bool m_shown = false;
    SkuCodeColumn *m_codeColumn = nullptr;
};
