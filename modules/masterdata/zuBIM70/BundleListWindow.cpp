/*
 * Shows one family of bundles as two linked grids over two data sets, with a group tree, a keyword
 * box and a toolbar around them. The constructor writes both statements from the description's
 * table name and builds the widgets; rows are read on the first show. The component set is loaded
 * for all bundles together, and moving in the upper grid just changes the filter on the lower one.
 * Editing and searching run in dialogs made by the factories passed in, while deleting goes
 * through BundleStore, after which both sets are brought in line with the database.
 */
#include "modules/masterdata/zuBIM70/BundleListWindow.h"

#include "common/MessageBox.h"
#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/TreeImages.h"
#include "framework/WindowToolbar.h"
#include "framework/find/SearchConditions.h"
#include "framework/find/ufrmFindBase.h"
#include "framework/grid/uUtil.h"
#include "modules/masterdata/zuBIM70/BundleEditWindow.h"
#include "modules/masterdata/zuBIM70/BundleStore.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

BundleListWindow::BundleListWindow(BundleDescription description, EditorFactory editor, FindFactory find,
                                   QWidget *parent)
    : TfrmBase(parent), m_description(std::move(description)), m_editor(std::move(editor)), m_find(std::move(find))
{
    setObjectName(m_description.listForm);
    setWindowTitle(m_description.listCaption);
    const QString t = m_description.table;
    // The table holds one row per component, so the join yields a bundle once for each of them and
    // distinct folds these together: a bundle of three components is listed once. The closing
    // where 1=1 lets findClick append its conditions as further terms.
    m_baseSql = QStringLiteral(
                    "select distinct zu_goods.*,zu_goods_group.group_name,zu_brand.brand_name,"
                    "zu_commodity.commodity_code,zu_commodity.bar,zu_commodity.style,zu_commodity.color,"
                    "zu_commodity.cost_price,zu_commodity.sales_price,zu_commodity.last_cost_price,zu_commodity.stock,"
                    "zu_commodity.stock_money,zu_commodity.max_stock,zu_commodity.min_stock,zu_commodity.presell,"
                    "zu_commodity.sku_id from %1 inner join zu_commodity on zu_commodity.commodity_code=%1.commodity_code "
                    "inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
                    "left join zu_goods_group on zu_goods_group.group_id=zu_goods.group_id "
                    "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id where 1=1")
                    .arg(t);
    m_bundles = new SqlDataSet(this);
    m_bundles->setObjectName(QStringLiteral("q_master"));
    m_bundles->setSql(m_baseSql);
    m_components = new SqlDataSet(this);
    m_components->setObjectName(QStringLiteral("q_detail"));
    // componentColumns brings its own from clause, so the bundle table is slipped in by replacing
    // the opening text of that clause. The replaced text must match the one in BundleStore letter
    // for letter, blank included, or the statement would name a table it never joins.
    m_components->setSql(QStringLiteral("select %1.commodity_code as master_code,%1.sub_commodity_code,%1.sub_num,").arg(t)
                         + BundleStore::componentColumns().replace(
                             QStringLiteral("from zu_commodity "),
                             QStringLiteral("from %1 inner join zu_commodity on "
                                            "zu_commodity.commodity_code=%1.sub_commodity_code ")
                                 .arg(t))
                         + QStringLiteral("order by %1.sub_commodity_code").arg(t));
    // build hands both data sets to the grids and connects to their signals, so they have to exist
    // by now.
    build();
    resize(1000, 640);
}

BundleListWindow::~BundleListWindow() = default;

void BundleListWindow::build()
{
    QToolBar *bar = WindowToolbar::create(this, QStringLiteral("菜单"));
    WindowToolbar::addButtons(bar, this, {
        {"m_LBNew", QStringLiteral("新增"), QStyle::SP_FileDialogNewFolder, [this] { newClick(); }},
        {"m_LBEdit", QStringLiteral("修改"), QStyle::SP_FileDialogDetailedView, [this] { editClick(); }},
        {"m_LBDel", QStringLiteral("删除"), QStyle::SP_TrashIcon, [this] { deleteClick(); }},
        {"m_LBFind", QStringLiteral("查找"), QStyle::SP_FileDialogContentsView, [this] { findClick(); }},
        {"m_LBRefresh", QStringLiteral("刷新"), QStyle::SP_BrowserReload, [this] { refreshClick(); }},
        {"m_LBExcel", QStringLiteral("导出Excel"), QStyle::SP_DriveFDIcon,
         [this] {
             // The export takes the upper grid whichever grid was used last, and does nothing for
             // an empty list.
             if (!m_bundles->isEmpty())
                 myExportGrid4ToExcel(m_upper);
         }},
        {"m_LBPrint", QStringLiteral("打印"), QStyle::SP_FileIcon,
         [this] {
             // The toolbar acts on the grid that last had the focus; until one of the two has had
             // it, the button does nothing.
             if (DataGrid *g = focusedGrid())
                 myGridPrint(g);
         }},
        {"m_LBPreview", QStringLiteral("打印预览"), QStyle::SP_FileDialogInfoView,
         [this] {
             if (DataGrid *g = focusedGrid())
                 myGridPreview(g);
         }},
        {"m_LBTCol", QStringLiteral("表格列自定义"), QStyle::SP_FileDialogListView,
         [this] {
             // The suffix keeps the layouts of the two grids apart. showEvent restores them under
             // the same keys, so both places have to change together.
             if (DataGrid *g = focusedGrid())
                 UGridColumns(g, m_description.listForm + (g == m_upper ? QStringLiteral("up") : QStringLiteral("down")));
         }},
        {"m_LBClose", QStringLiteral("关闭"), QStyle::SP_DialogCloseButton, [this] { close(); }},
    });

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("cxTreeView1"));
    m_tree->setHeaderHidden(true);
    // The root is created without an id under Qt::UserRole, which nodeChanged reads as "no
    // filter".
    new QTreeWidgetItem(m_tree, QStringList{QStringLiteral("所有类别")});
    TreeImages::followExpansion(m_tree);
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { guard([this, node] { nodeChanged(node); }); });

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("搜索关键字："), right));
    auto *search = new QLineEdit(right);
    search->setObjectName(QStringLiteral("findtext"));
    search->setMaximumWidth(220);
    searchRow->addWidget(search);
    searchRow->addStretch(1);
    rightLayout->addLayout(searchRow);
    m_count = new QLabel(right);
    m_count->setObjectName(QStringLiteral("Panel6"));
    m_count->setFrameShape(QFrame::StyledPanel);
    rightLayout->addWidget(m_count);

    auto addColumns = [](DataGrid *grid, const QList<std::tuple<const char *, QString, int>> &columns) {
        for (const auto &[field, caption, width] : columns)
            grid->addColumn(QString::fromLatin1(field), caption, width);
        // Both grids only display; the rows of a bundle are changed in the editor.
        grid->setReadOnly(true);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    };
    m_upper = new DataGrid(right);
    m_upper->setObjectName(QStringLiteral("cxGrid1"));
    m_upper->setDataSet(m_bundles);
    addColumns(m_upper, {{"commodity_code", QStringLiteral("商品代码"), 90},
                         {"goods_name", QStringLiteral("商品名称"), 180},
                         {"group_name", QStringLiteral("类别名称"), 90},
                         {"brand_name", QStringLiteral("品牌名称"), 90},
                         {"style", QStringLiteral("款式"), 60},
                         {"color", QStringLiteral("颜色"), 60},
                         {"bar", QStringLiteral("商品条码"), 100},
                         {"cost_price", QStringLiteral("成本"), 70},
                         {"sales_price", QStringLiteral("售价"), 70},
                         {"stock", QStringLiteral("实时库存"), 70},
                         {"num_iid", QStringLiteral("淘宝代码"), 110}});
    m_lower = new DataGrid(right);
    m_lower->setObjectName(QStringLiteral("cxGrid2"));
    m_lower->setDataSet(m_components);
    addColumns(m_lower, {{"sub_commodity_code", QStringLiteral("子商品代码"), 90},
                         {"bar", QStringLiteral("商品条码"), 100},
                         {"goods_name", QStringLiteral("商品名称"), 180},
                         {"sub_num", QStringLiteral("数量"), 60},
                         {"cost_price", QStringLiteral("成本"), 70},
                         {"sales_price", QStringLiteral("售价"), 70},
                         {"style", QStringLiteral("款式"), 60},
                         {"color", QStringLiteral("颜色"), 60},
                         {"stock", QStringLiteral("实时库存"), 70},
                         {"units", QStringLiteral("单位"), 50},
                         {"brand_name", QStringLiteral("品牌名称"), 80}});
    // Quantities and stock share the two decimals of the prices, so a sub_num of 2 shows as 2.00.
    for (const char *money : {"cost_price", "sales_price", "stock", "sub_num"}) {
        m_bundles->setDisplayFormat(QString::fromLatin1(money), QStringLiteral("0.00"));
        m_components->setDisplayFormat(QString::fromLatin1(money), QStringLiteral("0.00"));
    }
    auto *tabs = new QTabWidget(right);
    tabs->setObjectName(QStringLiteral("cxPageControl1"));
    tabs->addTab(m_lower, m_description.lowerTab);
    auto *split = new QSplitter(Qt::Vertical, right);
    split->addWidget(m_upper);
    split->addWidget(tabs);
    split->setSizes({360, 220});
    rightLayout->addWidget(split, 1);

    connect(search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_upper->setSearchText(text.trimmed());
        m_lower->setSearchText(text.trimmed());
    });
    // Moving to another bundle filters the component rows already loaded, without another query.
    connect(m_bundles, &SqlDataSet::currentChanged, this, [this] { guard([this] { followBundle(); }); });
    // After a reset the number of rows and the current bundle can both differ, so the count and
    // the link to the lower grid are redone together.
    connect(m_bundles, &SqlDataSet::reset, this, [this] {
        updateCount();
        guard([this] { followBundle(); });
    });
    // A double click edits only for a user who may press "修改".
    auto doubleClicked = [this] {
        if (isGranted(QStringLiteral("m_LBEdit")))
            guard([this] { editClick(); });
    };
    connect(m_upper, &DataGrid::rowDoubleClicked, this, doubleClicked);
    connect(m_lower, &DataGrid::rowDoubleClicked, this, doubleClicked);
    // The signal reports focus changes of the whole application, with null when the focus leaves
    // it. Taking up just the two grids keeps the last one remembered while a button or a dialog
    // has the focus, and the pointer comparison is what makes the static_cast valid.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now == m_upper || now == m_lower)
            m_lastFocused = static_cast<DataGrid *>(now);
    });

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_tree);
    splitter->addWidget(right);
    splitter->setSizes({200, 800});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(bar);
    layout->addWidget(splitter, 1);
}

DataGrid *BundleListWindow::focusedGrid() const
{
    return m_lastFocused;
}

void BundleListWindow::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    // A window can be shown again after being hidden; rows, tree and layouts are loaded the first
    // time only. The flag is set before the loading starts, so a later show does not repeat a load
    // that failed.
    if (m_shown)
        return;
    m_shown = true;
    guard([this] {
        myButtonVisible();
        myGridColumns(m_upper, m_description.listForm + QStringLiteral("up"));
        myGridColumns(m_lower, m_description.listForm + QStringLiteral("down"));
        myShowTree(m_tree, QStringLiteral("select parent_id,group_id,group_name from zu_goods_group "
                                          "order by parent_id,group_id"));
        // The components are opened ahead of the bundles because followBundle returns early while
        // they are closed; a signal from the bundles' query can then filter them at once.
        myQuery(m_components, m_components->sql());
        myQuery(m_bundles, m_bundles->sql());
        // Sets the first filter without relying on the queries above to have raised a signal.
        followBundle();
    });
}

// Links the lower grid to the upper one through master_code. Without a current bundle the code is
// empty and the filter refuses every row, so an empty list above gives an empty list below instead
// of the components of all bundles. With A001 current, the rows whose master_code is A001 remain.
void BundleListWindow::followBundle()
{
    if (!m_components->isOpen())
        return;
    const QString code = m_bundles->isOpen() && !m_bundles->isEmpty()
                             ? m_bundles->value(QStringLiteral("commodity_code")).toString()
                             : QString();
    // The code is captured by value, so the filter does not depend on the local variable once this
    // method has returned.
    m_components->setFilter([code](const SqlDataSet::Row &row) {
        return !code.isEmpty() && row.value(QStringLiteral("master_code")).toString() == code;
    });
}

void BundleListWindow::nodeChanged(QTreeWidgetItem *node)
{
    // The node is null when the tree loses its current item; that counts like the root and shows
    // all groups.
    const QVariant id = node ? node->data(0, Qt::UserRole) : QVariant();
    if (!id.isValid()) {
        m_bundles->clearFilter();
    } else {
        // The bundle's own group id is compared, so choosing a parent group does not bring in the
        // bundles filed under its child groups.
        const qlonglong wanted = id.toLongLong();
        m_bundles->setFilter(
            [wanted](const SqlDataSet::Row &row) { return row.value(QStringLiteral("group_id")).toLongLong() == wanted; });
    }
    updateCount();
}

QString BundleListWindow::countText() const
{
    return m_count->text();
}

void BundleListWindow::updateCount()
{
    m_count->setText(QStringLiteral(" 【%1】，共 %2 条记录！").arg(m_description.countNoun).arg(m_bundles->recordCount()));
}

// Runs the editor modally, an empty code standing for a new bundle, and goes on only if it saved.
// The editor may save under another code: opened for A001 and saved as B002, it comes back with
// FCommodityCode B002, and that is the row to focus.
void BundleListWindow::openEditor(const QString &code)
{
    // The factory returns a raw pointer and this method owns it, so the dialog is destroyed on
    // every way out.
    std::unique_ptr<BundleEditWindow> editor(m_editor());
    editor->inheritButtons(*this);
    editor->FCommodityCode = code;
    editor->exec();
    if (!editor->FSaved)
        return;
    const QString saved = editor->FCommodityCode;
    // The list is read again before locating, since a bundle just created is not among the rows
    // loaded earlier.
    refreshClick();
    m_bundles->locate(QStringLiteral("commodity_code"), saved);
}

void BundleListWindow::newClick()
{
    openEditor(QString());
}

void BundleListWindow::editClick()
{
    // Without a current bundle the click is ignored; an empty code passed on would start a new
    // bundle instead.
    if (m_bundles->isOpen() && !m_bundles->isEmpty())
        openEditor(m_bundles->value(QStringLiteral("commodity_code")).toString().trimmed());
}

void BundleListWindow::deleteClick()
{
    if (!m_bundles->isOpen() || m_bundles->isEmpty())
        return;
    if (!MessageBox::question(this, m_description.deleteQuestion))
        return;
    // The code is read first, because after the removal the current row is a different one.
    const QString code = m_bundles->value(QStringLiteral("commodity_code")).toString().trimmed();
    // The delete runs on the connection the list was read through; false keeps Qt from opening
    // that connection here if it is closed. An exception ends the method at this point with both
    // grids unchanged.
    BundleStore(QSqlDatabase::database(m_bundles->connectionName(), false), m_description.table).remove(code);
    // The grid row goes only once the database has let the rows go.
    m_bundles->remove();
    m_bundles->commitUpdates();
    // The component set still holds the deleted rows, so it is read again and then filtered for
    // the bundle that is current now.
    m_components->close();
    m_components->open();
    followBundle();
    updateCount();
}

void BundleListWindow::findClick()
{
    // A window made without a find factory has no search; an empty std::function tests as false.
    if (!m_find)
        return;
    std::unique_ptr<TfrmFindBase> find(m_find());
    if (find->exec() != QDialog::Accepted)
        return;
    const QString t = m_description.table;
    SearchConditions c;
    c.addEquals(QStringLiteral("zu_commodity.commodity_code"), find->value(QStringLiteral("cxTextEdit1")));
    c.addContains(QStringLiteral("zu_goods.goods_name"), find->text(QStringLiteral("cxTextEdit2")));
    // A bundle is found if one of its rows has this component. The lower grid still lists all its
    // components, because the component set is not narrowed by the search.
    c.addEquals(t + QStringLiteral(".sub_commodity_code"), find->value(QStringLiteral("cxTextEdit3")));
    const QString componentName = find->text(QStringLiteral("cxTextEdit4")).trimmed();
    // In the main statement zu_goods is already the bundle's own goods item, so the component's
    // name is looked up in a subquery. An empty box adds no term.
    if (!componentName.isEmpty()) {
        // The backslash has to be doubled first, or the ones put before % and _ would be doubled
        // as well. Typing 50%_a gives the pattern %50\%\_a%, in which the typed wildcards count as
        // plain characters. Both sides are lowered, so case does not matter.
        c.addTerm(t + QStringLiteral(".sub_commodity_code in (select zu_commodity.commodity_code from zu_commodity "
                                     "inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code where "
                                     "lower(zu_goods.goods_name) like %1 escape '\\')"),
                  QStringLiteral("%") + componentName.toLower().replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                                          .replace(QLatin1Char('%'), QStringLiteral("\\%"))
                                          .replace(QLatin1Char('_'), QStringLiteral("\\_"))
                      + QStringLiteral("%"));
    }
    // The conditions go onto the unchanged base statement, so a new search replaces the previous
    // one instead of narrowing it.
    myQuery(m_bundles, m_baseSql + c.sql(), c.params());
}

// The components are reopened first, so that followBundle, called when the bundles reset, filters
// fresh component rows rather than old ones.
void BundleListWindow::refreshClick()
{
    m_components->close();
    m_components->open();
    m_bundles->close();
    m_bundles->open();
}
