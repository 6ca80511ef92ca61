/*
 * Builds a pick window from a description and keeps two in-memory datasets in step: the search
 * result and, where multiple choice is possible, the list of chosen rows. The constructor creates
 * the datasets and widgets, but the queries wait for the first show, so an opener can still change
 * the mode or the statements in between. A tick in the result grid arrives through valueChanged
 * and adds or removes the matching list row; a double click in the list goes the other way and
 * clears the tick. Tree nodes filter the loaded rows in memory, while a search runs the base
 * statement again with extra conditions. After acceptance, chosenRows() copies out the choice.
 */
#include "framework/pick/PickDialog.h"

#include "framework/TreeImages.h"
#include "framework/WindowToolbar.h"
#include "framework/pick/ShopBrowser.h"

#include "common/MessageBox.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/find/SearchConditions.h"
#include "framework/find/ufrmFindBase.h"
#include "framework/grid/ufrmColumn.h"

#include <QApplication>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString selectedField = QStringLiteral("selected");
const QString rootCaption = QStringLiteral("所有类别");
const QString nothingChosen = QStringLiteral("请选择好记录!");

// The layout places the label and the parent owns it. Callers that change the text later, such as
// the record count, pass label to receive the pointer.
QWidget *captionPanel(const QString &name, const QString &text, QWidget *parent, QLabel **label = nullptr)
{
    auto *caption = new QLabel(text, parent);
    caption->setObjectName(name);
    caption->setFrameShape(QFrame::StyledPanel);
    caption->setMinimumHeight(24);
    caption->setAutoFillBackground(true);
    caption->setBackgroundRole(QPalette::Button);
    if (label)
        *label = caption;
    return caption;
}

} // namespace

// The datasets must exist before buildWindow(), which binds grids and signals to them. Without a
// selection statement m_selected stays null, and the rest of the class tests that pointer to tell
// whether there is a second grid.
PickDialog::PickDialog(PickDescription description, QWidget *parent)
    : TfrmBase(parent)
    , m_description(std::move(description))
{
    worksForItsOpener();
    setObjectName(m_description.formName);
    setWindowTitle(m_description.caption);
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);

    m_main = new SqlDataSet(this);
    m_main->setObjectName(m_description.mainQuery);
    m_main->setSql(m_description.mainSql);
    if (!m_description.singleOnly()) {
        m_selected = new SqlDataSet(this);
        m_selected->setObjectName(QStringLiteral("q_selected"));
        m_selected->setSql(m_description.selectedSql);
    }
    buildWindow();
    setFixedSize(m_description.size);
}

PickDialog::~PickDialog() = default;

// The mode can be "single" although a selection list exists. m_selected is then non-null but its
// grid is hidden, so code that handles the choice has to ask this method and not just test the
// pointer.
bool PickDialog::isSingleChoice() const
{
    return !m_selected || FSelectMode == QLatin1String("single");
}

void PickDialog::buildWindow()
{
    m_toolbar = WindowToolbar::create(this, QStringLiteral("菜单"), 32);
    QList<WindowToolbar::Button> buttons{
        {QStringLiteral("m_LBSelected"), QStringLiteral("选择好了"), QStyle::SP_DialogApplyButton,
         [this] { selectedClick(); }},
        {m_description.findButton, QStringLiteral("查找"), QStyle::SP_FileDialogContentsView, [this] { findClick(); }},
        {QStringLiteral("m_LBExcel"), QStringLiteral("导出Excel"), QStyle::SP_DriveFDIcon, [this] { excelClick(); }},
        {QStringLiteral("m_LBPrint"), QStringLiteral("打印"), QStyle::SP_FileIcon, [this] { printClick(false); }},
        {QStringLiteral("m_LBPreview"), QStringLiteral("打印预览"), QStyle::SP_FileDialogDetailedView,
         [this] { printClick(true); }},
        {QStringLiteral("m_LBTCol"), QStringLiteral("表格列自定义"), QStyle::SP_FileDialogListView,
         [this] { columnsClick(); }},
        {QStringLiteral("m_LBClose"), QStringLiteral("关闭"), QStyle::SP_DialogCloseButton, [this] { closeClick(); }},
    };
    // A dialog without a search has no "查找".
    buttons.removeIf([](const WindowToolbar::Button &b) { return b.name.isEmpty(); });
    WindowToolbar::Look look;
    look.toolTips = true;
    WindowToolbar::addButtons(m_toolbar, this, buttons, look);

    // Left: the category tree under its caption (a shop-bound dialog's is the shop browser's).
    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    leftLayout->addWidget(captionPanel(QStringLiteral("Panel3"), QStringLiteral(" 类别"), left));
    // The shop browser brings its own tree and count label. Both branches leave m_tree and m_count
    // set, though only the plain tree reports its current node to categoryChanged() from here.
    if (m_description.shopBound()) {
        m_shop = new ShopBrowser(this, m_description.shop);
        m_tree = m_shop->tree();
        m_count = m_shop->countLabel();
        leftLayout->addWidget(m_tree, 1);
        left->setFixedWidth(200);
    } else {
        m_tree = new QTreeWidget(left);
        m_tree->setObjectName(QStringLiteral("cxTreeView1"));
        m_tree->setHeaderHidden(true);
        m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The root carries no id in its user role. Selecting it hands an invalid QVariant to the
        // filter, which means all categories.
        auto *root = new QTreeWidgetItem(m_tree, QStringList{rootCaption});
        root->setIcon(0, style()->standardIcon(QStyle::SP_DirHomeIcon));
        leftLayout->addWidget(m_tree, 1);
        left->setFixedWidth(200);
        connect(m_tree, &QTreeWidget::currentItemChanged, this,
                [this](QTreeWidgetItem *node) { guard([this, node] { categoryChanged(node); }); });
        TreeImages::followExpansion(m_tree);
    }

    // Right: the count, the result grid and the selection list.
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    if (m_shop)
        rightLayout->addWidget(m_count);
    else
        rightLayout->addWidget(captionPanel(QStringLiteral("Panel6"),
                                            QStringLiteral(" %1，共0条记录！").arg(m_description.countNoun),
                                            right, &m_count));
    m_resultGrid = new DataGrid(right);
    m_resultGrid->setObjectName(QStringLiteral("cxGrid1"));
    buildGrid(m_resultGrid, m_main, true);
    if (m_selected) {
        m_splitter = new QSplitter(Qt::Vertical, right);
        m_splitter->setObjectName(QStringLiteral("Splitter2"));
        m_splitter->setChildrenCollapsible(false);
        m_splitter->addWidget(m_resultGrid);
        m_selectionGrid = new DataGrid(m_splitter);
        m_selectionGrid->setObjectName(QStringLiteral("cxGrid2"));
        buildGrid(m_selectionGrid, m_selected, false);
        m_splitter->addWidget(m_selectionGrid);
        // QSplitter treats these as proportions of the space it has, so the result grid starts
        // with about two thirds of the height and the selection list with one third.
        m_splitter->setSizes({330, 170});
        rightLayout->addWidget(m_splitter, 1);
        connect(m_selectionGrid, &DataGrid::rowDoubleClicked, this,
                [this] { guard([this] { selectionDoubleClicked(); }); });
    } else {
        rightLayout->addWidget(m_resultGrid, 1);
    }
    connect(m_resultGrid, &DataGrid::rowDoubleClicked, this,
            [this] { guard([this] { resultDoubleClicked(); }); });

    auto *body = new QHBoxLayout;
    body->setSpacing(2);
    body->addWidget(left);
    body->addWidget(right, 1);
    // This hides the whole left side, including a shop browser's tree, so a shop-bound description
    // must not set Tree::None.
    left->setVisible(m_description.tree != PickDescription::Tree::None);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_toolbar);
    if (m_shop) {
        // The header: the caption, the keyword and the shop box.
        auto *header = new QHBoxLayout;
        auto *title = new QLabel(m_description.caption, this);
        title->setObjectName(QStringLiteral("lbTitle"));
        QFont big = title->font();
        big.setPointSize(big.pointSize() + 4);
        big.setBold(true);
        title->setFont(big);
        header->addWidget(title);
        header->addStretch(1);
        header->addWidget(m_shop->keywordLabel());
        header->addWidget(m_shop->keywordEdit(), 2);
        header->addWidget(m_shop->shopLabel());
        header->addWidget(m_shop->shopBox(), 1);
        layout->addLayout(header);
    }
    layout->addLayout(body, 1);

    // Changes of every field arrive here, whether made by the user or by code; ticked() picks out
    // those of the tick field.
    connect(m_main, &SqlDataSet::valueChanged, this,
            [this](int row, const QString &field) { guard([this, row, field] { ticked(row, field); }); });
    if (m_shop) {
        m_shop->setMaster(m_main, m_resultGrid);
        if (m_selectionGrid)
            m_shop->addHighlightGrid(m_selectionGrid);
        // The count follows the result grid also when the selection list changes.
        if (m_selected) {
            connect(m_selected, &SqlDataSet::reset, this, &PickDialog::updateCount);
            connect(m_selected, &SqlDataSet::rowInserted, this, &PickDialog::updateCount);
            connect(m_selected, &SqlDataSet::rowRemoved, this, &PickDialog::updateCount);
        }
    } else {
        connect(m_main, &SqlDataSet::reset, this, &PickDialog::updateCount);
        connect(m_main, &SqlDataSet::rowInserted, this, &PickDialog::updateCount);
        connect(m_main, &SqlDataSet::rowRemoved, this, &PickDialog::updateCount);
    }
}

// Both grids get the same columns from the description. Only check-box columns of a tickable grid
// accept input, so the selection list shows its ticks read-only and rows leave it by double click
// or by unticking above.
void PickDialog::buildGrid(DataGrid *grid, SqlDataSet *set, bool tickable)
{
    grid->setDataSet(set);
    for (const PickColumn &c : std::as_const(m_description.columns)) {
        const int column = grid->addColumn(c.field, c.caption, c.width);
        grid->setColumnCheckBox(column, c.checkBox);
        grid->setColumnReadOnly(column, !(tickable && c.checkBox));
        if (!c.displayFormat.isEmpty())
            grid->setColumnDisplayFormat(column, c.displayFormat);
    }
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSortingEnabled(false);
    grid->horizontalHeader()->setSectionsMovable(false);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setFixedHeight(25);
}

// Qt can send show events repeatedly, for instance when a hidden window is shown again. The flag
// keeps later ones from reloading the data and dropping the ticks, and it is set before FormShow()
// so that a nested show event returns too.
void PickDialog::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void PickDialog::FormShow()
{
    myButtonVisible();
    myGridColumns(m_resultGrid, layoutKey(m_resultGrid));
    if (m_selectionGrid)
        myGridColumns(m_selectionGrid, layoutKey(m_selectionGrid));
    if (!m_shop)
        fillTree();
    // Taken before the first search and after the opener's changes. findClick() builds each
    // statement from this text and not from the dataset's current one, so the conditions of
    // successive searches replace each other and do not pile up.
    FBaseSQL = m_main->sql();
    myQuery(m_main, FBaseSQL);
    if (m_shop)
        m_shop->start();
    if (m_selected)
        myQuery(m_selected, m_selected->sql());
    // The selection list was still queried above when it exists; only its grid and the tick column
    // disappear. The column lookup gives a negative index when the description has no tick column.
    if (isSingleChoice()) {
        if (m_selectionGrid)
            m_selectionGrid->hide();
        const int tick = m_resultGrid->columnOfField(selectedField);
        if (tick >= 0)
            m_resultGrid->setColumnHidden(tick, true);
    }
    updateCount();
}

void PickDialog::fillTree()
{
    if (m_description.tree == PickDescription::Tree::None)
        return;
    if (m_description.tree == PickDescription::Tree::Groups) {
        myShowTree(m_tree, m_description.treeSql);
    } else {
        // A temporary dataset is enough, as caption and id are copied into the nodes. A row (7,
        // "Toys") becomes a node showing Toys with 7 in its user role. If the query does not
        // succeed, the root stands alone.
        SqlDataSet rows;
        if (myQuery(&rows, m_description.treeSql)) {
            QTreeWidgetItem *root = m_tree->topLevelItem(0);
            for (int row = 0; row < rows.recordCount(); ++row) {
                auto *node = new QTreeWidgetItem(root, QStringList{rows.valueAt(row, 1).toString()});
                node->setData(0, Qt::UserRole, rows.valueAt(row, 0));
                TreeImages::set(node, TreeImages::Closed);
            }
        }
        m_tree->topLevelItem(0)->setExpanded(true);
    }
    // Moving to the root fires currentItemChanged, which runs categoryChanged() and so clears the
    // category filter.
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

void PickDialog::categoryChanged(QTreeWidgetItem *node)
{
    if (m_shop) {
        m_shop->categoryChanged(node);
        return;
    }
    applyCategoryFilter(node ? node->data(0, Qt::UserRole) : QVariant());
}

// Remembers the id so that the filter can be rebuilt after a temporary removal. Ids are compared
// as 64-bit integers, which lets a text "12" match the number 12. Null is rejected first because
// it would convert to 0 and show uncategorised rows under a category with id 0.
void PickDialog::applyCategoryFilter(const QVariant &id)
{
    m_category = id;
    if (!id.isValid() || id.isNull()) {
        m_main->clearFilter();
        return;
    }
    const QString field = m_description.treeFilterField;
    const qlonglong wanted = id.toLongLong();
    // Field name and id are captured by value because the dataset keeps the filter after this
    // method has returned.
    m_main->setFilter([field, wanted](const SqlDataSet::Row &row) {
        const QVariant value = row.value(field);
        return !value.isNull() && value.toLongLong() == wanted;
    });
}

// The shop browser works out its filter from its own state, so the category passed in matters only
// for a plain tree.
void PickDialog::restoreFilter(const QVariant &category)
{
    if (m_shop)
        m_shop->applyFilter();
    else
        applyCategoryFilter(category);
}

void PickDialog::updateCount()
{
    if (m_shop) {
        m_shop->updateCount();
        return;
    }
    m_count->setText(
        QStringLiteral(" %1，共 %2 条记录！").arg(m_description.countNoun).arg(m_main->recordCount()));
}

// Statements may deliver the tick field as a boolean or as a number. Writing the matching kind
// gives false or 0 for an untick; a missing field falls back to the number.
QVariant PickDialog::tickValue(bool ticked) const
{
    const int field = m_main->fieldIndex(selectedField);
    if (field >= 0 && m_main->fieldType(field).id() == QMetaType::Bool)
        return ticked;
    return ticked ? 1 : 0;
}

// Brings the selection list in line with a changed tick. It does nothing while
// selectionDoubleClicked() is clearing a tick itself, without a selection list, or for another
// field. The key decides whether the row is already listed, so repeated ticks add no duplicate and
// unticking an unlisted row has no effect.
void PickDialog::ticked(int row, const QString &field)
{
    if (m_unticking || !m_selected || row < 0 || field.compare(selectedField, Qt::CaseInsensitive) != 0)
        return;
    // Ends the edit that the tick began, so the row is no longer half edited when the list is
    // updated from it.
    if (m_main->state() != SqlDataSet::State::Browse)
        m_main->post();
    const QString key = m_description.keyField;
    const QVariant code = m_main->value(key);
    const int listed = m_selected->find(QStringList{key}, QVariantList{code});
    if (!m_main->value(selectedField).toBool()) {
        if (listed >= 0) {
            m_selected->setCurrentRow(listed);
            m_selected->remove();
        }
        return;
    }
    if (listed >= 0)
        return;
    // Openers may widen the main statement: only the columns the selection list has are copied.
    m_selected->append();
    // Fields of another kind than Data are skipped since they hold no stored value of their own.
    // The tick field is copied like the rest if the list has it, and chosenRows() relies on it
    // being true.
    for (int i = 0; i < m_selected->fieldCount(); ++i) {
        if (m_selected->fieldKind(i) != SqlDataSet::FieldKind::Data)
            continue;
        const QString name = m_selected->fieldName(i);
        if (m_main->hasField(name))
            m_selected->setValue(name, m_main->value(name));
    }
    m_selected->post();
}

// Clears the tick in the result first and removes the list row last. If an exception occurs on the
// way, the row stays in the selection list.
void PickDialog::selectionDoubleClicked()
{
    if (!m_selected || m_selected->isEmpty())
        return;
    const QString key = m_description.keyField;
    const QVariant code = m_selected->value(key);
    m_main->disableControls();
    const QVariant category = m_category;
    // The setValue() below fires valueChanged. Without this flag ticked() would already remove the
    // list row, and the remove() at the end would then hit a different one.
    m_unticking = true;
    try {
        // The row may belong to a category other than the one shown, and the filter would hide it
        // from locate(). It may also be absent after a new search; then only the list row goes.
        m_main->clearFilter();
        if (m_main->locate(key, code)) {
            m_main->setValue(selectedField, tickValue(false));
            m_main->post();
        }
        restoreFilter(category);
    } catch (...) {
        // Flag and disableControls() must be undone on this path as well, or later ticks would be
        // ignored and the grid would stay frozen.
        m_unticking = false;
        m_main->enableControls();
        throw;
    }
    m_unticking = false;
    m_main->enableControls();
    m_selected->remove();
}

void PickDialog::resultDoubleClicked()
{
    if (isSingleChoice())
        selectedClick();
}

// Closes with acceptance only when there is something to return: a non-empty result in single
// choice, otherwise a non-empty selection list. In every other case the message appears and the
// dialog stays open.
void PickDialog::selectedClick()
{
    if (isSingleChoice()) {
        if (m_main->isOpen() && !m_main->isEmpty()) {
            accept();
            return;
        }
    } else if (m_selected->isOpen() && !m_selected->isEmpty()) {
        // Finishes a pending edit first, so that the opener reads completed rows.
        if (m_selected->state() != SqlDataSet::State::Browse)
            m_selected->post();
        accept();
        return;
    }
    MessageBox::error(this, nothingChosen);
}

void PickDialog::findClick()
{
    if (!m_description.createFind)
        return;
    // The search dialog is owned here and destroyed on every exit, cancel included. It must
    // outlive exec(), since the conditions are read from its editors afterwards.
    std::unique_ptr<TfrmFindBase> find(m_description.createFind());
    if (m_description.prepareFind)
        m_description.prepareFind(*find);
    if (find->exec() != QDialog::Accepted)
        return;
    // The result is appended to FBaseSQL, so "... where a=1" becomes "... where a=1 and b=:p",
    // with the value passed separately. With no conditions the full base statement runs again.
    SearchConditions conditions;
    if (m_description.conditions)
        m_description.conditions(*find, conditions);
    // A failing statement is shown and leaves the grid closed until the next search that works.
    myQuery(m_main, FBaseSQL + conditions.sql(), conditions.params());
}

void PickDialog::closeClick()
{
    reject();
}

// Returns copies keyed by field name, so they stay valid after the dialog is gone. The result is
// empty if the dataset in question is closed or, in single choice, has no current row.
QList<QVariantMap> PickDialog::chosenRows() const
{
    QList<QVariantMap> rows;
    auto rowOf = [](const SqlDataSet *set, int row) {
        QVariantMap values;
        for (int i = 0; i < set->fieldCount(); ++i)
            values.insert(set->fieldName(i), set->valueAt(row, i));
        return values;
    };
    if (isSingleChoice()) {
        if (m_main->isOpen() && m_main->currentRow() >= 0)
            rows.append(rowOf(m_main, m_main->currentRow()));
        return rows;
    }
    if (!m_selected->isOpen())
        return rows;
    // Being listed is not enough: a row counts only while its own tick field is true, which
    // matters when an opener has filled the list itself.
    for (int row = 0; row < m_selected->recordCount(); ++row) {
        if (m_selected->valueAt(row, selectedField).toBool())
            rows.append(rowOf(m_selected, row));
    }
    return rows;
}

// With two grids, frmGoodsSelected gives "frmGoodsSelectedup" and "frmGoodsSelecteddown", so
// neither layout overwrites the other. FormShow() and columnsClick() must use the same key, or a
// saved layout would not be found again.
QString PickDialog::layoutKey(const DataGrid *grid) const
{
    if (!m_selected)
        return objectName();
    return objectName() + (grid == m_selectionGrid ? QStringLiteral("down") : QStringLiteral("up"));
}

void PickDialog::excelClick()
{
    if (m_main->isOpen() && !m_main->isEmpty())
        myExportGrid4ToExcel(m_resultGrid);
}

void PickDialog::printClick(bool preview)
{
    if (preview)
        myGridPreview(m_resultGrid);
    else
        myGridPrint(m_resultGrid);
}

void PickDialog::columnsClick()
{
    // The chooser works on the grid the user was in; with two grids and the focus in neither,
    // there is nothing to choose for.
    DataGrid *grid = nullptr;
    // Read before the chooser opens and takes the focus. The focus may sit on a child of the grid,
    // such as a cell editor, hence the ancestor tests.
    const QWidget *focus = QApplication::focusWidget();
    if (!m_selected)
        grid = m_resultGrid;
    else if (focus && (focus == m_resultGrid || m_resultGrid->isAncestorOf(focus)))
        grid = m_resultGrid;
    else if (focus && (focus == m_selectionGrid || m_selectionGrid->isAncestorOf(focus)))
        grid = m_selectionGrid;
    if (!grid)
        return;
    TfrmColumn chooser;
    chooser.myLoadGridColumns(grid, layoutKey(grid));
    chooser.exec();
}
