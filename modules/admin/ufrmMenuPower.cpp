/*
 * Shows the menu of one system as a checkable tree and stores the checked items as grants of a
 * user or a role. The ShowTree variants note the kind of subject and its key, which select the
 * query and are bound to it. Saving goes through saveTree of the base class, with writeTree here
 * turning the tree into a list of grants.
 */
#include "modules/admin/ufrmMenuPower.h"

#include "db/SqlStatement.h"
#include "framework/Session.h"
#include "modules/admin/GrantTable.h"
#include "modules/admin/MenuTree.h"

#include <QTreeWidget>

namespace {
// Every item of the system comes back once: the subject's condition is part of the join.
const QString empTreeSql = QStringLiteral(
    "select m.parent_id, m.menu_id, m.command_id, m.menu_name, g.emp_code as granted"
    " from zu_menu m left join zu_emp_menu g on g.menu_id = m.menu_id and g.emp_code = :subject"
    " where m.nav_id = :nav_id order by m.parent_id, m.menu_id");
const QString roleTreeSql = QStringLiteral(
    "select m.parent_id, m.menu_id, m.command_id, m.menu_name, g.role_id as granted"
    " from zu_menu m left join zu_role_menu g on g.menu_id = m.menu_id and g.role_id = :subject"
    " where m.nav_id = :nav_id order by m.parent_id, m.menu_id");
} // namespace

TfrmMenuPower::TfrmMenuPower(QWidget *parent)
    : GrantTreeDialog(QStringLiteral("设置菜单权限"), parent)
{
    setObjectName(QStringLiteral("frmMenuPower"));
}

void TfrmMenuPower::ShowTreeEmp(int NavId, const QString &EmpCode)
{
    m_forRole = false;
    m_subject = EmpCode;
    ShowTree(NavId);
}

void TfrmMenuPower::ShowTreeRole(int NavId, int RoleId)
{
    m_forRole = true;
    m_subject = RoleId;
    ShowTree(NavId);
}

void TfrmMenuPower::ShowTree(int NavId)
{
    // Declared outside the guard, so the tree is reloaded even when the query fails and does not
    // keep showing the grants of the previous subject.
    QList<MenuTree::Row> rows;
    guard([&] {
        QSqlQuery query =
            Sql::exec(Session::database(), m_forRole ? roleTreeSql : empTreeSql,
                      {{QStringLiteral("subject"), m_subject}, {QStringLiteral("nav_id"), NavId}});
        while (query.next()) {
            rows.append({Sql::value(query, 0).toInt(), Sql::value(query, 1).toInt(),
                         Sql::value(query, 2).toInt(), Sql::value(query, 3).toString(),
                         !Sql::value(query, 4).isNull()});
        }
    });
    MenuTree::load(tree(), rows, true);
}

bool TfrmMenuPower::mySaveTreeEmp(const QString &EmpCode)
{
    return saveTree(false, EmpCode);
}

bool TfrmMenuPower::mySaveTreeRole(int RoleId)
{
    return saveTree(true, RoleId);
}

void TfrmMenuPower::writeTree(bool forRole, const QVariant &subject)
{
    QList<GrantTable::Item> items;
    // Unchecked nodes are passed as well as checked ones, so the grant table is told about
    // withdrawn grants too. The key has a single part, the menu id.
    for (const QTreeWidgetItem *node : MenuTree::displayOrder(tree()))
        items.append({{MenuTree::menuId(node)}, MenuTree::isChecked(node)});
    (forRole ? GrantTable::roleMenu() : GrantTable::empMenu()).save(Session::database(), subject, items);
}
