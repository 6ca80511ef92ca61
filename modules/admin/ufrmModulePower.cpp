/*
 * Lists the buttons of the module windows as a two-level tree, with windows on top and their
 * buttons below, and stores the checked buttons as grants of a user or a role. The ShowTree
 * variants set the subject that picks the query; saving passes through saveTree of the base class
 * to writeTree. Window class and button code travel in item data, since the visible texts are only
 * names.
 */
#include "modules/admin/ufrmModulePower.h"

#include "db/SqlStatement.h"
#include "framework/Session.h"
#include "modules/admin/GrantTable.h"

#include <QTreeWidget>

namespace {
// The subject's condition sits in the join, so buttons without a grant still come back, with null
// in the last column. A null state counts as 0. Sorting by from_class is essential, because
// ShowTree groups consecutive rows.
const QString empTreeSql =
    QStringLiteral("select b.from_class, b.from_name, b.button_code, b.button_name, g.emp_code as granted"
                   " from zu_buttons b left join zu_emp_buttons g on g.from_class = b.from_class"
                   " and g.button_code = b.button_code and g.emp_code = :subject"
                   " where coalesce(b.state, 0) = 0 order by b.from_class, b.button_code");
const QString roleTreeSql =
    QStringLiteral("select b.from_class, b.from_name, b.button_code, b.button_name, g.role_id as granted"
                   " from zu_buttons b left join zu_role_buttons g on g.from_class = b.from_class"
                   " and g.button_code = b.button_code and g.role_id = :subject"
                   " where coalesce(b.state, 0) = 0 order by b.from_class, b.button_code");
} // namespace

TfrmModulePower::TfrmModulePower(QWidget *parent)
    : GrantTreeDialog(QStringLiteral("设置模块权限"), parent)
{
    setObjectName(QStringLiteral("frmModulePower"));
}

void TfrmModulePower::ShowTreeEmp(const QString &EmpCode)
{
    m_forRole = false;
    m_subject = EmpCode;
    ShowTree();
}

void TfrmModulePower::ShowTreeRole(int RoleId)
{
    m_forRole = true;
    m_subject = RoleId;
    ShowTree();
}

void TfrmModulePower::ShowTree()
{
    QTreeWidget *view = tree();
    view->clear();
    guard([&] {
        QSqlQuery query = Sql::exec(Session::database(), m_forRole ? roleTreeSql : empTreeSql,
                                    {{QStringLiteral("subject"), m_subject}});
        QTreeWidgetItem *top = nullptr;
        while (query.next()) {
            const QString fromClass = Sql::value(query, 0).toString();
            // A new top node starts whenever the class changes: rows of classes A, A, B give two
            // nodes, with two buttons and one. The caption comes from the first row of the class.
            if (!top || top->data(0, ClassRole).toString() != fromClass) {
                top = new QTreeWidgetItem(view, {Sql::value(query, 1).toString()});
                top->setData(0, ClassRole, fromClass);
                // With auto-tristate the window's box reflects its buttons, and clicking it sets
                // them all.
                top->setFlags(top->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
                // Done while the node has no children, since setting an auto-tristate parent would
                // also overwrite their states.
                top->setCheckState(0, Qt::Unchecked);
            }
            auto *button = new QTreeWidgetItem(top, {Sql::value(query, 3).toString()});
            button->setData(0, ButtonRole, Sql::value(query, 2));
            button->setFlags(button->flags() | Qt::ItemIsUserCheckable);
            button->setCheckState(0, Sql::value(query, 4).isNull() ? Qt::Unchecked : Qt::Checked);
        }
    });
    view->expandAll();
    if (view->topLevelItemCount() > 0)
        view->setCurrentItem(view->topLevelItem(0));
}

bool TfrmModulePower::mySaveTreeEmp(const QString &EmpCode)
{
    return saveTree(false, EmpCode);
}

bool TfrmModulePower::mySaveTreeRole(int RoleId)
{
    return saveTree(true, RoleId);
}

void TfrmModulePower::writeTree(bool forRole, const QVariant &subject)
{
    QList<GrantTable::Item> items;
    QTreeWidget *view = tree();
    // Only the buttons become items; the state of a window node is derived from them and is not
    // stored.
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *top = view->topLevelItem(i);
        const QString fromClass = top->data(0, ClassRole).toString();
        for (int j = 0; j < top->childCount(); ++j) {
            const QTreeWidgetItem *button = top->child(j);
            // The key parts are window class, then button code: class A with buttons 1 and 2 gives
            // {A, 1} and {A, 2}. Unchecked buttons are listed too, with false.
            items.append({{fromClass, button->data(0, ButtonRole)}, button->checkState(0) != Qt::Unchecked});
        }
    }
    (forRole ? GrantTable::roleButtons() : GrantTable::empButtons())
        .save(Session::database(), subject, items);
}
