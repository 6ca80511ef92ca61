/*
 * Reads a system's menu, flattens an edited tree into a list of items and rewrites the menu from
 * that list. The items carry their old ids, and save() uses these to map each old id to its new
 * one and so carry the grants across. The order inside save() matters: whatever the deletes
 * destroy has to be read before them, and the reach check compares counts taken before and after
 * the rewrite.
 */
#include "modules/admin/MenuStore.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "modules/admin/NavReach.h"

#include <QHash>
#include <QTreeWidget>

#include <limits>

namespace {

const QString loadSql =
    QStringLiteral("select parent_id, menu_id, command_id, menu_name from zu_menu where nav_id = :nav_id"
                   " order by parent_id, menu_id");
const QString storedIdsSql = QStringLiteral("select menu_id from zu_menu where nav_id = :nav_id");
// Grants of the system's items, and stale ones left in its id range by older versions.
const QString ownGrants =
    QStringLiteral(" where menu_id in (select menu_id from zu_menu where nav_id = :nav_id)"
                   " or (menu_id >= :first_id and menu_id <= :last_id)");
// These four statements append ownGrants while the file's statics are initialised from top to
// bottom, so ownGrants has to stay above them.
const QString empGrantsSql = QStringLiteral("select emp_code, menu_id from zu_emp_menu") + ownGrants;
const QString roleGrantsSql = QStringLiteral("select role_id, menu_id from zu_role_menu") + ownGrants;
const QString deleteEmpGrantsSql = QStringLiteral("delete from zu_emp_menu") + ownGrants;
const QString deleteRoleGrantsSql = QStringLiteral("delete from zu_role_menu") + ownGrants;
const QString deleteMenuSql = QStringLiteral("delete from zu_menu where nav_id = :nav_id");
const QString insertMenuSql =
    QStringLiteral("insert into zu_menu (nav_id, menu_id, parent_id, menu_name, command_id, state)"
                   " values (:nav_id, :menu_id, :parent_id, :menu_name, :command_id, 0)");
const QString insertEmpGrantSql =
    QStringLiteral("insert into zu_emp_menu (emp_code, menu_id) values (:subject, :menu_id)");
const QString insertRoleGrantSql =
    QStringLiteral("insert into zu_role_menu (role_id, menu_id) values (:subject, :menu_id)");

// One grant held in memory between the delete and the insert. The subject is an emp_code or a
// role_id; as a QVariant, one type serves both tables.
struct Grant
{
    QVariant subject;
    int menuId;
};

// Relies on the column order that both grant queries share: subject first, menu id second.
QList<Grant> readGrants(const QSqlDatabase &db, const QString &sql, const QVariantMap &params)
{
    QSqlQuery query = Sql::exec(db, sql, params);
    QList<Grant> grants;
    while (query.next())
        grants.append({Sql::value(query, 0), Sql::value(query, 1).toInt()});
    return grants;
}

// Both insert statements call their first parameter :subject, which lets this one loop write
// either table.
void moveGrants(const QSqlDatabase &db, const QList<Grant> &grants, const QHash<int, int> &newIdOf,
                const QString &insertSql)
{
    SqlStatement insert(db, insertSql);
    for (const Grant &grant : grants) {
        const auto it = newIdOf.constFind(grant.menuId);
        // An id without an entry belonged to a removed item or was a stale grant; skipping it lets
        // the earlier delete stand.
        if (it == newIdOf.cend())
            continue;
        insert.exec({{QStringLiteral("subject"), grant.subject}, {QStringLiteral("menu_id"), it.value()}});
    }
}

// Appends a node ahead of its children, so a parent's index is smaller than those of its
// descendants; save() depends on this. A folder holding one command, followed by a second command
// at the top, gives the parents -1, 0 and -1.
void collect(const QTreeWidgetItem *node, int parent, QList<MenuStore::Item> &items)
{
    // Taken before the append, when the list's size equals the index this node is about to get.
    const int index = int(items.size());
    items.append({MenuTree::menuId(node), parent, MenuTree::isFolder(node) ? 0 : MenuTree::commandId(node),
                  MenuTree::title(node)});
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), index, items);
}

} // namespace

MenuStore::MenuStore(const QSqlDatabase &db)
    : m_db(db)
{}

QList<MenuTree::Row> MenuStore::load(int navId) const
{
    QSqlQuery query = Sql::exec(m_db, loadSql, {{QStringLiteral("nav_id"), navId}});
    QList<MenuTree::Row> rows;
    while (query.next()) {
        // Columns are taken by their position in loadSql; granted stays false because no grants
        // are read here.
        rows.append({Sql::value(query, 0).toInt(), Sql::value(query, 1).toInt(), Sql::value(query, 2).toInt(),
                     Sql::value(query, 3).toString(), false});
    }
    return rows;
}

bool MenuStore::validNavId(qint64 navId)
{
    // The product is computed in 64 bits, so an int-sized navId cannot overflow it. 2147482 gives
    // the last id 2147482999, which fits below 2147483647; 2147483 gives 2147483999 and is
    // refused.
    return navId > 0 && navId * 1000 + (maxItems - 1) <= std::numeric_limits<int>::max();
}

QList<MenuStore::Item> MenuStore::itemsOf(const QTreeWidget *tree)
{
    QList<Item> items;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        collect(tree->topLevelItem(i), -1, items);
    return items;
}

QList<int> MenuStore::save(int navId, const QList<Item> &items) const
{
    if (!validNavId(navId))
        throw AppError(badNavId);
    // The limit keeps the ids inside the system's own block: an item at index 1000 would get the
    // first id of the next system.
    if (items.size() > maxItems)
        throw AppError(tooManyItems);

    // An int is wide enough after the check above. For navId 12 the range is 12000 to 12999,
    // however few items are saved.
    const int firstId = navId * 1000;
    const QVariantMap range = {{QStringLiteral("nav_id"), navId},
                               {QStringLiteral("first_id"), firstId},
                               {QStringLiteral("last_id"), firstId + maxItems - 1}};
    QList<int> newIds;
    DbTransaction transaction(m_db);
    // Counted before the deletes, after which this system's items would be missing from the
    // result.
    const int reachBefore = NavReach::itemsOpeningNav(m_db);

    // The ids the system holds now. An item whose old id is not among them takes over no grants.
    QSet<int> stored;
    QSqlQuery storedQuery = Sql::exec(m_db, storedIdsSql, {{QStringLiteral("nav_id"), navId}});
    while (storedQuery.next())
        stored.insert(Sql::value(storedQuery, 0).toInt());

    // Old and new ids overlap: every grant of the system is read, deleted, and written again under
    // its item's new id, so that a swap never meets the key it is moving to.
    const QList<Grant> empGrants = readGrants(m_db, empGrantsSql, range);
    const QList<Grant> roleGrants = readGrants(m_db, roleGrantsSql, range);
    // Grants go before the menu rows, because their where clause looks the ids up in zu_menu.
    Sql::exec(m_db, deleteEmpGrantsSql, range);
    Sql::exec(m_db, deleteRoleGrantsSql, range);
    Sql::exec(m_db, deleteMenuSql, {{QStringLiteral("nav_id"), navId}});

    QHash<int, int> newIdOf;
    SqlStatement insert(m_db, insertMenuSql);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item &item = items.at(i);
        const int id = firstId + int(i);
        // The parent's new id is already in newIds, as parents come first. An index of -1, or one
        // not smaller than i, gives 0, the top level. With navId 12, item 3 under item 1 gets the
        // id 12003 and the parent 12001.
        const int parentId = item.parent >= 0 && item.parent < i ? newIds.at(item.parent) : 0;
        insert.exec({{QStringLiteral("nav_id"), navId},
                     {QStringLiteral("menu_id"), id},
                     {QStringLiteral("parent_id"), parentId},
                     {QStringLiteral("menu_name"), item.name},
                     {QStringLiteral("command_id"), item.commandId}});
        // Should two items carry the same old id, the later one replaces the earlier in the map
        // and takes the grants.
        if (item.oldMenuId != 0 && stored.contains(item.oldMenuId))
            newIdOf.insert(item.oldMenuId, id);
        newIds.append(id);
    }
    moveGrants(m_db, empGrants, newIdOf, insertEmpGrantSql);
    moveGrants(m_db, roleGrants, newIdOf, insertRoleGrantSql);
    // Counts the rewritten rows but stands before commit(), so a throw here still keeps the change
    // from being committed.
    NavReach::check(m_db, reachBefore);
    transaction.commit();
    return newIds;
}
