/*
 * Keeps the menu data on tree nodes and rebuilds a tree from stored rows. Kind, ids and title live
 * in the item data of column 0, and the visible text and icon are worked out again from them
 * whenever the title is set. load() first sorts the rows so that parents precede children, then
 * hangs each row by climbing from the node added just before it.
 */
#include "modules/admin/MenuTree.h"

#include "framework/ufrmBase.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

namespace {

// Reads the kind and the command id from the node, so both have to be set before the title is;
// newFolder() and newCommand() therefore call setTitle() last.
void showKind(QTreeWidgetItem *item)
{
    const bool folder = MenuTree::isFolder(item);
    item->setIcon(0, QApplication::style()->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
    const QString title = MenuTree::title(item);
    item->setText(0, folder ? title : MenuTree::commandText(MenuTree::commandId(item), title));
}

// The rows in the order of the framework's tree rule (each parent's children right behind it).
QList<MenuTree::Row> inTreeOrder(const QList<MenuTree::Row> &rows)
{
    // Each row's index travels through the sort as group_name, so that the full row, with its
    // command id and granted flag, can be fetched again afterwards.
    TTreeInfos infos;
    infos.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        infos.append({rows.at(i).parentId, rows.at(i).menuId, QString::number(i)});
    TfrmBase::myTreeInfo(infos);
    QList<MenuTree::Row> ordered;
    ordered.reserve(rows.size());
    for (const TTreeInfo &info : std::as_const(infos))
        ordered.append(rows.at(info.group_name.toInt()));
    return ordered;
}

void collect(QTreeWidgetItem *item, QList<QTreeWidgetItem *> &out)
{
    out.append(item);
    for (int i = 0; i < item->childCount(); ++i)
        collect(item->child(i), out);
}

} // namespace

QString MenuTree::commandText(int commandId, const QString &title)
{
    // Zeros pad the id to six digits, but a longer one is kept whole: 1234567 shows all seven. The
    // title is put in last, so a title containing "%1" is not taken for a placeholder.
    return QStringLiteral("[%1] %2").arg(commandId, 6, 10, QLatin1Char('0')).arg(title);
}

QTreeWidgetItem *MenuTree::newFolder(const QString &title)
{
    auto *item = new QTreeWidgetItem;
    item->setData(0, FolderRole, true);
    item->setData(0, CommandIdRole, 0);
    item->setData(0, MenuIdRole, 0);
    setTitle(item, title);
    return item;
}

QTreeWidgetItem *MenuTree::newCommand(int commandId, const QString &title)
{
    auto *item = new QTreeWidgetItem;
    item->setData(0, FolderRole, false);
    item->setData(0, CommandIdRole, commandId);
    item->setData(0, MenuIdRole, 0);
    setTitle(item, title);
    return item;
}

// The readers accept a null item and answer false, 0 or an empty title, so a caller may pass a
// missing selection; the setters need a real item.
bool MenuTree::isFolder(const QTreeWidgetItem *item)
{
    return item && item->data(0, FolderRole).toBool();
}

int MenuTree::commandId(const QTreeWidgetItem *item)
{
    return item ? item->data(0, CommandIdRole).toInt() : 0;
}

int MenuTree::menuId(const QTreeWidgetItem *item)
{
    return item ? item->data(0, MenuIdRole).toInt() : 0;
}

void MenuTree::setMenuId(QTreeWidgetItem *item, int menuId)
{
    item->setData(0, MenuIdRole, menuId);
}

QString MenuTree::title(const QTreeWidgetItem *item)
{
    return item ? item->data(0, TitleRole).toString() : QString();
}

void MenuTree::setTitle(QTreeWidgetItem *item, const QString &title)
{
    item->setData(0, TitleRole, title.trimmed());
    showKind(item);
}

void MenuTree::load(QTreeWidget *tree, const QList<Row> &rows, bool checkable)
{
    // Deletes the old nodes, so pointers to them kept elsewhere must not be used after a load.
    tree->clear();
    QTreeWidgetItem *previous = nullptr;
    for (const Row &row : inTreeOrder(rows)) {
        QTreeWidgetItem *parent = previous;
        // Climbs until a node has the row's parent id. If node 11 lies under node 10 and the next
        // row's parent is 10, the walk steps from 11 to 10 and stops. When it runs past the top,
        // parent is null and the row goes to the top level.
        while (parent && menuId(parent) != row.parentId)
            parent = parent->parent();
        // The kind is not stored by itself: a command id of 0 makes a folder, matching the 0 that
        // MenuStore::itemsOf() gives for folders.
        QTreeWidgetItem *item =
            row.commandId != 0 ? newCommand(row.commandId, row.name) : newFolder(row.name);
        setMenuId(item, row.menuId);
        if (checkable) {
            // A folder's state is set before it has children, so it sets none of theirs.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
            // A granted flag on a folder row is ignored; an empty folder therefore stays
            // unchecked.
            item->setCheckState(0, row.commandId != 0 && row.granted ? Qt::Checked : Qt::Unchecked);
        }
        if (parent)
            parent->addChild(item);
        else
            tree->addTopLevelItem(item);
        previous = item;
    }
    tree->expandAll();
    if (tree->topLevelItemCount() > 0)
        tree->setCurrentItem(tree->topLevelItem(0));
}

QList<QTreeWidgetItem *> MenuTree::displayOrder(const QTreeWidget *tree)
{
    QList<QTreeWidgetItem *> items;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        collect(tree->topLevelItem(i), items);
    return items;
}

bool MenuTree::isChecked(const QTreeWidgetItem *item)
{
    // Partly checked counts as well, so a folder is included as soon as something below it is
    // ticked.
    return item->checkState(0) != Qt::Unchecked;
}

bool MenuTree::contains(const QTreeWidgetItem *item, const QTreeWidgetItem *other)
{
    // Climbing from other to its root costs only its depth, not a search of item's subtree. A null
    // other gives false.
    for (const QTreeWidgetItem *node = other; node; node = node->parent()) {
        if (node == item)
            return true;
    }
    return false;
}
