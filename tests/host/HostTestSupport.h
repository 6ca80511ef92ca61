/*
 * Fills a test database with users, roles, commands, navigation systems, menus and grants by plain
 * inserts, and writes menu trees back as short strings that a test can compare. The insert helpers
 * share one route: values travel as named parameters through exec to Sql::exec. The caller picks
 * the ids and must use the same ones when rows refer to each other, as a menu row names its system
 * and command and a grant names its subject and target. Nothing here checks that the rows referred
 * to exist.
 */
#pragma once

#include "db/SqlStatement.h"
#include "host/NavMenu.h"

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>

// Rows the host tests put into a fresh database, written as the editor windows would write them.
namespace HostTest {

inline void exec(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {})
{
    Sql::exec(db, sql, params);
}

// The passwd text goes into the row exactly as given, without hashing, so a test that needs a hash
// must pass one in. Department 1 is fixed.
inline void addUser(const QSqlDatabase &db, const QString &code, const QString &name,
                    const QString &passwd = {}, int state = 0)
{
    exec(db,
         QStringLiteral("insert into zu_employe (emp_code, emp_name, passwd, depart_id, state)"
                        " values (:code, :name, :passwd, 1, :state)"),
         {{QStringLiteral("code"), code},
          {QStringLiteral("name"), name},
          {QStringLiteral("passwd"), passwd},
          {QStringLiteral("state"), state}});
}

// The state has no default here, unlike in the other helpers, so each caller decides whether the
// role is in use.
inline void addRole(const QSqlDatabase &db, int roleId, const QString &name, int state)
{
    exec(db, QStringLiteral("insert into zu_role (role_id, role_name, state) values (:id, :name, :state)"),
         {{QStringLiteral("id"), roleId}, {QStringLiteral("name"), name}, {QStringLiteral("state"), state}});
}

inline void addCommand(const QSqlDatabase &db, int commandId, const QString &name, const QString &fromClass,
                       int isModal = 0, int state = 0, int libId = 1)
{
    exec(db,
         QStringLiteral(
             "insert into zu_command (lib_id, command_id, command_name, from_class, from_params,"
             " is_modal, command_type, state) values (:lib, :id, :name, :class, '', :modal, 0, :state)"),
         {{QStringLiteral("lib"), libId},
          {QStringLiteral("id"), commandId},
          {QStringLiteral("name"), name},
          {QStringLiteral("class"), fromClass},
          {QStringLiteral("modal"), isModal},
          {QStringLiteral("state"), state}});
}

inline void addNav(const QSqlDatabase &db, int navId, const QString &name, int state = 0)
{
    exec(db,
         QStringLiteral("insert into zu_nav (nav_id, nav_name, nav_img, memo, state)"
                        " values (:id, :name, '', '', :state)"),
         {{QStringLiteral("id"), navId}, {QStringLiteral("name"), name}, {QStringLiteral("state"), state}});
}

// parentId is the menu_id of the folder the item hangs under, within the same navId. The row
// itself is written with state 0, so a test that wants an item out of use has to change it through
// the command or with its own statement.
inline void addMenu(const QSqlDatabase &db, int navId, int menuId, int parentId, const QString &name,
                    int commandId)
{
    exec(db,
         QStringLiteral("insert into zu_menu (nav_id, menu_id, parent_id, menu_name, command_id, state)"
                        " values (:nav, :menu, :parent, :name, :command, 0)"),
         {{QStringLiteral("nav"), navId},
          {QStringLiteral("menu"), menuId},
          {QStringLiteral("parent"), parentId},
          {QStringLiteral("name"), name},
          {QStringLiteral("command"), commandId}});
}

// A grant row: "emp_nav", "role_nav", "emp_menu", "role_menu", "emp_role" with (subject, id).
inline void grant(const QSqlDatabase &db, const QString &table, const QVariant &subject, int id)
{
    // A table name cannot be bound as a parameter, so the whole statement is looked up by key. The
    // key must be one of these five; another one yields an empty string, which would be passed on
    // as the SQL. The table is built once, on the first call.
    static const QHash<QString, QString> statements = {
        {QStringLiteral("emp_nav"),
         QStringLiteral("insert into zu_emp_nav (emp_code, nav_id) values (:s, :id)")},
        {QStringLiteral("role_nav"),
         QStringLiteral("insert into zu_role_nav (role_id, nav_id) values (:s, :id)")},
        {QStringLiteral("emp_menu"),
         QStringLiteral("insert into zu_emp_menu (emp_code, menu_id) values (:s, :id)")},
        {QStringLiteral("role_menu"),
         QStringLiteral("insert into zu_role_menu (role_id, menu_id) values (:s, :id)")},
        {QStringLiteral("emp_role"),
         QStringLiteral("insert into zu_emp_role (emp_code, role_id) values (:s, :id)")},
    };
    // The subject is a QVariant because the emp_ tables take an employee code as text while the
    // role_ tables take a numeric role id.
    exec(db, statements.value(table), {{QStringLiteral("s"), subject}, {QStringLiteral("id"), id}});
}

// The type of subject has to match toRole: a role id when it is true, an employee code when it is
// false.
inline void grantButton(const QSqlDatabase &db, const QVariant &subject, const QString &fromClass,
                        const QString &code, bool toRole = false)
{
    exec(db,
         toRole ? QStringLiteral("insert into zu_role_buttons (role_id, from_class, button_code)"
                                 " values (:s, :class, :code)")
                : QStringLiteral("insert into zu_emp_buttons (emp_code, from_class, button_code)"
                                 " values (:s, :class, :code)"),
         {{QStringLiteral("s"), subject},
          {QStringLiteral("class"), fromClass},
          {QStringLiteral("code"), code}});
}

// A menu as one line: "name" for an item, "name[child,child]" for a folder.
inline QString render(const QList<MenuNode> &nodes)
{
    // Recurses into folders and keeps the order of the nodes: a folder A with items B and C,
    // followed by an item D, gives "A[B,C],D". A folder without children still shows its brackets,
    // as "A[]".
    QStringList parts;
    for (const MenuNode &node : nodes)
        parts.append(node.isFolder()
                         ? node.name + QLatin1Char('[') + render(node.children) + QLatin1Char(']')
                         : node.name);
    return parts.join(QLatin1Char(','));
}

inline QString render(const QList<NavSystem> &systems)
{
    // Each system becomes its name, a colon and its menu from the overload above, as in "S1:A[B] |
    // S2:C". A system with an empty menu keeps its colon, so it stays visible in the comparison.
    QStringList parts;
    for (const NavSystem &system : systems)
        parts.append(system.name + QLatin1Char(':') + render(system.menu));
    return parts.join(QLatin1String(" | "));
}

} // namespace HostTest
