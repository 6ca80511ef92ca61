#pragma once

#include "modules/admin/zupower_global.h"

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// The edits the menu editor makes to its tree. Drops land by the target's kind alone: onto a
// folder as its last child, onto a command item right before it, at the same level; nothing lands
// on a "-" node, and no node moves into its own subtree.
class ZUPOWER_EXPORT MenuTreeEdits
{
public:
    static bool acceptsDrop(const QTreeWidgetItem *target);

    // A new command item for a command dropped onto target; nullptr when refused.
    static QTreeWidgetItem *dropCommand(QTreeWidget *tree, int commandId, const QString &name,
                                        QTreeWidgetItem *target);
    // Moves item (with its subtree) as a drop onto target; false when refused.
    static bool moveItem(QTreeWidget *tree, QTreeWidgetItem *item, QTreeWidgetItem *target);

    // "新菜单项" (asChild false) and "新子菜单" (true): on an empty tree a top folder with an empty
    // title; next to or under a selected folder a new folder; nothing for a command item or no
    // selection in a non-empty tree. Returns the new folder.
    static QTreeWidgetItem *addFolder(QTreeWidget *tree, QTreeWidgetItem *selected, bool asChild);

    // A folder takes the trimmed title; a command item keeps its code in front of it.
    static void retitle(QTreeWidgetItem *item, const QString &title);

private:
    static void placeAt(QTreeWidget *tree, QTreeWidgetItem *item, QTreeWidgetItem *target);
};
