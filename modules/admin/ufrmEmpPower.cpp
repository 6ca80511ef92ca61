/*
 * Shows and saves which systems and roles are granted to one user. The current row of the user
 * list decides whose grants are shown: when it changes, userChanged reads them into two check
 * lists, and save writes both lists back for that same user. The menu and module windows opened
 * from here are given the current user's code as well.
 */
#include "modules/admin/ufrmEmpPower.h"

#include "common/MessageBox.h"
#include "db/DbTransaction.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "modules/admin/GrantCheckList.h"
#include "modules/admin/GrantTable.h"
#include "modules/admin/ufrmMenuPower.h"
#include "modules/admin/ufrmModulePower.h"
#include "modules/admin/ufrmRolePower.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
// The administrator is granted everything and is not listed.
const QString usersSql = QStringLiteral(
    "select emp_code, emp_name from zu_employe where lower(emp_code) <> 'admin' order by emp_code");
// Only roles with state 0 are offered for ticking.
const QString rolesSql =
    QStringLiteral("select role_id, role_name from zu_role where state = 0 order by role_id");
} // namespace

TfrmEmpPower::TfrmEmpPower(QWidget *parent)
    : GrantWindow(QStringLiteral("q_emp"), QStringLiteral("gridEmp"),
                  {{"emp_code", "代码", 80}, {"emp_name", "人员名称", 120}}, parent)
{
    setObjectName(QStringLiteral("frmEmpPower"));
    setWindowTitle(QStringLiteral("操作员权限"));
    resize(820, 500);

    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("cxTextEdit1"));
    m_code->setMaxLength(20);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("lblName"));
    createSystems();
    m_roles = new GrantCheckList(this);
    m_roles->setObjectName(QStringLiteral("cxCheckListBox2"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("人员代码："), m_code);
    form->addRow(QString(), m_name);
    auto *lists = new QHBoxLayout;
    lists->addWidget(systems());
    lists->addWidget(m_roles);
    form->addRow(lists);
    layOut({{"m_LBMenuPower", "菜单权限", [this] { openMenuPower(); }},
            {"m_LBModulePower", "模块权限", [this] { openModulePower(); }},
            {"m_LBRole", "角色管理", [this] { openRoles(); }},
            {"m_LBSave", "保存", [this] { save(); }},
            {"m_LBClose", "退出", [this] { close(); }}},
           form);

    connect(m_code, &QLineEdit::returnPressed, this, &TfrmEmpPower::locateUser);
    // Both signals lead to the same method, so the check lists follow a move to another row as
    // well as a reset of the data set.
    connect(users(), &SqlDataSet::currentChanged, this, &TfrmEmpPower::userChanged);
    connect(users(), &SqlDataSet::reset, this, &TfrmEmpPower::userChanged);
}

QString TfrmEmpPower::listSql() const
{
    return usersSql;
}

// Fills the role list without regard to a user; the ticks come from userChanged.
void TfrmEmpPower::readLists()
{
    m_roles->fill(Session::database(), rolesSql);
}

QString TfrmEmpPower::userCode() const
{
    return users()->value(QStringLiteral("emp_code")).toString();
}

// Brings the code, the name and both check lists in line with the current row. Without a user the
// ticks are cleared, so the previous user's grants do not stay on the screen.
void TfrmEmpPower::userChanged()
{
    const bool hasUser = users()->isOpen() && users()->currentRow() >= 0;
    const QString code = hasUser ? userCode() : QString();
    m_code->setText(code);
    m_name->setText(hasUser ? users()->value(QStringLiteral("emp_name")).toString() : QString());
    if (!hasUser) {
        systems()->untickAll();
        m_roles->untickAll();
        return;
    }
    guard([&] {
        systems()->showGrants(Session::database(), GrantTable::empNav(), code);
        m_roles->showGrants(Session::database(), GrantTable::empRole(), code);
    });
}

// Looks the typed code up regardless of case and surrounding spaces. A hit only moves the current
// row; the change signal then loads the grants. After a miss the row and its grants stay as they
// were.
void TfrmEmpPower::locateUser()
{
    if (!users()->isOpen())
        return;
    if (!users()->locate(QStringLiteral("emp_code"), m_code->text().trimmed(), SqlDataSet::CaseInsensitive))
        MessageBox::error(this, QStringLiteral("此操作员不存在吗！"));
}

// Returns true only when both kinds of grant were committed. They share one transaction, so a
// failure with the roles also takes back the systems saved just before. The code is read once, so
// both are stored for the same user.
bool TfrmEmpPower::save()
{
    if (!users()->isOpen() || users()->isEmpty())
        return false;
    const QString code = userCode();
    const bool done = guard([&] {
        const QSqlDatabase db = Session::database();
        DbTransaction transaction(db);
        GrantTable::empNav().save(db, code, systems()->grantItems());
        GrantTable::empRole().save(db, code, m_roles->grantItems());
        transaction.commit();
    });
    if (done)
        MessageBox::information(this, QStringLiteral("保存成功！"));
    return done;
}

void TfrmEmpPower::showMenuGrants(TfrmMenuPower &dialog, int navId)
{
    dialog.ShowTreeEmp(navId, userCode());
}

void TfrmEmpPower::showModuleGrants(TfrmModulePower &dialog)
{
    dialog.ShowTreeEmp(userCode());
}

// Roles may have changed while the dialog was open, so the list is read again. The ticks must be
// restored after that, and they come from the database: ticks not saved before opening the dialog
// are lost.
void TfrmEmpPower::openRoles()
{
    auto *roles = new TfrmRolePower;
    roles->exec();
    delete roles;
    readLists();
    userChanged();
}
