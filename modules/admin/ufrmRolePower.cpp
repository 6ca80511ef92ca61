#include "modules/admin/ufrmRolePower.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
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
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString selectSql = QStringLiteral("select role_id, role_name, state from zu_role order by role_id");
const QString insertSql =
    QStringLiteral("insert into zu_role (role_id, role_name, state) values (:role_id, :role_name, :state)");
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
const QString nextIdSql = QStringLiteral("select coalesce(max(role_id), 0) + 1 from zu_role");
const QString systemsSql =
    QStringLiteral("select nav_id, nav_name from zu_nav where state = 0 order by nav_id");
const QString saveFirst = QStringLiteral("请先保存角色！");
} // namespace

TfrmRolePower::TfrmRolePower(QWidget *parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmRolePower"));
    setWindowTitle(QStringLiteral("角色权限"));
    resize(760, 480);

    m_roles = new SqlDataSet(this);
    m_roles->setObjectName(QStringLiteral("q_role"));
    m_roles->setUpdateSql({modifySql}, {insertSql}, deleteSql);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("gridRole"));
    m_grid->setDataSet(m_roles);
    m_grid->addColumn(QStringLiteral("role_id"), QStringLiteral("代码"), 60);
    m_grid->addColumn(QStringLiteral("role_name"), QStringLiteral("角色名称"), 160);
    m_grid->setReadOnly(true);

    // The id of a new role is taken when it is saved.
    auto *id = new FieldLineEdit(this);
    id->setObjectName(QStringLiteral("edRoleId"));
    id->setDataSource(m_roles, QStringLiteral("role_id"));
    id->setEnabled(false);
    auto *name = new FieldLineEdit(this);
    name->setObjectName(QStringLiteral("edRoleName"));
    name->setMaxLength(50);
    name->setDataSource(m_roles, QStringLiteral("role_name"));
    auto *disabled = new FieldCheckBox(this);
    disabled->setText(QStringLiteral("禁用"));
    disabled->setObjectName(QStringLiteral("chkState"));
    disabled->setDataSource(m_roles, QStringLiteral("state"));
    disabled->setValues(1, 0);

    m_systems = new GrantCheckList(this);
    m_systems->setObjectName(QStringLiteral("cxCheckListBox1"));

    const struct
    {
        const char *name;
        const char *caption;
    } toolbar[] = {{"m_LBAdd", "添加"},
                   {"m_LBDel", "删除"},
                   {"m_LBSave", "保存"},
                   {"m_LBMenuPower", "菜单权限"},
                   {"m_LBModulePower", "模块权限"},
                   {"m_LBClose", "退出"}};
    auto *bar = new QHBoxLayout;
    QHash<QString, QPushButton *> buttons;
    for (const auto &entry : toolbar) {
        auto *b = new QPushButton(QString::fromUtf8(entry.caption), this);
        b->setObjectName(QString::fromLatin1(entry.name));
        buttons.insert(b->objectName(), b);
        bar->addWidget(b);
    }
    bar->addStretch();

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("人员代码："), id);
    form->addRow(QStringLiteral("人员名称："), name);
    form->addRow(QString(), disabled);
    form->addRow(QStringLiteral("系统："), m_systems);
    auto *body = new QHBoxLayout;
    body->addWidget(m_grid, 1);
    body->addLayout(form, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(body, 1);

    connect(buttons.value(QStringLiteral("m_LBAdd")), &QPushButton::clicked, this,
            [this] { guard([this] { addRole(); }); });
    connect(buttons.value(QStringLiteral("m_LBDel")), &QPushButton::clicked, this, [this] { deleteRole(); });
    connect(buttons.value(QStringLiteral("m_LBSave")), &QPushButton::clicked, this, [this] { save(); });
    connect(buttons.value(QStringLiteral("m_LBMenuPower")), &QPushButton::clicked, this,
            [this] { guard([this] { openMenuPower(); }); });
    connect(buttons.value(QStringLiteral("m_LBModulePower")), &QPushButton::clicked, this,
            [this] { guard([this] { openModulePower(); }); });
    connect(buttons.value(QStringLiteral("m_LBClose")), &QPushButton::clicked, this, &QWidget::close);
    connect(m_roles, &SqlDataSet::currentChanged, this, &TfrmRolePower::roleChanged);
    connect(m_roles, &SqlDataSet::reset, this, &TfrmRolePower::roleChanged);
}

void TfrmRolePower::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    guard([this] { m_systems->fill(Session::database(), systemsSql); });
    myQuery(m_roles, selectSql);
}

QVariant TfrmRolePower::currentRoleId() const
{
    if (!m_roles->isOpen() || m_roles->currentRow() < 0)
        return {};
    return m_roles->value(QStringLiteral("role_id"));
}

void TfrmRolePower::roleChanged()
{
    if (m_saving)
        return;
    const QVariant id = currentRoleId();
    if (id.isNull())
        m_systems->untickAll();
    else
        guard([&] { m_systems->showGrants(Session::database(), GrantTable::roleNav(), id); });
}

void TfrmRolePower::addRole()
{
    if (!m_roles->isOpen())
        return;
    m_roles->last();
    m_roles->append();
    m_roles->setValue(QStringLiteral("state"), 0);
    m_systems->untickAll();
}

bool TfrmRolePower::deleteRole()
{
    if (!m_roles->isOpen() || m_roles->isEmpty())
        return false;
    if (!MessageBox::question(this, QStringLiteral("真的删除角色吗？")))
        return false;
    const bool done = guard([this] {
        DbTransaction transaction(Session::database());
        m_roles->remove();
        m_roles->applyUpdates();
        transaction.commit();
        m_roles->commitUpdates();
    });
    if (!done)
        m_roles->cancelUpdates();
    return done;
}

bool TfrmRolePower::save()
{
    if (!m_roles->isOpen())
        return false;
    // Taken first: moving through the rows below shows each role's stored grants.
    const QList<GrantTable::Item> systems = m_systems->grantItems();
    m_saving = true;
    const bool done = guard([&] {
        const QSqlDatabase db = Session::database();
        DbTransaction transaction(db);
        m_roles->post();
        const int current = m_roles->currentRow();
        // New roles are numbered here, past every stored id: the id of a deleted role is never
        // handed out again.
        int next = Sql::scalar(db, nextIdSql).toInt();
        for (int row = 0; row < m_roles->recordCount(); ++row) {
            if (m_roles->updateStatus(row) != SqlDataSet::UpdateStatus::Inserted)
                continue;
            m_roles->setCurrentRow(row);
            m_roles->setValue(QStringLiteral("role_id"), next++);
            m_roles->post();
        }
        m_roles->setCurrentRow(current);
        m_roles->applyUpdates();
        if (!m_roles->isEmpty())
            GrantTable::roleNav().save(db, m_roles->value(QStringLiteral("role_id")), systems);
        transaction.commit();
        m_roles->commitUpdates();
    });
    m_saving = false;
    if (done) {
        roleChanged();
        MessageBox::information(this, QStringLiteral("保存成功！"));
    } else {
        m_systems->setTicks(systems);
    }
    return done;
}

void TfrmRolePower::openMenuPower()
{
    if (!m_roles->isOpen() || m_roles->isEmpty())
        return;
    const QVariant navId = m_systems->highlightedId();
    if (navId.isNull())
        return;
    if (m_roles->hasPendingUpdates() || currentRoleId().isNull())
        throw AppError(saveFirst);
    TfrmMenuPower dialog;
    dialog.ShowTreeRole(navId.toInt(), currentRoleId().toInt());
    dialog.exec();
}

void TfrmRolePower::openModulePower()
{
    if (!m_roles->isOpen() || m_roles->isEmpty())
        return;
    if (m_roles->hasPendingUpdates() || currentRoleId().isNull())
        throw AppError(saveFirst);
    TfrmModulePower dialog;
    dialog.ShowTreeRole(currentRoleId().toInt());
    dialog.exec();
}
