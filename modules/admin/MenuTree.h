#pragma once

#include "modules/admin/zupower_global.h"

#include <QList>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// The menu tree of one system as the menu editor and the menu-grant dialog show it. A node keeps
// its kind, command id, title and stored menu id in its data; its text is derived from them: a
// command item reads "[000123] title", a folder its title alone (so a folder titled "a]b" stays a
// folder named "a]b").
class ZUPOWER_EXPORT MenuTree
{
public:
    enum Role { MenuIdRole = 0x0100, FolderRole, CommandIdRole, TitleRole };

    // One stored item; granted is read only by the grant dialog.
    struct Row
    {
        int parentId = 0;
        int menuId = 0;
        int commandId = 0;
        QString name;
        bool granted = false;
    };

    static QString commandText(int commandId, const QString &title);

    static QTreeWidgetItem *newFolder(const QString &title);
    static QTreeWidgetItem *newCommand(int commandId, const QString &title);

    static bool isFolder(const QTreeWidgetItem *item);
    static int commandId(const QTreeWidgetItem *item);
    // The id the item was read with, 0 for an item added since.
    static int menuId(const QTreeWidgetItem *item);
    static void setMenuId(QTreeWidgetItem *item, int menuId);
    static QString title(const QTreeWidgetItem *item);
    // Sets the title (trimmed) and the text that shows it.
    static void setTitle(QTreeWidgetItem *item, const QString &title);

    // Replaces the tree's content by the rows: each parent ahead of its children (the framework's
    // tree rule), each row under the nearest node on the path of the node added before it whose
    // menu id is the row's parent_id, at the top when there is none. With checkable, every node
    // has a tri-state check box: items are checked when granted, a folder shows what its items say.
    // Expands everything and makes the first node current.
    static void load(QTreeWidget *tree, const QList<Row> &rows, bool checkable);

    // Every node in display order: depth first, each folder before its contents.
    static QList<QTreeWidgetItem *> displayOrder(const QTreeWidget *tree);
    // Checked or partly checked.
    static bool isChecked(const QTreeWidgetItem *item);
    // Whether item is ancestor or equal to other.
    static bool contains(const QTreeWidgetItem *item, const QTreeWidgetItem *other);
};
