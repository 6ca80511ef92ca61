#pragma once

#include "dialogs/SkuMapping.h"
#include "modules/fulfilment/OrderSource.h"
#include "modules/fulfilment/TerminalWindow.h"
#include "modules/fulfilment/zupsm_global.h"

#include <QPointer>

class DataGrid;
class QLabel;
class QStatusBar;
class SqlDataSet;

// 销售订单: one trade opened from the terminal, to correct its receiver and memos, map its
// lines' SKUs and take its unpicked lines into a picking document.
class ZUPSM_EXPORT TfrmSellItem : public TerminalWindow
{
    Q_OBJECT

public:
    explicit TfrmSellItem(QWidget *parent = nullptr);

    // The trade's tid (distribution: the purchase order's fenxiao_id).
    QString FTradeID;
    // The terminal's list, handed on to the picking document this window creates.
    QPointer<SqlDataSet> FOrderQuery;

    const OrderSource &orderSource() const { return m_source; }
    SqlDataSet *masterQuery() const { return q_master; }
    SqlDataSet *detailQuery() const { return q_detail; }
    DataGrid *lineGrid() const { return grid(); }
    // "生成拣货单" is offered only where the terminal shows unpicked lines.
    void setPickingVisible(bool visible);

    void FormShow() override { myOpenTrade(); }
    void myOpenTrade();
    void m_LBSaveClick();
    void m_LBNewPickingClick();

protected:
    TfrmSellItem(const OrderSource &source, QWidget *parent);

private:
    void buildHeader();
    void buildGrid();
    void refreshLabels();
    void updateStatusBar();
    // The four receiver fields; false after refusing (focus on the empty one).
    bool receiverGiven();
    QString column(const QString &pickingColumn) const { return m_source.lineColumn(pickingColumn); }
    QString templateName() const override;

    const OrderSource &m_source;
    SqlDataSet *q_master = nullptr;
    SqlDataSet *q_detail = nullptr;
    QLabel *m_state = nullptr;
    QLabel *m_created = nullptr;
    QStatusBar *m_status = nullptr;
};
