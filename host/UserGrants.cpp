/*
 * Reads what a user may reach from the database on each call; the object holds only the connection
 * and the user, so changed grants count from the next call. systems() picks the systems and asks
 * menu() for the tree of each, and holdsCommand() searches those trees, so a command counts as
 * held only where the menu would show it. Buttons follow a separate path by window class. The
 * administrator skips the grant checks for systems, menus and commands, but buttonCodes() makes no
 * such exception and returns just the stored grants.
 */
#include "host/UserGrants.h"

#include "db/SqlStatement.h"

#include <QHash>

#include <functional>

namespace {

// The roles that grant anything: the user's roles that are not disabled.
const QString enabledRolesSql =
    QStringLiteral("select er.role_id from zu_emp_role er join zu_role r on r.role_id = er.role_id "
                   "where er.emp_code = :role_emp_code and coalesce(r.state, 0) = 0");

const QString allSystemsSql = QStringLiteral(
    "select nav_id, nav_name, nav_img from zu_nav where coalesce(state, 0) = 0 order by nav_id");
// A system counts when it is granted directly or through an enabled role. enabledRolesSql has to
// stand above this constant: constants in one file are initialised in the order they are written,
// and its text is pasted in here.
const QString grantedSystemsSql =
    QStringLiteral("select nav_id, nav_name, nav_img from zu_nav where coalesce(state, 0) = 0 and ("
                   " nav_id in (select nav_id from zu_emp_nav where emp_code = :emp_code)"
                   " or nav_id in (select nav_id from zu_role_nav where role_id in (%1))) order by nav_id")
        .arg(enabledRolesSql);

// Items of commands taken out of use are left out; an item whose command is missing stays, so
// that opening it says what is wrong.
const QString menuItemsSql = QStringLiteral(
    "select m.menu_id, m.parent_id, m.menu_name, m.command_id from zu_menu m"
    " left join zu_command c on c.command_id = m.command_id"
    " where m.nav_id = :nav_id and (coalesce(m.command_id, 0) = 0 or coalesce(c.state, 0) = 0)"
    " order by m.parent_id, m.menu_id");
const QString grantedMenuIdsSql =
    QStringLiteral("select menu_id from zu_emp_menu where emp_code = :emp_code"
                   " union select menu_id from zu_role_menu where role_id in (%1)")
        .arg(enabledRolesSql);

// The class name is bound under two placeholder names, one in each half of the union; "order by 1"
// sorts the joined result by button code.
const QString buttonCodesSql =
    QStringLiteral(
        "select button_code from zu_emp_buttons"
        " where emp_code = :emp_code and lower(from_class) = lower(:from_class)"
        " union select button_code from zu_role_buttons where role_id in (%1)"
        " and lower(from_class) = lower(:role_from_class) order by 1")
        .arg(enabledRolesSql);

const QString buttonsInUseSql =
    QStringLiteral("select button_code from zu_buttons where lower(from_class) = lower(:from_class)"
                   " and coalesce(state, 0) = 0 order by button_code");

// The user's code goes in twice because the role subquery has its own placeholder, role_emp_code.
QVariantMap userParams(const StaffUser &user)
{
    return {{QStringLiteral("emp_code"), user.code}, {QStringLiteral("role_emp_code"), user.code}};
}

struct MenuRow
{
    int menuId = 0;
    int parentId = 0;
    QString name;
    int commandId = 0;
};

} // namespace

UserGrants::UserGrants(const QSqlDatabase &db, const StaffUser &user)
    : m_db(db)
    , m_user(user)
{}

QList<NavSystem> UserGrants::systems() const
{
    QSqlQuery query = m_user.isAdministrator() ? Sql::exec(m_db, allSystemsSql)
                                               : Sql::exec(m_db, grantedSystemsSql, userParams(m_user));
    QList<NavSystem> result;
    while (query.next()) {
        NavSystem system;
        system.navId = Sql::value(query, 0).toInt();
        system.name = Sql::value(query, 1).toString();
        system.image = Sql::value(query, 2).toString();
        result.append(system);
    }
    // Menus are read after the system rows have all been taken. A system stays in the list even if
    // its menu comes out empty.
    for (NavSystem &system : result)
        system.menu = menu(system.navId);
    return result;
}

QList<MenuNode> UserGrants::menu(int navId) const
{
    QSqlQuery query = Sql::exec(m_db, menuItemsSql, {{QStringLiteral("nav_id"), navId}});
    QList<MenuRow> rows;
    QHash<int, int> indexOfMenu;
    while (query.next()) {
        MenuRow row{Sql::value(query, 0).toInt(), Sql::value(query, 1).toInt(),
                    Sql::value(query, 2).toString(), Sql::value(query, 3).toInt()};
        indexOfMenu.insert(row.menuId, int(rows.size()));
        rows.append(row);
    }
    // Children by parent, in menu id order; an item whose parent is missing (or itself) goes to the top.
    QHash<int, QList<int>> childrenOf;
    QList<int> top;
    for (int i = 0; i < rows.size(); ++i) {
        const MenuRow &row = rows.at(i);
        // A row whose parent the query left out, say for a command out of use, moves to the top as
        // well. Rows 5 and 6 that name each other as parent both land in childrenOf, so nothing at
        // the top leads to them and they do not show.
        if (row.parentId != 0 && row.parentId != row.menuId && indexOfMenu.contains(row.parentId))
            childrenOf[row.parentId].append(i);
        else
            top.append(i);
    }

    const bool everything = m_user.isAdministrator();
    const QSet<int> granted = everything ? QSet<int>() : grantedMenuIds();
    QSet<int> onPath; // a parent loop in hand-edited rows must not recurse for ever
    const std::function<bool(int, MenuNode *)> build = [&](int index, MenuNode *node) {
        const MenuRow &row = rows.at(index);
        // An ungranted folder hides its whole branch, even items below it that are granted
        // themselves.
        if ((!everything && !granted.contains(row.menuId)) || onPath.contains(row.menuId))
            return false;
        node->menuId = row.menuId;
        node->commandId = row.commandId;
        node->name = row.name;
        // An item with a command ends the branch: rows that name it as their parent are not shown.
        if (!node->isFolder())
            return true;
        onPath.insert(row.menuId);
        for (int child : childrenOf.value(row.menuId)) {
            MenuNode childNode;
            if (build(child, &childNode))
                node->children.append(childNode);
        }
        onPath.remove(row.menuId);
        // A folder left without children is dropped, for the administrator too. This works from
        // the bottom up: a folder holding only an empty folder becomes empty and goes as well.
        return !node->children.isEmpty();
    };

    QList<MenuNode> result;
    for (int index : std::as_const(top)) {
        MenuNode node;
        if (build(index, &node))
            result.append(node);
    }
    return result;
}

bool UserGrants::holdsCommand(int commandId) const
{
    if (m_user.isAdministrator())
        return true;
    const std::function<bool(const QList<MenuNode> &)> holds = [&](const QList<MenuNode> &nodes) {
        for (const MenuNode &node : nodes) {
            // Folders are searched but not compared, so command 0 is held by nobody except the
            // administrator.
            if (node.isFolder() ? holds(node.children) : node.commandId == commandId)
                return true;
        }
        return false;
    };
    for (const NavSystem &system : systems()) {
        if (holds(system.menu))
            return true;
    }
    return false;
}

QStringList UserGrants::buttonCodes(const QString &fromClass) const
{
    QVariantMap params = userParams(m_user);
    params.insert(QStringLiteral("from_class"), fromClass);
    params.insert(QStringLiteral("role_from_class"), fromClass);
    QSqlQuery query = Sql::exec(m_db, buttonCodesSql, params);
    QStringList codes;
    while (query.next())
        codes.append(Sql::value(query, 0).toString());
    return codes;
}

QStringList UserGrants::buttonsInUse(const QString &fromClass) const
{
    QSqlQuery query = Sql::exec(m_db, buttonsInUseSql, {{QStringLiteral("from_class"), fromClass}});
    QStringList codes;
    while (query.next())
        codes.append(Sql::value(query, 0).toString());
    return codes;
}

QSet<int> UserGrants::grantedMenuIds() const
{
    QSqlQuery query = Sql::exec(m_db, grantedMenuIdsSql, userParams(m_user));
    QSet<int> ids;
    while (query.next())
        ids.insert(Sql::value(query, 0).toInt());
    return ids;
}
