#pragma once

#include "modules/admin/MenuTree.h"
#include "modules/admin/zupower_global.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// Reads and writes the menu of one system. Item ids are numbered in display order from
// nav_id * 1000; the user and role grants of an item follow it to its new id, and those of items
// no longer in the menu go, all in the one transaction of the save.
class ZUPOWER_EXPORT MenuStore
{
public:
    static constexpr int maxItems = 1000;
    static inline const QString tooManyItems = QStringLiteral("一个系统最多只能有1000个菜单项！");
    static inline const QString badNavId = QStringLiteral("系统编码必须是1到2147482之间的整数！");

    // One item in display order; parent is the index of its parent item (-1 at the top).
    struct Item
    {
        int oldMenuId = 0; // the id it was read with; 0 for a new item
        int parent = -1;
        int commandId = 0;
        QString name;
    };

    explicit MenuStore(const QSqlDatabase &db);

    // The system's items ordered by parent_id, menu_id.
    QList<MenuTree::Row> load(int navId) const;
    // Writes the menu; returns the new ids in item order. Throws AppError and writes nothing when
    // the id or the size is refused, a statement fails, or the systems window would become
    // unreachable.
    QList<int> save(int navId, const QList<Item> &items) const;

    // Whether item ids nav_id * 1000 ... + 999 fit the id column.
    static bool validNavId(qint64 navId);
    // The items of a tree in display order.
    static QList<Item> itemsOf(const QTreeWidget *tree);

private:
    QSqlDatabase m_db;
};
