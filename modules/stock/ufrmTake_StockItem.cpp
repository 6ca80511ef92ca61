/*
 * Compares counted with book stock for one stocktaking batch and turns the ticked differences into
 * a stock adjustment. The window starts with a query that yields no rows; the search dialog's
 * conditions reach runSearch(), which rebuilds the SQL and reopens the query. The group tree and
 * storage box then narrow the loaded rows through one shared filter, without another query.
 * cxButton1Click() collects the ticked rows of the chosen storage and passes them through
 * StocktakeService into an adjustment window. It needs a storage, at least one row and a batch the
 * service does not refuse.
 */
#include "modules/stock/ufrmTake_StockItem.h"

#include "common/MessageBox.h"
#include "db/SqlStatement.h"
#include "dialogs/ufrmTake_ItemFind.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/DataGridDelegate.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/WindowToolbar.h"
#include "framework/grid/uUtil.h"
#include "modules/stock/BusyCursor.h"
#include "modules/stock/StockListStart.h"
#include "modules/stock/StockWindowParts.h"
#include "modules/stock/StocktakeService.h"
#include "modules/stock/ufrmAdjust_Stock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmTake_StockItem"), [] { return new TfrmTake_StockItem; }, QStringLiteral("盘店报表"));

double number(const SqlDataSet &set, int row, const char *field)
{
    return set.valueAt(row, QString::fromLatin1(field)).toDouble();
}

} // namespace

TfrmTake_StockItem::TfrmTake_StockItem(QWidget *parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmTake_StockItem"));
    setWindowTitle(QStringLiteral("盘店报表"));
    resize(1100, 640);
    q_take_stockItem = new SqlDataSet(this);
    q_take_stockItem->setObjectName(QStringLiteral("q_take_stockItem"));
    // "1=2" lets the query open with its columns but no rows, so the grid is ready before the
    // first search.
    q_take_stockItem->setSql(StocktakeService::differenceSelect() + QStringLiteral(" and 1=2"));
    // Makes one subtraction for each pair of fields: 8 counted against 10 in the book gives -2. A
    // null amount counts as 0. The lambda keeps the bare pointers, so the names must be string
    // literals, which live as long as the program.
    const auto difference = [](const char *counted, const char *book) {
        return [counted, book](const SqlDataSet::Row &row) {
            return QVariant(row.value(QString::fromLatin1(counted)).toDouble() -
                            row.value(QString::fromLatin1(book)).toDouble());
        };
    };
    q_take_stockItem->addCalculatedField(QStringLiteral("check_stock_num"), QMetaType(QMetaType::Double),
                                         difference("check_num", "stock_num"));
    q_take_stockItem->addCalculatedField(QStringLiteral("check_stock_cmoney"), QMetaType(QMetaType::Double),
                                         difference("check_cmoney", "stock_cmoney"));
    q_take_stockItem->addCalculatedField(QStringLiteral("check_stock_smoney"), QMetaType(QMetaType::Double),
                                         difference("check_smoney", "stock_smoney"));
    q_storage = StockWindowParts::storageList(this, QStringLiteral("q_storage"));
    // Kept as a replaceable function. The adjustment is a local object of cxButton1Click(), so a
    // replacement must not keep the reference after it returns.
    showAdjustment = [](TfrmAdjust_Stock &adjustment) { adjustment.exec(); };
    // Comes last because the grid and the count label attach to the data set created above.
    buildWindow();
}

void TfrmTake_StockItem::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QToolBar *toolbar = WindowToolbar::create(this);
    WindowToolbar::addButtons(
        toolbar, this,
        {
            {"m_LBFind", "查找", QStyle::SP_FileDialogContentsView, [this] { m_LBFindClick(); }},
            {"m_LBExcel", "导出Excel", QStyle::SP_DialogSaveButton,
             [this] {
                 if (!q_take_stockItem->isEmpty())
                     myExportGrid4ToExcel(m_grid);
             }},
            {"m_LBPrint", "打印", QStyle::SP_DriveFDIcon, [this] { myGridPrint(m_grid); }},
            {"m_LBPreview", "打印预览", QStyle::SP_FileDialogDetailedView, [this] { myGridPreview(m_grid); }},
            {"m_LBTCol", "表格列自定义", QStyle::SP_FileDialogListView, [this] { UGridColumns(m_grid, objectName()); }},
            {"m_LBClose", "关闭", QStyle::SP_DialogCloseButton, [this] { close(); }},
        });
    layout->addWidget(toolbar);

    auto *bar = new QWidget(this);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->addWidget(new QLabel(QStringLiteral("盘点仓库："), bar));
    cb_zu_storage = new QComboBox(bar);
    cb_zu_storage->setObjectName(QStringLiteral("cb_zu_storage"));
    cb_zu_storage->setMinimumWidth(140);
    barLayout->addWidget(cb_zu_storage);
    // This signal also fires when code changes the box, so filling it in fillChoices() already
    // runs the filter, before the rows are opened.
    connect(cb_zu_storage, &QComboBox::currentIndexChanged, this,
            [this] { guard([this] { cb_zu_storagePropertiesChange(); }); });
    cxCheckBox1 = new QCheckBox(QStringLiteral("全选"), bar);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    // clicked, unlike toggled, is emitted for the user's clicks and not for setChecked(), so code
    // can set the box without rewriting the rows.
    connect(cxCheckBox1, &QCheckBox::clicked, this, [this] { guard([this] { cxCheckBox1Click(); }); });
    barLayout->addWidget(cxCheckBox1);
    auto *generate = new QPushButton(QStringLiteral("分仓库生成库存调整单"), bar);
    generate->setObjectName(QStringLiteral("cxButton1"));
    connect(generate, &QPushButton::clicked, this, [this] { guard([this] { cxButton1Click(); }); });
    barLayout->addWidget(generate);
    barLayout->addStretch(1);
    layout->addWidget(bar);

    auto *splitter = new QSplitter(this);
    cxTreeView1 = new QTreeWidget(splitter);
    cxTreeView1->setObjectName(QStringLiteral("cxTreeView1"));
    cxTreeView1->setHeaderLabel(QStringLiteral(" 类别"));
    // The node can be null when the tree loses its current item; the handler ignores it and
    // applyFilter() asks the tree itself.
    connect(cxTreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { guard([this, node] { cxTreeView1Change(node); }); });
    m_grid = StockWindowParts::listGrid(splitter, q_take_stockItem,
                                        {{"isadjust", "盘点调整", 60, ""},
                                         {"storage_name", "仓库名称", 80, ""},
                                         {"commodity_code", "商品货号", 90, ""},
                                         {"bar", "商品条码", 100, ""},
                                         {"goods_name", "商品名称", 140, ""},
                                         {"style", "款式", 60, ""},
                                         {"color", "颜色", 60, ""},
                                         {"stock_num", "帐面数量", 70, "0.##"},
                                         {"check_num", "汇盘数量", 70, "0.##"},
                                         {"stock_cmoney", "帐面总成本", 80, "0.00"},
                                         {"stock_smoney", "帐面总售价", 80, "0.00"},
                                         {"check_cmoney", "汇盘总成本", 80, "0.00"},
                                         {"check_smoney", "汇盘总售价", 80, "0.00"},
                                         {"check_stock_num", "数量差异", 70, "0.##"},
                                         {"check_stock_cmoney", "总成本差异", 80, "0.00"},
                                         {"check_stock_smoney", "总售价差异", 80, "0.00"}},
                                        {QStringLiteral("isadjust")});
    // The column is found by its field name, so the grid has to have its columns already.
    m_grid->setColumnCheckBox(m_grid->columnOfField(QStringLiteral("isadjust")), true);
    m_grid->setFooterSum(QStringLiteral("stock_num"));
    m_grid->setFooterSum(QStringLiteral("check_num"));
    // Counted more than the book in blue, less in red.
    m_grid->gridDelegate()->setTextColorRule([this](const QModelIndex &index) {
        const QString field = m_grid->columnField(index.column());
        // The prefix picks out the three difference columns; check_num and stock_num do not start
        // with it and keep the normal colour.
        if (!field.startsWith(QLatin1String("check_stock_")))
            return QColor();
        const double value = q_take_stockItem->valueAt(index.row(), field).toDouble();
        // A difference of 0 returns an invalid QColor, which means no special colour: 3 is blue,
        // -2 is red.
        return value > 0 ? QColor(Qt::blue) : value < 0 ? QColor(Qt::red) : QColor();
    });
    splitter->addWidget(cxTreeView1);
    splitter->addWidget(m_grid);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({160, 900});
    layout->addWidget(splitter, 1);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("Panel1"));
    layout->addWidget(m_count);
    connect(q_take_stockItem, &SqlDataSet::reset, this, &TfrmTake_StockItem::updateCount);
    m_start = new StockListStart(this, m_grid, [this] { fillChoices(); });
    TimerActivate = m_start->searchAfterActivation(QStringLiteral("TimerActivate"), [this] { m_LBFindClick(); });
}

void TfrmTake_StockItem::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    m_start->shown();
}

// Fills the tree and the storage box and opens the still empty result. It appends a root to the
// tree without clearing it, so it is meant to run once for each window.
void TfrmTake_StockItem::fillChoices()
{
    auto *root = new QTreeWidgetItem(cxTreeView1, {QStringLiteral("所有类别")});
    cxTreeView1->addTopLevelItem(root);
    myShowTree(cxTreeView1, QStringLiteral("select parent_id,group_id,group_name from zu_goods_group "
                                           "order by parent_id,group_id"));
    q_storage->setConnectionName(getdbconn());
    q_storage->open();
    cb_zu_storage->clear();
    // The id 0 is reserved for no storage chosen: applyFilter() then shows every storage, and
    // cxButton1Click() refuses to go on.
    cb_zu_storage->addItem(QString(), 0);
    for (int row = 0; row < q_storage->recordCount(); ++row)
        cb_zu_storage->addItem(q_storage->valueAt(row, QStringLiteral("storage_name")).toString(),
                               q_storage->valueAt(row, QStringLiteral("storage_id")));
    // Still the "1=2" query from the constructor, so this opens without rows.
    q_take_stockItem->setConnectionName(getdbconn());
    q_take_stockItem->open();
}

void TfrmTake_StockItem::updateCount()
{
    m_count->setText(QStringLiteral(" 商品资料，共 %1 条记录！").arg(q_take_stockItem->recordCount()));
}

void TfrmTake_StockItem::m_LBFindClick()
{
    TfrmTake_ItemFind find;
    if (find.exec() != QDialog::Accepted)
        return;
    runSearch(find);
}

// Turns the filled-in editors into "and" conditions on the difference query and reopens it. Empty
// editors add nothing, apart from the batch, which is always a condition. All rows of a result
// therefore belong to one batch, and cxButton1Click() relies on this when it takes the batch
// number from a single row.
void TfrmTake_StockItem::runSearch(const TfrmFindBase &find)
{
    QString sql = StocktakeService::differenceSelect();
    QVariantMap params;
    const auto given = [&](const char *editor) { return find.text(QString::fromLatin1(editor)).trimmed(); };
    // Adds the condition and its value together. The condition holds only fixed text and a
    // placeholder, while what the user typed travels as a bound value. Names must differ, because
    // a second insert under the same name would replace the first value.
    const auto add = [&](const QString &condition, const QString &name, const QVariant &value) {
        sql += QStringLiteral(" and ") + condition;
        params.insert(name, value);
    };
    // The text tells whether something was chosen; the value behind it is the id to compare with.
    if (!given("cxLookupComboBox1").isEmpty())
        add(QStringLiteral("zu_goods.group_id=:group_id"), QStringLiteral("group_id"),
            find.value(QStringLiteral("cxLookupComboBox1")).toInt());
    if (!given("cxLookupComboBox2").isEmpty())
        add(QStringLiteral("zu_goods.brand_id=:brand_id"), QStringLiteral("brand_id"),
            find.value(QStringLiteral("cxLookupComboBox2")).toInt());
    // Batch numbers are bound as text: no batch chosen compares with one that never exists.
    add(QStringLiteral("zu_take_stock_item.take_id=:take_id"), QStringLiteral("take_id"),
        given("cxLookupComboBox3").isEmpty() ? QStringLiteral("0")
                                             : find.value(QStringLiteral("cxLookupComboBox3")).toString());
    if (!given("cxTextEdit1").isEmpty())
        add(QStringLiteral("zu_commodity.commodity_code=:code"), QStringLiteral("code"), given("cxTextEdit1"));
    const struct
    {
        const char *editor;
        const char *column;
    } likes[] = {{"cxTextEdit2", "zu_goods.goods_name"},
                 {"cxTextEdit5", "zu_commodity.style"},
                 {"cxTextEdit6", "zu_commodity.color"}};
    // Counts only the editors in use. With "coat" in cxTextEdit2 and "red" in cxTextEdit6 the
    // query gets :like1 bound to "%coat%" and :like2 bound to "%red%".
    int n = 0;
    for (const auto &like : likes) {
        if (given(like.editor).isEmpty())
            continue;
        const QString name = QStringLiteral("like%1").arg(++n);
        add(QString::fromLatin1(like.column) + QStringLiteral(" like :") + name, name,
            QLatin1Char('%') + given(like.editor) + QLatin1Char('%'));
    }
    if (!given("cxTextEdit4").isEmpty())
        add(QStringLiteral("zu_goods.num_iid=:num_iid"), QStringLiteral("num_iid"), given("cxTextEdit4"));
    if (!given("cxTextEdit3").isEmpty())
        add(QStringLiteral("zu_commodity.sku_id=:sku_id"), QStringLiteral("sku_id"), given("cxTextEdit3"));
    if (!given("cxTextEdit7").isEmpty())
        add(QStringLiteral("zu_commodity.bar=:bar"), QStringLiteral("bar"), given("cxTextEdit7"));
    // "正常" searches for state 0, any other chosen entry for state 1.
    if (!given("cxComboBox1").isEmpty())
        add(QStringLiteral("zu_commodity.state=:state"), QStringLiteral("state"),
            given("cxComboBox1") == QStringLiteral("正常") ? 0 : 1);
    // The order clause is added last because every condition has to stand before it.
    StockWindowParts::reopen(*q_take_stockItem, getdbconn(),
                             sql + QStringLiteral(" order by zu_take_stock_item.storage_id,"
                                                  "zu_take_stock_item.commodity_code"),
                             params);
}

void TfrmTake_StockItem::cxTreeView1Change(QTreeWidgetItem *)
{
    applyFilter();
}

void TfrmTake_StockItem::cb_zu_storagePropertiesChange()
{
    applyFilter();
}

// Sets one filter from both the tree and the storage box, so a change in either keeps the other's
// choice.
void TfrmTake_StockItem::applyFilter()
{
    // The root stands for every group, the empty storage entry for every storage; only the chosen
    // node's own group matches, not its subgroups.
    const QTreeWidgetItem *node = cxTreeView1->currentItem();
    // A node without a parent is the root, and no node at all is treated the same: neither limits
    // the group.
    const bool byGroup = node && node->parent();
    const int group = byGroup ? node->data(0, Qt::UserRole).toInt() : 0;
    // A box without a current entry has no data, which also reads as 0.
    const int storage = cb_zu_storage->currentData().toInt();
    if (!byGroup && storage == 0) {
        q_take_stockItem->clearFilter();
        return;
    }
    // The values are captured by copy because the filter is used after this method has returned.
    // With group 5 and storage 2, a row of group 5 in storage 2 stays, while one of group 5 in
    // storage 3 is hidden.
    q_take_stockItem->setFilter([byGroup, group, storage](const SqlDataSet::Row &row) {
        return (!byGroup || row.value(QStringLiteral("group_id")).toInt() == group) &&
               (storage == 0 || row.value(QStringLiteral("storage_id")).toInt() == storage);
    });
}

void TfrmTake_StockItem::cxCheckBox1Click()
{
    const bool tick = cxCheckBox1->isChecked();
    for (int row = 0; row < q_take_stockItem->recordCount(); ++row) {
        // setValue() writes to the current row, so each row is made current first; the last one
        // stays current afterwards.
        q_take_stockItem->setCurrentRow(row);
        q_take_stockItem->setValue(QStringLiteral("isadjust"), tick ? 1 : 0);
    }
    // The last row has no further move after its change, so it is posted here.
    if (!q_take_stockItem->isEmpty())
        q_take_stockItem->post();
}

void TfrmTake_StockItem::cxButton1Click()
{
    // The adjustment is made for one storage, so the empty entry with id 0 is turned down before
    // anything else is checked.
    const int storage = cb_zu_storage->currentData().toInt();
    if (storage == 0) {
        MessageBox::error(this, QStringLiteral("请先选择调整仓库！"));
        cb_zu_storage->setFocus();
        return;
    }
    if (q_take_stockItem->isEmpty()) {
        MessageBox::error(this, QStringLiteral("没有可以生成调整单的盘点记录！"));
        return;
    }
    // Without a current row the first one is used; the check above ensures that there is one.
    const QString takeId = q_take_stockItem->valueAt(q_take_stockItem->currentRow() < 0 ? 0
                                                                                       : q_take_stockItem->currentRow(),
                                                     QStringLiteral("take_id"))
                               .toString();
    StocktakeService service(Session::database());
    // The service answers with the reason as text, and an empty text means that the batch may be
    // adjusted.
    const QString refusal = service.frozenRefusal(takeId);
    if (!refusal.isEmpty()) {
        MessageBox::error(this, refusal);
        return;
    }
    // The rows the user ticked now that were not ticked when read, in the storage of the box.
    QSet<QString> ticked;
    // A tick may still be pending in the current row, so it is posted before the rows are read.
    q_take_stockItem->post();
    for (int row = 0; row < q_take_stockItem->recordCount(); ++row) {
        // A row counts only if all four tests hold. Ticked, not yet adjusted, counted 12 against
        // 10 in the book: its code is taken. Counted 10 against 10 it is left out even when
        // ticked, since there is nothing to adjust.
        if (q_take_stockItem->valueAt(row, QStringLiteral("storage_id")).toInt() == storage &&
            q_take_stockItem->valueAt(row, QStringLiteral("isadjust")).toInt() != 0 &&
            q_take_stockItem->valueAt(row, QStringLiteral("adjust")).toInt() == 0 &&
            number(*q_take_stockItem, row, "check_num") != number(*q_take_stockItem, row, "stock_num"))
            ticked.insert(q_take_stockItem->valueAt(row, QStringLiteral("commodity_code")).toString());
    }
    QList<QVariantMap> rows;
    {
        // The block ends the busy cursor before the adjustment window opens.
        BusyCursor busy;
        for (const auto &row : service.adjustmentRows(takeId, storage, ticked))
            rows.append(row.values);
    }
    TfrmAdjust_Stock adjustment;
    adjustment.inheritButtons(*this);
    // Filled before it is shown, so the window opens with the storage, batch and rows in place.
    adjustment.prefill(storage, takeId, rows);
    showAdjustment(adjustment);
}
