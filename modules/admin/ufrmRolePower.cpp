/*
 * Edits the role list in a cached dataset and shows the systems granted to the current role as
 * ticks. Moving to another role reloads its stored ticks through roleChanged(). save() writes the
 * list and the ticks together: it numbers new roles first, then stores the ticks of the current
 * role only. deleteRole() writes at once in a transaction of its own. checkGrantable() refuses
 * while anything is unsaved, since the menu and module windows work on a stored role id.
 */
#include "modules/admin/ufrmRolePower.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/FieldCheckBox.h"
#include "framework/editors/FieldLineEdit.h"
#include "modules/admin/GrantCheckList.h"
#include "modules/admin/GrantTable.h"
#include "modules/admin/ufrmMenuPower.h"
#include "modules/admin/ufrmModulePower.h"

#include <QCheckBox>
#include <QFormLayout>

namespace {
const QString selectSql = QStringLiteral("select role_id, role_name, state from zu_role order by role_id");
const QString insertSql =
    QStringLiteral("insert into zu_role (role_id, role_name, state) values (:role_id, :role_name, :state)");
// role_id is itself in the set list, so the row is looked up by its former id in :OLD_role_id.
const QString modifySql = QStringLiteral("update zu_role set role_id = :role_id, role_name = :role_name, "
                                         "state = :state where role_id = :OLD_role_id");
// A role goes with its grants and memberships, so that no later role inherits them.
const QStringList deleteSql = {
    QStringLiteral("delete from zu_role_nav where role_id = :role_id"),
    QStringLiteral("delete from zu_role_menu where role_id = :role_id"),
    QStringLiteral("delete from zu_role_buttons where role_id = :role_id"),
    QStringLiteral("delete from zu_emp_role where role_id = :role_id"),
    QStringLiteral("delete from zu_role where role_id = :role_id"),
};
// An empty table gives 0 + 1 = 1; with 5 as the highest id the result is 6.
const QString nextIdSql = QStringLiteral("select coalesce(max(role_id), 0) + 1 from zu_role");
const QString saveFirst = QStringLiteral("请先保存角色！");
} // namespace

TfrmRolePower::TfrmRolePower(QWidget *parent)
    : GrantWindow(QStringLiteral("q_role"), QStringLiteral("gridRole"),
                  {{"role_id", "代码", 60}, {"role_name", "角色名称", 160}}, parent)
{
    setObjectName(QStringLiteral("frmRolePower"));
    setWindowTitle(QStringLiteral("角色权限"));
    resize(760, 480);
    roles()->setUpdateSql({modifySql}, {insertSql}, deleteSql);

    // The id of a new role is taken when it is saved.
    auto *id = new FieldLineEdit(this);
    id->setObjectName(QStringLiteral("edRoleId"));
    id->setDataSource(roles(), QStringLiteral("role_id"));
    id->setEnabled(false);
    auto *name = new FieldLineEdit(this);
    name->setObjectName(QStringLiteral("edRoleName"));
    name->setMaxLength(50);
    name->setDataSource(roles(), QStringLiteral("role_name"));
    auto *disabled = new FieldCheckBox(this);
    disabled->setText(QStringLiteral("禁用"));
    disabled->setObjectName(QStringLiteral("chkState"));
    disabled->setDataSource(roles(), QStringLiteral("state"));
    disabled->setValues(1, 0);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("人员代码："), id);
    form->addRow(QStringLiteral("人员名称："), name);
    form->addRow(QString(), disabled);
    form->addRow(QStringLiteral("系统："), createSystems());
    layOut({{"m_LBAdd", "添加", [this] { addRole(); }},
            {"m_LBDel", "删除", [this] { deleteRole(); }},
            {"m_LBSave", "保存", [this] { save(); }},
            {"m_LBMenuPower", "菜单权限", [this] { openMenuPower(); }},
            {"m_LBModulePower", "模块权限", [this] { openModulePower(); }},
            {"m_LBClose", "退出", [this] { close(); }}},
           form);

    // A move to another row and a reload of the list both have to refresh the ticks.
    connect(roles(), &SqlDataSet::currentChanged, this, &TfrmRolePower::roleChanged);
    connect(roles(), &SqlDataSet::reset, this, &TfrmRolePower::roleChanged);
}

QString TfrmRolePower::listSql() const
{
    return selectSql;
}

// Null when the list is closed, has no current row, or stands on a new role, whose role_id stays
// unset until save().
QVariant TfrmRolePower::currentRoleId() const
{
    if (!roles()->isOpen() || roles()->currentRow() < 0)
        return {};
    return roles()->value(QStringLiteral("role_id"));
}

void TfrmRolePower::roleChanged()
{
    if (m_saving)
        return;
    const QVariant id = currentRoleId();
    if (id.isNull())
        systems()->untickAll();
    else
        guard([&] { systems()->showGrants(Session::database(), GrantTable::roleNav(), id); });
}

void TfrmRolePower::addRole()
{
    if (!roles()->isOpen())
        return;
    // The new row goes after the last one. Its role_id is left empty, which is how currentRoleId()
    // tells an unsaved role.
    roles()->last();
    roles()->append();
    roles()->setValue(QStringLiteral("state"), 0);
    systems()->untickAll();
}

bool TfrmRolePower::deleteRole()
{
    if (!roles()->isOpen() || roles()->isEmpty())
        return false;
    if (!MessageBox::question(this, QStringLiteral("真的删除角色吗？")))
        return false;
    // The removal and its deletes share one transaction. commitUpdates() follows the database
    // commit, so the dataset lets go of its pending changes only once they are stored; on failure
    // cancelUpdates() takes the removal back.
    const bool done = guard([this] {
        DbTransaction transaction(Session::database());
        roles()->remove();
        roles()->applyUpdates();
        transaction.commit();
        roles()->commitUpdates();
    });
    if (!done)
        roles()->cancelUpdates();
    return done;
}

bool TfrmRolePower::save()
{
    if (!roles()->isOpen())
        return false;
    // Taken first: moving through the rows below shows each role's stored grants.
    const QList<GrantTable::Item> ticked = systems()->grantItems();
    m_saving = true;
    const bool done = guard([&] {
        const QSqlDatabase db = Session::database();
        DbTransaction transaction(db);
        // Ends an edit in progress, so that the loop below works on finished rows.
        roles()->post();
        const int current = roles()->currentRow();
        // New roles are numbered here, past every stored id: the id of a deleted role is never
        // handed out again.
        int next = Sql::scalar(db, nextIdSql).toInt();
        // With 5 as the highest stored id, two new rows become 6 and 7. Rows of any other status
        // keep their id.
        for (int row = 0; row < roles()->recordCount(); ++row) {
            if (roles()->updateStatus(row) != SqlDataSet::UpdateStatus::Inserted)
                continue;
            roles()->setCurrentRow(row);
            roles()->setValue(QStringLiteral("role_id"), next++);
            roles()->post();
        }
        // Back to the role the ticks belong to; if it was just added, the role_id read below is
        // already its new number.
        roles()->setCurrentRow(current);
        // The role rows go in before the grants, so that a new role exists when its systems are
        // written. An empty list has no role to save ticks for.
        roles()->applyUpdates();
        if (!roles()->isEmpty())
            GrantTable::roleNav().save(db, roles()->value(QStringLiteral("role_id")), ticked);
        transaction.commit();
        roles()->commitUpdates();
    });
    // Cleared before roleChanged(), which would otherwise return at once.
    m_saving = false;
    if (done) {
        roleChanged();
        MessageBox::information(this, QStringLiteral("保存成功！"));
    } else {
        // The ticks from before the attempt are put back, ready for another try.
        systems()->setTicks(ticked);
    }
    return done;
}

void TfrmRolePower::checkGrantable() const
{
    // The pending check covers the whole list, so an unsaved edit on another role refuses as well.
    if (roles()->hasPendingUpdates() || currentRoleId().isNull())
        throw AppError(saveFirst);
}

void TfrmRolePower::showMenuGrants(TfrmMenuPower &dialog, int navId)
{
    dialog.ShowTreeRole(navId, currentRoleId().toInt());
}

void TfrmRolePower::showModuleGrants(TfrmModulePower &dialog)
{
    dialog.ShowTreeRole(currentRoleId().toInt());
}
