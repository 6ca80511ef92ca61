/*
 * Shows one group table twice, as a tree that selects and as a grid that lists. A single data set
 * holds the rows; choosing a node only changes its filter and runs no new query. Adding, changing
 * and deleting go through a store made for that click, after which the tree is rebuilt and the
 * rows are reopened. Widgets are built in the constructor, while data is first loaded when the
 * window is shown.
 */
#include "framework/master/GroupTreeWindow.h"

#include "framework/TreeImages.h"
#include "common/AppError.h"
#include "common/MessageBox.h"
#include "framework/DataGrid.h"
#include "db/SqlStatement.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/WindowToolbar.h"
#include "framework/grid/uUtil.h"
#include "framework/master/GroupEditDialog.h"
#include "framework/master/GroupTreeStore.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {
// Shown wherever the parent id is 0, in both the add and the change dialog.
const QString noParent = QStringLiteral("=== 无 ===");
}

GroupTreeWindow::GroupTreeWindow(GroupTreeDescription description, QWidget *parent)
    : TfrmBase(parent), m_description(std::move(description))
{
    setObjectName(m_description.formName);
    setWindowTitle(m_description.caption);
    // Must exist before build(), which binds the grid to it and connects its reset signal.
    m_groups = new SqlDataSet(this);
    m_groups->setObjectName(QStringLiteral("q_group"));
    m_groups->setSql(QStringLiteral("select * from %1 order by parent_id,group_id").arg(m_description.table));
    m_groups->setDisplayFormat(QStringLiteral("group_id"), QStringLiteral("0000"));
    build();
    resize(900, 600);
}

GroupTreeWindow::~GroupTreeWindow() = default;

void GroupTreeWindow::build()
{
    QToolBar *bar = WindowToolbar::create(this, QStringLiteral("菜单"));
    WindowToolbar::addButtons(bar, this, {
        {QStringLiteral("lbrefresh"), QStringLiteral("刷新"), QStyle::SP_BrowserReload, [this] { refreshClick(); }},
        {QStringLiteral("lbexcel"), QStringLiteral("导出Excel"), QStyle::SP_DriveFDIcon,
         [this] {
             if (!m_groups->isEmpty())
                 myExportGrid4ToExcel(m_grid);
         }},
        {QStringLiteral("lbprint"), QStringLiteral("打印"), QStyle::SP_FileIcon, [this] { myGridPrint(m_grid); }},
        {QStringLiteral("lbpreview"), QStringLiteral("打印预览"), QStyle::SP_FileDialogInfoView,
         [this] { myGridPreview(m_grid); }},
        {QStringLiteral("lbcoldef"), QStringLiteral("表格列自定义"), QStyle::SP_FileDialogListView,
         [this] { UGridColumns(m_grid, m_description.formName); }},
        {QStringLiteral("lbexit"), QStringLiteral("关闭"), QStyle::SP_DialogCloseButton, [this] { close(); }},
    });

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("cxTreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    // The object name matters beyond lookup from outside: preparePopup() recognises the delete
    // item by it. The handler is captured by value because the connection outlives this local
    // lambda's call.
    auto addAction = [this](const QString &name, const QString &text, std::function<void()> handler) {
        QAction *action = m_menu->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, handler] { guard(handler); });
    };
    addAction(QStringLiteral("N1"), m_description.addMenu, [this] { addClick(); });
    addAction(QStringLiteral("N2"), m_description.changeMenu, [this] { changeClick(); });
    addAction(QStringLiteral("N3"), m_description.deleteMenu, [this] { deleteClick(); });
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The menu belongs to the node that is already selected.
        if (m_tree->itemAt(at) != m_tree->currentItem() || !m_tree->currentItem())
            return;
        preparePopup();
        // The signal reports the position in viewport coordinates, so the mapping starts from the
        // viewport and not from the tree widget.
        m_menu->popup(m_tree->viewport()->mapToGlobal(at));
    });
    // Also fires when fillTree() sets the current item, which is how the grid's filter follows a
    // rebuilt tree without a separate call.
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { guard([this, node] { nodeChanged(node); }); });
    TreeImages::followExpansion(m_tree);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("搜索关键字："), right));
    auto *search = new QLineEdit(right);
    search->setObjectName(QStringLiteral("findtext"));
    search->setMaximumWidth(220);
    searchRow->addWidget(search);
    searchRow->addWidget(new QLabel(m_description.searchHint, right));
    searchRow->addStretch(1);
    rightLayout->addLayout(searchRow);
    m_count = new QLabel(right);
    m_count->setObjectName(QStringLiteral("Panel6"));
    m_count->setFrameShape(QFrame::StyledPanel);
    rightLayout->addWidget(m_count);
    m_grid = new DataGrid(right);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setDataSet(m_groups);
    m_grid->addColumn(QStringLiteral("parent_id"), m_description.parentCaption, 90);
    m_grid->addColumn(QStringLiteral("group_id"), m_description.codeCaption, 90);
    m_grid->addColumn(QStringLiteral("group_name"), m_description.nameCaption, 200);
    m_grid->setReadOnly(true);
    rightLayout->addWidget(m_grid, 1);
    // Blanks around the keyword are dropped, so typing only spaces searches for the empty text.
    connect(search, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_grid->setSearchText(text.trimmed()); });
    // Covers reloads of the data set; a change of filter updates the count from nodeChanged()
    // instead.
    connect(m_groups, &SqlDataSet::reset, this, &GroupTreeWindow::updateCount);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_tree);
    splitter->addWidget(right);
    splitter->setSizes({260, 640});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(bar);
    layout->addWidget(splitter, 1);
}

void GroupTreeWindow::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (m_shown)
        return;
    // Set before loading, so the data is loaded once only: hiding and showing the window again
    // keeps the tree, the selection and the rows, and a load that throws is not repeated by the
    // next show.
    m_shown = true;
    guard([this] {
        myButtonVisible();
        myGridColumns(m_grid, m_description.formName);
        fillTree(0);
        myQuery(m_groups, m_groups->sql());
        updateCount();
    });
}

// Rebuilds the whole tree and selects the given group. 0, or an id that no node carries, selects
// the root instead, so there is a current node afterwards.
void GroupTreeWindow::fillTree(int select)
{
    m_tree->clear();
    // Created first, so that it is topLevelItem(0), the item preparePopup() compares with. It gets
    // no UserRole data here, and that absence is how nodeChanged() tells the root from a group.
    auto *root = new QTreeWidgetItem(m_tree, QStringList{QStringLiteral("所有类别")});
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirHomeIcon));
    myShowTree(m_tree, QStringLiteral("select parent_id,group_id,group_name from %1 order by parent_id,group_id")
                           .arg(m_description.table));
    m_tree->expandAll();
    QTreeWidgetItem *chosen = select ? nodeOf(select) : nullptr;
    m_tree->setCurrentItem(chosen ? chosen : root);
}

// Searches all nodes in tree order and returns null when none matches. The validity test keeps a
// node without an id from passing as group 0, since an invalid variant converts to 0.
QTreeWidgetItem *GroupTreeWindow::nodeOf(int groupId) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const QVariant id = (*it)->data(0, Qt::UserRole);
        if (id.isValid() && id.toInt() == groupId)
            return *it;
    }
    return nullptr;
}

// Gives 0 both for the root and for no selection. addClick() takes 0 as the top level, while
// changeClick() and deleteClick() take it as nothing to act on.
int GroupTreeWindow::selectedGroup() const
{
    QTreeWidgetItem *node = m_tree->currentItem();
    return node ? node->data(0, Qt::UserRole).toInt() : 0;
}

// The root, or no node, clears the filter, so groups of all levels are listed. Any other node
// limits the grid to its direct children: with group 5 chosen, only rows whose parent_id is 5
// remain, and a group without children leaves the grid empty.
void GroupTreeWindow::nodeChanged(QTreeWidgetItem *node)
{
    const QVariant id = node ? node->data(0, Qt::UserRole) : QVariant();
    if (!id.isValid()) {
        m_groups->clearFilter();
    } else {
        const int parent = id.toInt();
        // The id is captured by value because the data set keeps using the filter after this
        // method has returned.
        m_groups->setFilter(
            [parent](const SqlDataSet::Row &row) { return row.value(QStringLiteral("parent_id")).toInt() == parent; });
    }
    updateCount();
}

void GroupTreeWindow::updateCount()
{
    m_count->setText(QStringLiteral(" 【%1】，共 %2 条记录！").arg(m_description.countNoun).arg(m_groups->recordCount()));
}

QString GroupTreeWindow::countText() const
{
    return m_count->text();
}

void GroupTreeWindow::preparePopup()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    for (QAction *action : m_menu->actions()) {
        // Delete needs a real group, so it is disabled on the root as well as without a selection;
        // the other items need only a current node.
        if (action->objectName() == QLatin1String("N3"))
            action->setEnabled(node && node != m_tree->topLevelItem(0));
        else
            action->setEnabled(node != nullptr);
    }
}

// Closing and opening again reads the rows afresh. The tree is left as it is, so the handlers that
// write call fillTree() themselves first.
void GroupTreeWindow::refreshClick()
{
    m_groups->close();
    m_groups->open();
}

void GroupTreeWindow::addClick()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    if (!node)
        return;
    const int parent = selectedGroup();
    // The description hands over a raw pointer; the unique_ptr frees the dialog on every way out,
    // including cancel and a throwing store.
    std::unique_ptr<GroupEditDialog> dialog(m_description.createDialog());
    dialog->setHeading(QStringLiteral("新增【%1】信息").arg(m_description.countNoun));
    // The selected node is the only parent offered. With group 7 selected the list holds just 7
    // and its name; on the root it holds 0 with the text for no parent.
    dialog->setParents({{parent, parent ? node->text(0) : noParent}}, parent);
    if (dialog->exec() != QDialog::Accepted)
        return;
    GroupTreeStore store(Session::database(), m_description.table, m_description.memberTable);
    const int id = store.add(dialog->parentId(), dialog->name());
    // Selects the new group, so the grid is then filtered to that group's children.
    fillTree(id);
    refreshClick();
}

void GroupTreeWindow::changeClick()
{
    const int group = selectedGroup();
    if (!group)
        return;
    GroupTreeStore store(Session::database(), m_description.table, m_description.memberTable);
    // The top level is put in front by hand because parentCandidates() lists only stored groups.
    // Without it a group could not be moved back to the top.
    QList<std::pair<int, QString>> parents{{0, noParent}};
    parents += store.parentCandidates(group);
    // Read from the table: the grid shows only the chosen node's children, never the node itself.
    const int currentParent = store.parentOf(group);
    std::unique_ptr<GroupEditDialog> dialog(m_description.createDialog());
    dialog->setHeading(QStringLiteral("修改【%1】信息").arg(m_description.countNoun));
    dialog->setParents(parents, currentParent);
    dialog->setName(m_tree->currentItem()->text(0));
    if (dialog->exec() != QDialog::Accepted)
        return;
    // The store tests the parent again within its transaction, which covers a tree that was
    // changed elsewhere while the dialog stood open.
    store.change(group, dialog->parentId(), dialog->name());
    fillTree(group);
    refreshClick();
}

void GroupTreeWindow::deleteClick()
{
    const int group = selectedGroup();
    if (!group)
        return;
    GroupTreeStore store(Session::database(), m_description.table, m_description.memberTable);
    // Asked before the question, so that the user does not confirm a delete that is bound to be
    // refused. removeSubtree() repeats the check, since members may arrive while the question is
    // showing.
    if (store.hasMembers(group)) {
        MessageBox::error(this, m_description.membersFound);
        return;
    }
    if (!MessageBox::question(this, m_description.deleteQuestion))
        return;
    store.removeSubtree(group, m_description.membersFound);
    // The selected group no longer exists, so the selection returns to the root and the filter is
    // cleared.
    fillTree(0);
    refreshClick();
}
