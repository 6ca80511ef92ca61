#pragma once

#include "modules/admin/zupower_global.h"

#include <QTreeWidget>

// The menu tree of the menu editor as a drop target: a node dragged from the command tree or from
// this tree lands by MenuTreeEdits' rules (never between rows as Qt would place it), and the
// dragged node of this tree is moved, not copied or removed by the view.
class ZUPOWER_EXPORT MenuTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit MenuTreeView(QWidget *parent = nullptr);

    void setCommandTree(QTreeWidget *commands) { m_commands = commands; }
    // Drops the source tree's current node onto target; returns whether it landed.
    bool dropFrom(QTreeWidget *source, QTreeWidgetItem *target);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool acceptable(QObject *source, QTreeWidgetItem *target) const;

    QTreeWidget *m_commands = nullptr;
};
