/*
 * Takes over drag and drop from Qt's item views. Entering is judged by the source alone, each move
 * tests the node under the pointer, and the drop goes through dropFrom(), which repeats the test
 * and leaves the change to MenuTreeEdits. The dragged node is taken to be the source tree's
 * current item; the mime data is not read.
 */
#include "modules/admin/MenuTreeView.h"

#include "modules/admin/MenuTree.h"
#include "modules/admin/MenuTreeEdits.h"

#include <QDropEvent>

MenuTreeView::MenuTreeView(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    // Qt's indicator also marks gaps between rows, which would mislead here, where only the node
    // under the pointer counts.
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

bool MenuTreeView::acceptable(QObject *source, QTreeWidgetItem *target) const
{
    const auto *tree = qobject_cast<QTreeWidget *>(source);
    // While m_commands is null, this tree is the only source accepted.
    if (!tree || (tree != this && tree != m_commands) || !tree->currentItem())
        return false;
    if (!MenuTreeEdits::acceptsDrop(target))
        return false;
    // Only a move within this tree can hit the dragged node's own subtree; a command tree node is
    // copied, so the test does not apply.
    return tree != this || !MenuTree::contains(tree->currentItem(), target);
}

void MenuTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    // No target is tested yet: a drag may enter over a node that refuses it and still go on to one
    // that accepts.
    if (event->source() == this || (m_commands && event->source() == m_commands))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MenuTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptable(event->source(), itemAt(event->position().toPoint()))) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void MenuTreeView::dropEvent(QDropEvent *event)
{
    auto *source = qobject_cast<QTreeWidget *>(event->source());
    if (dropFrom(source, itemAt(event->position().toPoint()))) {
        // Copy, so that the dragging view removes nothing itself: the move is done.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

bool MenuTreeView::dropFrom(QTreeWidget *source, QTreeWidgetItem *target)
{
    // Also covers a null source, which dropEvent() passes when the drag did not come from a tree
    // widget.
    if (!acceptable(source, target))
        return false;
    QTreeWidgetItem *dragged = source->currentItem();
    if (source == this) {
        if (!MenuTreeEdits::moveItem(this, dragged, target))
            return false;
        setCurrentItem(dragged);
        return true;
    }
    // Nodes of the command tree must hold their id and title under MenuTree's roles; one whose
    // command id is 0 is refused by dropCommand().
    QTreeWidgetItem *added =
        MenuTreeEdits::dropCommand(this, MenuTree::commandId(dragged), MenuTree::title(dragged), target);
    if (added)
        setCurrentItem(added);
    return added != nullptr;
}
