/*
 * Builds a list window from a MasterDescription around one dataset, m_list, which the grid, the
 * tree filter, the edit dialog and MasterStore all share. The constructor sets the statement and
 * lays out the widgets; the first show restores the columns, loads the tree and runs the query.
 * New and edit prepare a row in m_list and let runDialog work on it in place, reverting it when
 * the dialog is not accepted. Dataset signals keep the row count up to date.
 */
#include "framework/master/MasterListWindow.h"

#include "framework/TreeImages.h"
#include "common/AppError.h"
#include "common/MessageBox.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/WindowToolbar.h"
#include "framework/find/SearchConditions.h"
#include "framework/find/ufrmFindBase.h"
#include "framework/grid/uUtil.h"
#include "framework/master/MasterEditDialog.h"
#include "framework/master/MasterStore.h"
#include "framework/PanelLabel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// Ties a toolbar object name to its caption and standard icon. The text is UTF-8 and has to be
// decoded as such.
struct KnownButton
{
    const char *name;
    const char *text;
    QStyle::StandardPixmap icon;
};

// An entry here supplies looks alone; a button that does something also needs its handler under
// the same name in build().
const KnownButton knownButtons[] = {
    {"m_LBNew", "新增", QStyle::SP_FileDialogNewFolder},
    {"m_LBEdit", "修改", QStyle::SP_FileDialogDetailedView},
    {"m_LBDel", "删除", QStyle::SP_TrashIcon},
    {"m_LBFind", "查找", QStyle::SP_FileDialogContentsView},
    {"m_LBRefresh", "刷新", QStyle::SP_BrowserReload},
    {"m_LBSave", "保存", QStyle::SP_DialogSaveButton},
    {"m_LBExcel", "导出Excel", QStyle::SP_DriveFDIcon},
    {"m_LBPrint", "打印", QStyle::SP_FileIcon},
    {"m_LBPreview", "打印预览", QStyle::SP_FileDialogInfoView},
    {"m_LBTCol", "表格列自定义", QStyle::SP_FileDialogListView},
    {"m_LBClose", "关闭", QStyle::SP_DialogCloseButton},
};

} // namespace

MasterListWindow::MasterListWindow(MasterDescription description, QWidget *parent)
    : TfrmBase(parent), m_description(std::move(description))
{
    setObjectName(m_description.formName);
    setWindowTitle(m_description.caption);
    m_list = new SqlDataSet(this);
    m_list->setObjectName(QStringLiteral("q_list"));
    m_list->setSql(m_description.listSql);
    // Calculated fields are registered before the statement first runs, which happens in FormShow.
    for (const auto &[name, compute] : std::as_const(m_description.calculated))
        m_list->addCalculatedField(name, QMetaType(QMetaType::QString), compute);
    // The store is a temporary: delete and save each construct their own over the same description
    // and dataset.
    MasterStore(m_description, m_list).prepare();
    for (const MasterColumn &c : std::as_const(m_description.columns)) {
        if (!c.displayFormat.isEmpty())
            m_list->setDisplayFormat(c.field, c.displayFormat);
    }
    build();
    resize(1000, 640);
}

MasterListWindow::~MasterListWindow() = default;

// A name not in knownButtons keeps the arrow icon, so derived windows can add buttons of their own
// without touching the table.
QToolButton *MasterListWindow::addToolButton(const QString &name, const QString &text,
                                             const std::function<void()> &handler)
{
    QStyle::StandardPixmap icon = QStyle::SP_ArrowRight;
    for (const KnownButton &k : knownButtons) {
        if (name == QLatin1String(k.name))
            icon = k.icon;
    }
    WindowToolbar::Look look;
    look.toolTips = true;
    return WindowToolbar::addButton(m_toolbar, this, {name, text, icon, handler}, look);
}

void MasterListWindow::build()
{
    m_toolbar = WindowToolbar::create(this, QStringLiteral("菜单"), 24);
    const QHash<QString, std::function<void()>> handlers{
        {QStringLiteral("m_LBNew"), [this] { newClick(); }},
        {QStringLiteral("m_LBEdit"), [this] { editClick(); }},
        {QStringLiteral("m_LBDel"), [this] { deleteClick(); }},
        {QStringLiteral("m_LBFind"), [this] { findClick(); }},
        {QStringLiteral("m_LBRefresh"), [this] { refreshClick(); }},
        {QStringLiteral("m_LBSave"), [this] { saveClick(); }},
        {QStringLiteral("m_LBExcel"), [this] { excelClick(); }},
        {QStringLiteral("m_LBPrint"), [this] { printClick(false); }},
        {QStringLiteral("m_LBPreview"), [this] { printClick(true); }},
        {QStringLiteral("m_LBTCol"), [this] { columnsClick(); }},
        {QStringLiteral("m_LBClose"), [this] { closeClick(); }},
    };
    // Buttons appear in the description's order. A name missing from the tables is shown with
    // itself as caption, and handlers.value() yields an empty function for it.
    for (const QString &name : std::as_const(m_description.toolbar)) {
        QString text = name;
        for (const KnownButton &k : knownButtons) {
            if (name == QLatin1String(k.name))
                text = QString::fromUtf8(k.text);
        }
        addToolButton(name, text, handlers.value(name));
    }

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(2);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("搜索关键字："), right));
    m_search = new QLineEdit(right);
    m_search->setObjectName(QStringLiteral("findtext"));
    m_search->setMaximumWidth(220);
    searchRow->addWidget(m_search);
    searchRow->addWidget(new QLabel(m_description.searchHint, right));
    searchRow->addStretch(1);
    rightLayout->addLayout(searchRow);
    m_count = panelLabel(QStringLiteral("Panel6"), QString(), right);
    rightLayout->addWidget(m_count);
    m_grid = new DataGrid(right);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setDataSet(m_list);
    for (const MasterColumn &c : std::as_const(m_description.columns)) {
        const int column = m_grid->addColumn(c.field, c.caption, c.width);
        m_grid->setColumnCheckBox(column, c.checkBox);
        // Editable columns are where unsaved grid edits come from, the ones mayDropEdits asks
        // about and saveClick stores.
        m_grid->setColumnReadOnly(column, !c.editable);
        if (!c.displayFormat.isEmpty())
            m_grid->setColumnDisplayFormat(column, c.displayFormat);
    }
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    rightLayout->addWidget(m_grid, 1);
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString &text) { guard([this, text] { searchChanged(text); }); });
    connect(m_grid, &DataGrid::rowDoubleClicked, this, [this] {
        // Only for a window that has "修改" and a user who may press it.
        if (m_description.toolbar.contains(QStringLiteral("m_LBEdit")) && isGranted(QStringLiteral("m_LBEdit")))
            guard([this] { editClick(); });
    });
    connect(m_list, &SqlDataSet::reset, this, &MasterListWindow::updateCount);
    connect(m_list, &SqlDataSet::rowInserted, this, &MasterListWindow::updateCount);
    connect(m_list, &SqlDataSet::rowRemoved, this, &MasterListWindow::updateCount);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_toolbar);
    // Without a tree statement the layout ends here and m_tree stays null, which FormShow,
    // newClick and currentGroup test for.
    if (m_description.treeSql.isEmpty()) {
        layout->addWidget(right, 1);
        return;
    }
    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    leftLayout->addWidget(panelLabel(QStringLiteral("Panel3"), m_description.treeCaption, left));
    m_tree = new QTreeWidget(left);
    m_tree->setObjectName(QStringLiteral("cxTreeView1"));
    m_tree->setHeaderHidden(true);
    // The root gets no UserRole data. That absence is its meaning: nodeChanged clears the filter
    // for it and currentGroup returns 0.
    new QTreeWidgetItem(m_tree, QStringList{QStringLiteral("所有类别")});
    leftLayout->addWidget(m_tree, 1);
    // The signal also passes the previous item, which the lambda drops. The current one may be
    // null, as when the tree is emptied.
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { guard([this, node] { nodeChanged(node); }); });
    TreeImages::followExpansion(m_tree);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("cxSplitter1"));
    splitter->addWidget(left);
    splitter->addWidget(right);
    // The splitter scales these sizes to its real width, so the tree starts with about a fifth of
    // it.
    splitter->setSizes({200, 800});
    layout->addWidget(splitter, 1);
}

// Moves the grid from the right-hand layout into a vertical splitter with the pane, which the
// splitter then owns. A second call does nothing: the grid's parent is by then the splitter, which
// has no box layout, and the new pane stays with the caller.
void MasterListWindow::setLowerPane(QWidget *pane)
{
    QWidget *right = m_grid->parentWidget();
    auto *rightLayout = qobject_cast<QVBoxLayout *>(right->layout());
    if (!rightLayout)
        return;
    // Taken before the removal, after which the grid would no longer be found. The search row is
    // 0, the count 1 and the grid 2, so the splitter goes in at 2.
    const int index = rightLayout->indexOf(m_grid);
    rightLayout->removeWidget(m_grid);
    auto *splitter = new QSplitter(Qt::Vertical, right);
    splitter->setObjectName(QStringLiteral("cxSplitter2"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_grid);
    splitter->addWidget(pane);
    splitter->setSizes({380, 220});
    rightLayout->insertWidget(index, splitter, 1);
}

void MasterListWindow::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (m_shown)
        return;
    // Set first, so showing the window again neither reloads the list over the user's edits nor
    // repeats a failed load.
    m_shown = true;
    guard([this] { FormShow(); });
}

// Runs once, from the first show. The constructor has merely set the list statement; this is where
// it is executed.
void MasterListWindow::FormShow()
{
    myButtonVisible();
    myGridColumns(m_grid, gridLayoutKey());
    if (m_tree)
        myShowTree(m_tree, m_description.treeSql);
    myQuery(m_list, m_list->sql());
    updateCount();
}

// FormShow and columnsClick must use the same key, or columns customised in one would not be found
// by the other.
QString MasterListWindow::gridLayoutKey() const
{
    return m_description.layoutKey.isEmpty() ? m_description.formName : m_description.layoutKey;
}

QString MasterListWindow::countText() const
{
    return m_count->text();
}

// With the noun "客户" and 12 rows the caption reads " 【客户】，共 12 条记录！".
void MasterListWindow::updateCount()
{
    m_count->setText(QStringLiteral(" 【%1】，共 %2 条记录！").arg(m_description.countNoun).arg(m_list->recordCount()));
}

// Gives 0 in three cases: no tree, no current node, or the root, whose missing data converts to 0.
int MasterListWindow::currentGroup() const
{
    if (!m_tree || !m_tree->currentItem())
        return 0;
    return m_tree->currentItem()->data(0, Qt::UserRole).toInt();
}

// Filters the rows already loaded, without a new query. The match is on the exact id: node 7 shows
// rows of group 7 and not those of groups below it.
void MasterListWindow::nodeChanged(QTreeWidgetItem *node)
{
    const QVariant id = node ? node->data(0, Qt::UserRole) : QVariant();
    if (!id.isValid()) {
        m_list->clearFilter();
    } else {
        const QString field = m_description.treeFilterField;
        const qlonglong wanted = id.toLongLong();
        // Field and id are captured by value because the dataset keeps the filter after this call
        // returns.
        m_list->setFilter([field, wanted](const SqlDataSet::Row &row) {
            const QVariant value = row.value(field);
            // A null group would convert to 0, so without the null test such rows would match a
            // node whose id is 0.
            return !value.isNull() && value.toLongLong() == wanted;
        });
    }
    updateCount();
}

// Hands the text to the grid and sets no filter on m_list, so the row count does not change while
// typing.
void MasterListWindow::searchChanged(const QString &text)
{
    m_grid->setSearchText(text.trimmed());
}

// Must return a new dialog each time, since runDialog takes ownership and deletes it when it is
// finished.
MasterEditDialog *MasterListWindow::createDialog()
{
    return new MasterEditDialog(m_description);
}

// Expects the row to be ready: newClick has appended it, editClick has put it in edit. Dataset and
// mode are set before exec() because the dialog binds its editors on first show.
bool MasterListWindow::runDialog(bool inserting)
{
    std::unique_ptr<MasterEditDialog> dialog(createDialog());
    dialog->inheritButtons(*this);
    dialog->setListQuery(m_list);
    dialog->setInserting(inserting);
    const bool ok = dialog->exec() == QDialog::Accepted;
    if (!ok) {
        // The row the dialog left (appended, in edit, or saved with a failure) goes back; edits
        // made in the grid before stay for the list's own save.
        m_list->revertRow(m_list->bookmark());
    }
    updateCount();
    // False does not mean that nothing was stored: after saving two rows with the continue box
    // ticked and cancelling the third, the two remain and just the third is reverted.
    return ok;
}

// Appends the row before the dialog opens, so the editors have something to bind to.
void MasterListWindow::newClick()
{
    if (!m_list->isOpen())
        return;
    m_list->append();
    for (auto it = m_description.newRowDefaults.cbegin(); it != m_description.newRowDefaults.cend(); ++it)
        m_list->setValue(it.key(), it.value());
    // Applied after the defaults and overrides them: with a default group of 3 and node 7 chosen
    // the row gets 7, and with the root chosen it gets 0.
    if (m_tree && m_list->hasField(m_description.treeFilterField))
        m_list->setValue(m_description.treeFilterField, currentGroup());
    runDialog(true);
}

void MasterListWindow::editClick()
{
    if (!m_list->isOpen() || m_list->isEmpty())
        return;
    m_list->edit();
    runDialog(false);
}

void MasterListWindow::deleteClick()
{
    if (!m_list->isOpen() || m_list->isEmpty())
        return;
    MasterStore store(m_description, m_list);
    // Asked before the confirmation, so the user is not made to confirm a deletion that is then
    // refused.
    const QString refusal = store.refusal();
    if (!refusal.isEmpty()) {
        MessageBox::error(this, refusal);
        return;
    }
    if (!MessageBox::question(this, m_description.deleteQuestion))
        return;
    store.remove();
}

// Returns true without asking when nothing is pending. The action word fills both %1 places in the
// question.
bool MasterListWindow::mayDropEdits(const QString &action)
{
    if (!m_list->isOpen() || !m_list->hasPendingUpdates())
        return true;
    return MessageBox::question(
        this, QStringLiteral("列表中有尚未保存的修改，%1后这些修改将丢失，真的要%1吗？").arg(action));
}

void MasterListWindow::findClick()
{
    if (!m_description.createFind)
        return;
    std::unique_ptr<TfrmFindBase> find(m_description.createFind());
    if (find->exec() != QDialog::Accepted)
        return;
    // Comes after the search dialog, so a cancelled search never raises the question about unsaved
    // edits.
    if (!mayDropEdits(QStringLiteral("查找")))
        return;
    SearchConditions conditions;
    if (m_description.conditions)
        m_description.conditions(*find, conditions);
    // Conditions are added to the description's statement, not the current one, so a second find
    // replaces the first instead of narrowing it. As this is plain concatenation, listSql must end
    // where conditions may follow; their values travel separately as parameters.
    myQuery(m_list, m_description.listSql + conditions.sql(), conditions.params());
}

void MasterListWindow::refreshClick()
{
    // Must precede close(), because the pending edits live in the open dataset.
    if (!mayDropEdits(QStringLiteral("刷新")))
        return;
    m_list->close();
    m_list->open();
}

// Stores edits typed into the grid; rows changed in the dialog were already saved by its OK.
void MasterListWindow::saveClick()
{
    MasterStore(m_description, m_list).saveChanges();
}

// Exports the grid rather than the dataset, and does nothing for an empty list.
void MasterListWindow::excelClick()
{
    if (!m_list->isEmpty())
        myExportGrid4ToExcel(m_grid);
}

// Focus may sit on a child of the grid, such as an open cell editor, so descendants count as well.
// With no focused widget in the application the answer is false.
bool MasterListWindow::gridActionAllowed() const
{
    if (!m_description.gridActionsNeedFocus)
        return true;
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == m_grid || m_grid->isAncestorOf(focus));
}

void MasterListWindow::printClick(bool preview)
{
    if (!gridActionAllowed())
        return;
    if (preview)
        myGridPreview(m_grid);
    else
        myGridPrint(m_grid);
}

// Derived windows with a second grid can override this and printClick to act on the grid in use.
void MasterListWindow::columnsClick()
{
    if (!gridActionAllowed())
        return;
    UGridColumns(m_grid, gridLayoutKey());
}

void MasterListWindow::closeClick()
{
    close();
}
