/*
 * Lists order lines and turns them into picking documents, for platform trades or distribution
 * purchase orders depending on the OrderSource given to the constructor. Every change of tab or
 * search ends in reopen(), which joins a tab or search condition with FSearchWhere and reloads
 * q_trade_order. The current row of that set then drives the stock grid and the two memos. The
 * picking commands read rows from the same set and hand them on as plain maps, either to a
 * TfrmPicking window by way of a PickingDraft or to BatchPicking, and the list is read again
 * afterwards.
 */
#include "modules/fulfilment/ufrmSell.h"

#include "common/MessageBox.h"
#include "db/SqlStatement.h"
#include "dialogs/SkuMapping.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/FieldMemo.h"
#include "modules/fulfilment/BatchPicking.h"
#include "modules/fulfilment/OrderLineQuery.h"
#include "modules/fulfilment/PickingDraft.h"
#include "modules/fulfilment/SkuCodeColumn.h"
#include "modules/fulfilment/ufrmFxSellItem.h"
#include "modules/fulfilment/ufrmPicking.h"
#include "modules/fulfilment/ufrmSellFind.h"
#include "modules/fulfilment/ufrmSellItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// The static object registers a factory under the class name before any window exists. It uses the
// public constructor, so a window made this way works on the platform's trades.
const WindowClassRegistration registration(
    QStringLiteral("TfrmSell"), [] { return new TfrmSell; }, QStringLiteral("销售发货终端"));

using Column = TerminalWindow::Column;

// Each entry gives the field name in the statement's result, the caption and the width. The names
// are also read by code: tid opens the order window and stock is the column watched by the alarm.
const QList<Column> taobaoColumns{
    {"tid", "订单号", 120},
    {"buyer_nick", "客户名称", 100},
    {"commodity_code", "货号", 90},
    {"bar", "商品条码", 100},
    {"title", "品名", 180},
    {"sku_properties_name", "属性", 120},
    {"num", "销量", 50},
    {"price", "单价", 70},
    {"stock", "库存", 60},
    {"total_fee", "价格", 70},
    {"receiver_name", "收货人", 80},
    {"address", "收货地址", 200},
    {"receiver_zip", "邮政编码", 70},
    {"receiver_mobile", "手机", 100},
    {"receiver_phone", "电话", 100},
    {"num_iid", "淘宝货号", 100},
    {"sku_id", "子商品码", 100},
    {"buyer_email", "买家邮箱", 120},
    {"created", "下单时间", 130},
    {"status_name", "订单状态", 100},
    {"refund_status_name", "退款状态", 100},
    {"seller_nick", "掌柜名称", 100},
};

// The id is what the user sees as the purchase order number, while fenxiao_id is the key with
// which a double click opens the order, so both have to stay in the statement.
const QList<Column> distributionColumns{
    {"id", "采购单号", 120},
    {"commodity_code", "商品编码", 90},
    {"bar", "条型码", 100},
    {"title", "产品标题", 180},
    {"num", "采购数量", 60},
    {"stock", "库存", 60},
    {"distributor_payment", "分销商实付金额", 90},
    {"distributor_username", "分销商名称", 100},
    {"supplier_username", "供应商名称", 100},
    {"trade_type_name", "分销方式", 60},
    {"rece_name", "收货人", 80},
    {"fulladdress", "收货地址", 200},
    {"phone", "固定电话", 100},
    {"mobile_phone", "移动电话", 100},
    {"zip", "邮政编码", 70},
    {"created", "创建时间", 130},
    {"refund_fee", "退款金额", 70},
    {"item_id", "产品ID", 100},
    {"sku_properties", "SKU属性值", 120},
    {"tc_order_id", "订单号", 120},
    {"buyer_payment", "买家实付金额", 90},
    {"cost_price", "成本价", 70},
    {"sales_price", "销价", 70},
    {"status_name", "状态", 100},
    {"fenxiao_id", "分销流水号", 120},
};

bool isDistribution(const OrderSource &source)
{
    return source.orderType == 2;
}

} // namespace

TfrmSell::TfrmSell(QWidget *parent)
    : TfrmSell(OrderSource::taobao(), parent)
{
}

// The source is kept by reference, so it must outlive the window. It decides the names, columns,
// filters, memo fields and report template here, which lets one class serve both kinds of order.
TfrmSell::TfrmSell(const OrderSource &source, QWidget *parent)
    : TerminalWindow(parent)
    , m_source(source)
{
    const bool distribution = isDistribution(source);
    setObjectName(distribution ? QStringLiteral("frmFxSell") : QStringLiteral("frmSell"));
    setWindowTitle(distribution ? QStringLiteral("分销发货终端") : QStringLiteral("销售发货终端"));
    resize(1100, 680);
    q_trade_order = new SqlDataSet(this);
    q_trade_order->setObjectName(distribution ? QStringLiteral("q_PurchaseOrder")
                                              : QStringLiteral("q_trade_order"));
    // The statement delivers only the trade_type code, so its caption is computed for each row.
    // AGENT gives 代销; every other value, a null included, gives 经销.
    if (distribution) {
        q_trade_order->addCalculatedField(
            QStringLiteral("trade_type_name"), QMetaType(QMetaType::QString),
            [](const SqlDataSet::Row &row) {
                return QVariant(row.value(QStringLiteral("trade_type")).toString() == QLatin1String("AGENT")
                                    ? QStringLiteral("代销")
                                    : QStringLiteral("经销"));
            });
    }
    q_stock = new SqlDataSet(this);
    q_stock->setObjectName(QStringLiteral("q_stock"));
    // One row per storage for a single commodity. The code is bound anew for each current order
    // line by cxGrid1DBTableView1SelectionChanged(), so the statement is set only once.
    q_stock->setSql(
        QStringLiteral("select zu_storage.storage_name,zu_stock.stock from zu_stock "
                       "inner join zu_storage on zu_storage.storage_id=zu_stock.storage_id "
                       "where zu_stock.commodity_code=:commodity_code order by zu_stock.storage_id"));
    windowLayout()->setSpacing(2);
    buildToolbar({
        {"m_LBFind", "查找", QStyle::SP_FileDialogContentsView, [this] { m_LBFindClick(); }},
        {"lbrefresh", "刷新", QStyle::SP_BrowserReload, [this] { lbrefreshClick(); }},
        {"m_LBNewPicking", "生成拣货单", QStyle::SP_FileIcon, [this] { m_LBNewPickingClick(); }},
        {"dxBarLargeButton1", "批量拣货", QStyle::SP_FileDialogNewFolder,
         [this] { dxBarLargeButton1Click(); }},
        // The export button of the terminals does nothing.
        {"lbexcel", "导出Excel", QStyle::SP_DialogSaveButton, [] {}},
        {"m_LBPrint", "打印", QStyle::SP_DriveFDIcon, [this] { m_LBPrintClick(); }},
        {"m_LBPreview", "打印预览", QStyle::SP_FileDialogDetailedView, [this] { m_LBPreviewClick(); }},
        {"m_LBReport", "报表格式设置", QStyle::SP_FileDialogInfoView, [this] { m_LBReportClick(); }},
        {"m_LBTCol", "表格列自定义", QStyle::SP_FileDialogListView, [this] { m_LBTColClick(); }},
        {"m_LBClose", "关闭", QStyle::SP_DialogCloseButton, [this] { close(); }},
    });
    // The list is the only report set; there is no detail set, unlike in the single order's
    // window.
    setReportSets(q_trade_order, nullptr);
    buildBody();
}

void TfrmSell::buildBody()
{
    auto *layout = windowLayout();
    const bool distribution = isDistribution(m_source);
    // A prefix of the buyer or of the order number.
    buildFilters({distribution ? QStringList{QStringLiteral("distributor_username"), QStringLiteral("id"),
                                             QStringLiteral("tc_order_id")}
                               : QStringList{QStringLiteral("buyer_nick"), QStringLiteral("tid")},
                  distribution ? QStringLiteral("distributor_payment") : QStringLiteral("total_fee"),
                  QStringLiteral("例如：货号、品名等 ")});

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("cxTabControl1"));
    // The position of a tab is its meaning: currentIndex() is passed to
    // OrderLineQuery::tabCondition() and compared with OrderLineQuery::NotPicked, so the captions
    // must stay in the order of those indexes. QTabBar emits currentChanged when its first tab is
    // added, and the signal is connected only further down, so filling the tabs here does not open
    // the list.
    for (const QString &caption : OrderLineQuery::tabCaptions())
        m_tabs->addTab(caption);
    layout->addWidget(m_tabs);

    auto *split = new QSplitter(Qt::Horizontal, this);
    auto *left = new QSplitter(Qt::Vertical, split);
    DataGrid *lines = buildLineGrid(left, q_trade_order, distribution ? distributionColumns : taobaoColumns);
    // Whole rows with Ctrl and Shift are needed because m_LBNewPickingClick() takes several
    // selected lines into one document.
    lines->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lines->setSelectionBehavior(QAbstractItemView::SelectRows);
    alarmWhenNotPositive(QStringLiteral("stock"));
    m_stockGrid = new DataGrid(left);
    m_stockGrid->setObjectName(QStringLiteral("cxGridDBTableView1"));
    m_stockGrid->setDataSet(q_stock);
    m_stockGrid->setReadOnly(true);
    m_stockGrid->addColumn(QStringLiteral("storage_name"), QStringLiteral("仓库名称"), 120);
    m_stockGrid->addColumn(QStringLiteral("stock"), QStringLiteral("库存数量"), 80);
    left->setStretchFactor(0, 4);
    left->setStretchFactor(1, 1);

    auto *right = new QWidget(split);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(new QLabel(QStringLiteral("客户留言："), right));
    auto *message = new FieldMemo(right);
    message->setObjectName(QStringLiteral("cxDBMemo1"));
    // The memos follow the current row of the list. The two sources name the fields differently,
    // and both memos are read-only because texts are edited in the order's own window.
    message->setDataSource(q_trade_order, distribution ? QStringLiteral("memo") : QStringLiteral("buyer_message"));
    message->setReadOnly(true);
    rightLayout->addWidget(message);
    rightLayout->addWidget(new QLabel(QStringLiteral("备注："), right));
    auto *memo = new FieldMemo(right);
    memo->setObjectName(QStringLiteral("cxDBMemo2"));
    memo->setDataSource(q_trade_order,
                        distribution ? QStringLiteral("supplier_memo") : QStringLiteral("seller_memo"));
    memo->setReadOnly(true);
    rightLayout->addWidget(memo);
    auto *note = new QLabel(
        QStringLiteral("注：\r\n      请确认商品信息已\r\n下载完成，才可以看到\r\n客户订单。"), right);
    note->setObjectName(QStringLiteral("lbNote"));
    note->setStyleSheet(QStringLiteral("color: red;"));
    rightLayout->addWidget(note);
    rightLayout->addStretch(1);
    right->setMaximumWidth(220);
    split->setStretchFactor(0, 1);
    layout->addWidget(split, 1);

    buildStatusBar();

    connect(m_tabs, &QTabBar::currentChanged, this, [this] { guard([this] { cxTabControl1Change(); }); });
    connect(q_trade_order, &SqlDataSet::currentChanged, this,
            [this] { guard([this] { cxGrid1DBTableView1SelectionChanged(); }); });
    // Reloading replaces the rows, so the stock grid is refreshed on reset as well as on a move to
    // another row; otherwise it could go on showing the stock of a line that is no longer listed.
    connect(q_trade_order, &SqlDataSet::reset, this,
            [this] { guard([this] { cxGrid1DBTableView1SelectionChanged(); }); });
    connect(lines, &DataGrid::rowDoubleClicked, this,
            [this](int row) { guard([this, row] { cxGrid1DBTableView1DblClick(row); }); });
    attachCodeColumn(SkuCodeColumn::orderLines(m_source, q_trade_order));
}

// Each showing starts from fresh conditions with today as the first creation date. The opening
// condition is used here instead of the one belonging to the current tab.
void TfrmSell::FormShow()
{
    FSearchWhere = SearchConditions();
    OrderLineQuery::addCreatedFrom(FSearchWhere, m_source, QDate::currentDate());
    reopen(OrderLineQuery::openingCondition(m_source));
}

// The condition comes from a tab or a search and is combined with the conditions in FSearchWhere.
// Their SQL text and their bound parameters must come from the same object, since the placeholders
// in one are filled from the other.
void TfrmSell::reopen(const QString &condition)
{
    m_condition = condition;
    reopenRows(OrderLineQuery::statement(m_source, condition, FSearchWhere.sql()), FSearchWhere.params());
}

// FSearchWhere is left alone, so a search goes on limiting the list when the user moves between
// tabs.
void TfrmSell::cxTabControl1Change()
{
    reopen(OrderLineQuery::tabCondition(m_source, m_tabs->currentIndex()));
}

// Runs the statement already set, with its parameters, so the tab and search stay as they are.
void TfrmSell::lbrefreshClick()
{
    q_trade_order->close();
    q_trade_order->open();
    cxTextEdit1PropertiesChange();
}

// Virtual so that a derived terminal can show its own dialog. The conditions are written only when
// the dialog is accepted; on false the argument is untouched.
bool TfrmSell::runSearchDialog(SearchConditions &conditions)
{
    TfrmSellFind dialog;
    dialog.inheritButtons(*this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.conditions(conditions);
    return true;
}

void TfrmSell::m_LBFindClick()
{
    // The platform terminal shows its first tab for a search; the distribution one keeps its tab.
    if (!isDistribution(m_source))
        m_tabs->setCurrentIndex(0);
    FSearchWhere = SearchConditions();
    SearchConditions conditions;
    if (!runSearchDialog(conditions))
        return;
    FSearchWhere = conditions;
    // A search has its own base condition, which is not the one of the tab shown.
    reopen(OrderLineQuery::searchCondition(m_source));
}

// A closed or empty list gives a null code. In SQL a comparison with null is never true, so the
// stock grid then opens with no rows instead of keeping those of the previous line.
void TfrmSell::cxGrid1DBTableView1SelectionChanged()
{
    const QVariant code = q_trade_order->isOpen() && !q_trade_order->isEmpty()
                              ? q_trade_order->value(QStringLiteral("commodity_code"))
                              : QVariant();
    q_stock->close();
    q_stock->setConnectionName(getdbconn());
    q_stock->setParam(QStringLiteral("commodity_code"), code);
    q_stock->open();
}

// Both picking commands call this first, so a line listed under another tab cannot be taken into a
// new document from here. The message names the orders as the source calls them.
bool TfrmSell::onNotPickedTab()
{
    if (m_tabs->currentIndex() == OrderLineQuery::NotPicked)
        return true;
    MessageBox::error(this, QStringLiteral("未拣货的【%1】才可能生成【拣货单】！").arg(m_source.ordersName));
    return false;
}

void TfrmSell::cxGrid1DBTableView1DblClick(int row)
{
    if (!q_trade_order->isOpen() || q_trade_order->isEmpty() || row < 0)
        return;
    // The order's key is read from the current row below, so the clicked row has to become the
    // current one first.
    q_trade_order->setCurrentRow(row);
    std::unique_ptr<TfrmSellItem> window;
    // A purchase order is opened by fenxiao_id and a trade by tid; both travel in FTradeID. The
    // picking button of a platform trade is shown only when it was opened from the unpicked tab.
    if (isDistribution(m_source)) {
        window = std::make_unique<TfrmFxSellItem>();
        window->FTradeID = q_trade_order->value(QStringLiteral("fenxiao_id")).toString();
    } else {
        window = std::make_unique<TfrmSellItem>();
        window->FTradeID = q_trade_order->value(QStringLiteral("tid")).toString();
        window->setPickingVisible(m_tabs->currentIndex() == OrderLineQuery::NotPicked);
    }
    window->inheritButtons(*this);
    // The order window borrows this set and passes it on to the picking window it may open. That
    // holds because exec() does not return until the window is closed, while the terminal still
    // exists.
    window->FOrderQuery = q_trade_order;
    window->exec();
}

void TfrmSell::m_LBNewPickingClick()
{
    if (!onNotPickedTab())
        return;
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) {
        MessageBox::error(this,
                          QStringLiteral("请选择需拣货的【%1】,按Ctrl多选！").arg(m_source.ordersName));
        return;
    }
    const QString addressColumn = m_source.lineColumn(QStringLiteral("address"));
    // The first selected row sets the address with which the others are compared. With addresses
    // A, B, A, C the question is asked twice, at B and at C, and a refusal at either ends the
    // command before anything is created.
    const QString firstAddress = q_trade_order->valueAt(rows.first(), addressColumn).toString();
    for (int row : rows) {
        // The row is made current before it is checked, so when the command stops, the line that
        // caused it is the current one.
        q_trade_order->setCurrentRow(row);
        if (q_trade_order->value(QStringLiteral("commodity_code")).toString().isEmpty()) {
            MessageBox::error(this, QStringLiteral("请先选择对应的商品"));
            return;
        }
        if (q_trade_order->value(addressColumn).toString() != firstAddress &&
            !MessageBox::question(this, QStringLiteral("【收货地址】不同，是否生成到同一张拣货单中！")))
            return;
    }
    // The first selected line supplies the header of the document, even if the user agreed to mix
    // addresses. Every selected line, the first included, is then added as a document line.
    PickingDraft draft(m_source, line(rows.first()), PickingDraft::singleHeader());
    for (int row : rows)
        draft.addLine(line(row));
    const PickingDraft::Courier courier = PickingDraft::defaultCourier(Session::database());
    // Computed after the lines are added, because it depends on the trades that the draft has
    // collected from them.
    const double freight = PickingDraft::freight(m_source, Session::database(), draft.trades());

    std::unique_ptr<TfrmPicking> picking = TfrmPicking::createFor(m_source);
    picking->openToFill(*this, q_trade_order);
    picking->fillDraft(draft, courier, freight);
    // The list is read again only if the document was accepted; a cancelled picking leaves the
    // rows and the current line as they are.
    if (picking->exec() == QDialog::Accepted)
        lbrefreshClick();
}

void TfrmSell::dxBarLargeButton1Click()
{
    if (!onNotPickedTab())
        return;
    // The batch is meant for the whole unpicked list, so it is refused while the quick filter
    // narrows it. Text made only of spaces does not count as a filter.
    if (!quickFilter()->text().trimmed().isEmpty()) {
        MessageBox::error(this, QStringLiteral("【快捷过滤】状态下,将不能批处理拣货！"));
        return;
    }
    if (!q_trade_order->isOpen() || q_trade_order->isEmpty())
        return;
    if (!MessageBox::question(this, QStringLiteral("真的要批量生成【拣货单】吗？")))
        return;
    // All rows are copied before the run starts, so the batch works on its own maps and does not
    // depend on the open set or its current row.
    QList<QVariantMap> lines;
    for (int row = 0; row < q_trade_order->recordCount(); ++row)
        lines.append(line(row));
    BatchPicking batch(m_source, Session::database(), getempname());
    try {
        batch.run(lines);
    } catch (...) {
        // Nothing of the run remains; the list is read again either way.
        lbrefreshClick();
        // The exception goes on to the caller after the refresh, so a failed batch is not taken
        // for a finished one.
        throw;
    }
    lbrefreshClick();
}

// The two sources have different fields, so each has its own list template, looked up under
// getSelfPath().
QString TfrmSell::templateName() const
{
    return getSelfPath() + (isDistribution(m_source) ? QStringLiteral("RMPurchaseOrder.rmf")
                                                     : QStringLiteral("RMTrade_Order.rmf"));
}
