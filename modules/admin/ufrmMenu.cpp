/*
 * Edits the menu tree of one system entirely in a tree widget and writes it to the database only
 * on save. The current row of the library list decides which commands fill the drag source, and
 * these are dropped into the menu tree or arranged under folders made here. ShowTreeView has to
 * come first, because it sets the system number that the save and cancel buttons pass on. The
 * title field follows the current node but changes it only when applied.
 */
#include "modules/admin/ufrmMenu.h"

#include "common/MessageBox.h"
#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "modules/admin/MenuStore.h"
#include "modules/admin/MenuTree.h"
#include "modules/admin/MenuTreeEdits.h"
#include "modules/admin/MenuTreeView.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString librariesSql =
    QStringLiteral("select lib_id, lib_name from zu_lib where state = 0 order by lib_id");
const QString commandsSql = QStringLiteral("select command_id, command_name from zu_command where state = 0 "
                                           "and lib_id = :lib_id order by command_id");
const QString newTitle = QStringLiteral("<新>");

QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// The layout reparents the content to the new box, so a widget created with the form as its parent
// ends up owned by the box.
QWidget *titled(QWidget *parent, const QString &caption, QWidget *content)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption, box));
    layout->addWidget(content);
    return box;
}
} // namespace

TfrmMenu::TfrmMenu(QWidget *parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmMenu"));
    setWindowTitle(QStringLiteral("定义模块菜单"));
    resize(900, 600);

    m_libs = new SqlDataSet(this);
    m_libs->setObjectName(QStringLiteral("q_lib"));
    m_libGrid = new DataGrid(this);
    m_libGrid->setObjectName(QStringLiteral("gridLib"));
    m_libGrid->setDataSet(m_libs);
    m_libGrid->addColumn(QStringLiteral("lib_name"), QStringLiteral("系统类库"), 140);
    m_libGrid->setReadOnly(true);

    // This tree is a drag source only. The copy action leaves a dragged command in the list, so it
    // can be placed again.
    m_commands = new QTreeWidget(this);
    m_commands->setObjectName(QStringLiteral("TreeVCommand"));
    m_commands->setHeaderHidden(true);
    m_commands->setDragEnabled(true);
    m_commands->setDragDropMode(QAbstractItemView::DragOnly);
    m_commands->setDefaultDropAction(Qt::CopyAction);

    m_menu = new MenuTreeView(this);
    m_menu->setObjectName(QStringLiteral("TreeVMenu"));
    m_menu->setCommandTree(m_commands);

    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("Edit1"));
    m_title->setMaxLength(100);
    m_apply = button(this, QStringLiteral("SpeedButton1"), QStringLiteral("√"));
    m_revert = button(this, QStringLiteral("SpeedButton2"), QStringLiteral("×"));
    auto *group = new QGroupBox(QStringLiteral("新菜单项数据"), this);
    auto *groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(new QLabel(QStringLiteral("标题："), group));
    groupLayout->addWidget(m_title, 1);
    groupLayout->addWidget(m_apply);
    groupLayout->addWidget(m_revert);

    auto *newItem = button(this, QStringLiteral("btNewItem"), QStringLiteral("&N新菜单项"));
    auto *newSub = button(this, QStringLiteral("btNewSub"), QStringLiteral("&S新子菜单"));
    auto *remove = button(this, QStringLiteral("btDelete"), QStringLiteral("&D删除菜单"));
    auto *preview = button(this, QStringLiteral("btPreview"), QStringLiteral("&P菜单预演"));
    auto *save = button(this, QStringLiteral("btSave"), QStringLiteral("确认"));
    auto *cancel = button(this, QStringLiteral("btCancel"), QStringLiteral("取消"));
    auto *close = button(this, QStringLiteral("btClose"), QStringLiteral("退出"));

    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("MainMenu1"));
    // This entry has to stay at index 0 of the bar: MenuPreview removes whatever follows it.
    QAction *previewEntry = m_menuBar->addAction(QStringLiteral("预演菜单&Z"));

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_libGrid);
    splitter->addWidget(titled(this, QStringLiteral("系统功能"), m_commands));
    splitter->addWidget(titled(this, QStringLiteral("菜单内容"), m_menu));
    splitter->setStretchFactor(2, 1);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {newItem, newSub, remove, preview})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton *b : {save, cancel, close})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(splitter, 1);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setTitleButtons(false);

    // Both signals are needed: one reports a move to another row, the other a reloaded row set.
    // Reading the commands may throw, so it runs inside guard.
    connect(m_libs, &SqlDataSet::currentChanged, this, [this] { guard([this] { libraryChanged(); }); });
    connect(m_libs, &SqlDataSet::reset, this, [this] { guard([this] { libraryChanged(); }); });
    connect(m_menu, &QTreeWidget::currentItemChanged, this, [this] { nodeSelected(); });
    // textEdited fires for typing but not for setText, so filling the field from a newly selected
    // node does not bring up the two title buttons.
    connect(m_title, &QLineEdit::textEdited, this, &TfrmMenu::titleEdited);
    connect(m_apply, &QPushButton::clicked, this, &TfrmMenu::applyTitle);
    connect(m_revert, &QPushButton::clicked, this, &TfrmMenu::revertTitle);
    connect(newItem, &QPushButton::clicked, this, [this] { addFolder(false); });
    connect(newSub, &QPushButton::clicked, this, [this] { addFolder(true); });
    connect(remove, &QPushButton::clicked, this, &TfrmMenu::deleteNode);
    connect(preview, &QPushButton::clicked, this, &TfrmMenu::MenuPreview);
    connect(previewEntry, &QAction::triggered, this, &TfrmMenu::MenuPreview);
    // The lambda reads m_navId at the time of the click, so it follows the last ShowTreeView call.
    connect(save, &QPushButton::clicked, this, [this] { SaveMenu(m_navId); });
    // Cancelling reloads the stored menu, which drops every edit made since the last save.
    connect(cancel, &QPushButton::clicked, this, [this] { ShowTreeView(m_navId); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmMenu::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (!m_opened)
        openLibraries();
}

void TfrmMenu::openLibraries()
{
    // Set before the query runs, so a failing query is not repeated each time the window is shown
    // again.
    m_opened = true;
    myQuery(m_libs, librariesSql);
}

void TfrmMenu::libraryChanged()
{
    // Cleared before the checks, so a closed or empty library list leaves no commands of an
    // earlier library behind.
    m_commands->clear();
    if (!m_libs->isOpen() || m_libs->isEmpty())
        return;
    QSqlQuery query = Sql::exec(Session::database(), commandsSql,
                                {{QStringLiteral("lib_id"), m_libs->value(QStringLiteral("lib_id"))}});
    while (query.next()) {
        m_commands->addTopLevelItem(
            MenuTree::newCommand(Sql::value(query, 0).toInt(), Sql::value(query, 1).toString()));
    }
}

void TfrmMenu::ShowTreeView(int NavId)
{
    m_navId = NavId;
    guard([&] { MenuTree::load(m_menu, MenuStore(Session::database()).load(NavId), false); });
    // Called directly, so the title field matches the reloaded tree without relying on a change of
    // the current item.
    nodeSelected();
}

// The tree is flattened before the store is touched, and the ids coming back belong to the nodes
// in display order. On failure the method leaves before any node gets a new id, so the tree can be
// saved again as it is.
bool TfrmMenu::SaveMenu(int NavId)
{
    const QList<MenuStore::Item> items = MenuStore::itemsOf(m_menu);
    QList<int> ids;
    if (!guard([&] { ids = MenuStore(Session::database()).save(NavId, items); }))
        return false;
    // The nodes now carry the ids they were stored under, so the next save moves grants from there.
    const QList<QTreeWidgetItem *> nodes = MenuTree::displayOrder(m_menu);
    // Pairs by position: the first node shown takes ids[0], the second ids[1]. The loop ends at
    // the shorter list, so neither is read past its end.
    for (qsizetype i = 0; i < nodes.size() && i < ids.size(); ++i)
        MenuTree::setMenuId(nodes.at(i), ids.at(i));
    MessageBox::information(this, QStringLiteral("保存成功！"));
    return true;
}

// With nothing selected the node is null and goes to MenuTree::title as such, so that function has
// to accept null. revertTitle depends on this too.
void TfrmMenu::nodeSelected()
{
    QTreeWidgetItem *node = m_menu->currentItem();
    m_title->setText(MenuTree::title(node));
    setTitleButtons(false);
}

void TfrmMenu::titleEdited(const QString &text)
{
    QTreeWidgetItem *node = m_menu->currentItem();
    // The buttons show only while the text differs from the node. With the title "A", typing "AB"
    // shows them and going back to "A" hides them; without a node they stay hidden.
    setTitleButtons(node && text != MenuTree::title(node));
}

void TfrmMenu::applyTitle()
{
    if (QTreeWidgetItem *node = m_menu->currentItem()) {
        MenuTreeEdits::retitle(node, m_title->text());
        // Reads the title back from the node, so the field shows what was really stored there by
        // retitle.
        m_title->setText(MenuTree::title(node));
    }
    setTitleButtons(false);
}

void TfrmMenu::revertTitle()
{
    m_title->setText(MenuTree::title(m_menu->currentItem()));
    setTitleButtons(false);
}

void TfrmMenu::setTitleButtons(bool visible)
{
    m_apply->setVisible(visible);
    m_revert->setVisible(visible);
}

void TfrmMenu::addFolder(bool asChild)
{
    QTreeWidgetItem *added = MenuTreeEdits::addFolder(m_menu, m_menu->currentItem(), asChild);
    if (!added)
        return;
    // Selecting the new node runs nodeSelected, which overwrites the field and hides the buttons.
    // The two calls below therefore have to come after it; the buttons are shown by hand because
    // setText does not trigger titleEdited.
    m_menu->setCurrentItem(added);
    m_title->setText(newTitle);
    setTitleButtons(true);
}

void TfrmMenu::deleteNode()
{
    // Deleting an item takes it out of the tree together with its children, and deleting null does
    // nothing. The stored menu is unaffected until the next save.
    delete m_menu->currentItem();
    nodeSelected();
}

void TfrmMenu::MenuPreview()
{
    // This is a copy of the action list, so the indexes stay valid while entries are taken off the
    // bar. With three entries, 1 and 2 go and 0 stays.
    const QList<QAction *> entries = m_menuBar->actions();
    for (qsizetype i = 1; i < entries.size(); ++i) {
        m_menuBar->removeAction(entries.at(i));
        // A submenu owns the action that stands for it in the bar, so deleting the menu removes
        // both, along with its nested menus; a plain entry is deleted itself. Deletion is deferred
        // because this code may be running from a signal of the same menu bar.
        if (QMenu *sub = entries.at(i)->menu())
            sub->deleteLater();
        else
            entries.at(i)->deleteLater();
    }
    for (int i = 0; i < m_menu->topLevelItemCount(); ++i)
        addPreviewEntries(m_menu->topLevelItem(i), nullptr);
}

// Walks the tree depth first; a null menu means the top level, where entries go straight to the
// bar. A node without children becomes a plain entry, even if it is a folder, and one with
// children becomes a submenu. The entries have no handler, so choosing one does nothing.
void TfrmMenu::addPreviewEntries(QTreeWidgetItem *node, QMenu *into)
{
    const QString caption = MenuTree::title(node);
    if (node->childCount() == 0) {
        if (into)
            into->addAction(caption);
        else
            m_menuBar->addAction(caption);
        return;
    }
    QMenu *sub = into ? into->addMenu(caption) : m_menuBar->addMenu(caption);
    for (int i = 0; i < node->childCount(); ++i)
        addPreviewEntries(node->child(i), sub);
}
