/*
 * Changes the tree for drops, new folders and new titles. dropCommand() and moveItem() test for a
 * refusal before they touch the tree, then share placeAt(), so new and moved nodes land by the
 * same rule.
 */
#include "modules/admin/MenuTreeEdits.h"

#include "modules/admin/MenuTree.h"

#include <QTreeWidget>

bool MenuTreeEdits::acceptsDrop(const QTreeWidgetItem *target)
{
    // Compares the visible text, which for a command begins with its bracketed code, so only a
    // folder can match. A null target is refused too.
    return target && target->text(0).trimmed() != QLatin1String("-");
}

void MenuTreeEdits::placeAt(QTreeWidget *tree, QTreeWidgetItem *item, QTreeWidgetItem *target)
{
    if (MenuTree::isFolder(target)) {
        target->addChild(item);
        target->setExpanded(true);
        return;
    }
    // Inserting at the target's index pushes the target down: with the target at 2, the item takes
    // 2 and the target moves to 3.
    if (QTreeWidgetItem *parent = target->parent())
        parent->insertChild(parent->indexOfChild(target), item);
    else
        tree->insertTopLevelItem(tree->indexOfTopLevelItem(target), item);
}

QTreeWidgetItem *MenuTreeEdits::dropCommand(QTreeWidget *tree, int commandId, const QString &name,
                                            QTreeWidgetItem *target)
{
    if (!acceptsDrop(target) || commandId == 0)
        return nullptr;
    QTreeWidgetItem *item = MenuTree::newCommand(commandId, name);
    placeAt(tree, item, target);
    return item;
}

bool MenuTreeEdits::moveItem(QTreeWidget *tree, QTreeWidgetItem *item, QTreeWidgetItem *target)
{
    // contains() is also true for the node itself, so a drop onto itself is refused; otherwise the
    // target would leave the tree together with the item.
    if (!item || !acceptsDrop(target) || MenuTree::contains(item, target))
        return false;
    // A node loses its expanded state when it is taken out of the tree, so the state is put back
    // after placing.
    const bool wasExpanded = item->isExpanded();
    // Detached before placeAt() looks up the target's index, so the gap is already counted: moving
    // index 0 before index 3 lands it at 2.
    if (QTreeWidgetItem *parent = item->parent())
        parent->takeChild(parent->indexOfChild(item));
    else
        tree->takeTopLevelItem(tree->indexOfTopLevelItem(item));
    placeAt(tree, item, target);
    item->setExpanded(wasExpanded);
    return true;
}

QTreeWidgetItem *MenuTreeEdits::addFolder(QTreeWidget *tree, QTreeWidgetItem *selected, bool asChild)
{
    if (tree->topLevelItemCount() == 0) {
        QTreeWidgetItem *item = MenuTree::newFolder(QString());
        tree->addTopLevelItem(item);
        return item;
    }
    if (!selected || !MenuTree::isFolder(selected))
        return nullptr;
    QTreeWidgetItem *item = MenuTree::newFolder(QString());
    if (asChild) {
        selected->addChild(item);
        selected->setExpanded(true);
    } else if (QTreeWidgetItem *parent = selected->parent()) {
        parent->addChild(item);
    } else {
        tree->addTopLevelItem(item);
    }
    return item;
}

void MenuTreeEdits::retitle(QTreeWidgetItem *item, const QString &title)
{
    MenuTree::setTitle(item, title);
}
