#include "modules/admin/ufrmEmpPower.h"

#include "common/MessageBox.h"
#include "db/DbTransaction.h"
#include "framework/DataGrid.h"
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
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The administrator is granted everything and is not listed.
const QString usersSql = QStringLiteral(
    "select emp_code, emp_name from zu_employe where lower(emp_code) <> 'admin' order by emp_code");
const QString systemsSql =
    QStringLiteral("select nav_id, nav_name from zu_nav where state = 0 order by nav_id");
const QString rolesSql =
    QStringLiteral("select role_id, role_name from zu_role where state = 0 order by role_id");
} // namespace

TfrmEmpPower::TfrmEmpPower(QWidget *parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmEmpPower"));
    setWindowTitle(QStringLiteral("操作员权限"));
    resize(820, 500);

    m_users = new SqlDataSet(this);
    m_users->setObjectName(QStringLiteral("q_emp"));
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("gridEmp"));
    m_grid->setDataSet(m_users);
    m_grid->addColumn(QStringLiteral("emp_code"), QStringLiteral("代码"), 80);
    m_grid->addColumn(QStringLiteral("emp_name"), QStringLiteral("人员名称"), 120);
    m_grid->setReadOnly(true);

    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("cxTextEdit1"));
    m_code->setMaxLength(20);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("lblName"));
    m_systems = new GrantCheckList(this);
    m_systems->setObjectName(QStringLiteral("cxCheckListBox1"));
    m_roles = new GrantCheckList(this);
    m_roles->setObjectName(QStringLiteral("cxCheckListBox2"));

    const struct
    {
        const char *name;
        const char *caption;
    } toolbar[] = {{"m_LBMenuPower", "菜单权限"},
                   {"m_LBModulePower", "模块权限"},
                   {"m_LBRole", "角色管理"},
                   {"m_LBSave", "保存"},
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
    form->addRow(QStringLiteral("人员代码："), m_code);
    form->addRow(QString(), m_name);
    auto *lists = new QHBoxLayout;
    lists->addWidget(m_systems);
    lists->addWidget(m_roles);
    form->addRow(lists);
    auto *body = new QHBoxLayout;
    body->addWidget(m_grid, 1);
    body->addLayout(form, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(body, 1);

    const auto on = [&](const char *name, void (TfrmEmpPower::*handler)()) {
        connect(buttons.value(QString::fromLatin1(name)), &QPushButton::clicked, this,
                [this, handler] { guard([this, handler] { (this->*handler)(); }); });
    };
    on("m_LBMenuPower", &TfrmEmpPower::openMenuPower);
    on("m_LBModulePower", &TfrmEmpPower::openModulePower);
    on("m_LBRole", &TfrmEmpPower::openRoles);
    connect(buttons.value(QStringLiteral("m_LBSave")), &QPushButton::clicked, this, [this] { save(); });
    connect(buttons.value(QStringLiteral("m_LBClose")), &QPushButton::clicked, this, &QWidget::close);
    connect(m_code, &QLineEdit::returnPressed, this, &TfrmEmpPower::locateUser);
    connect(m_users, &SqlDataSet::currentChanged, this, &TfrmEmpPower::userChanged);
    connect(m_users, &SqlDataSet::reset, this, &TfrmEmpPower::userChanged);
}

void TfrmEmpPower::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    guard([this] {
        m_systems->fill(Session::database(), systemsSql);
        fillRoles();
    });
    myQuery(m_users, usersSql);
}

void TfrmEmpPower::fillRoles()
{
    m_roles->fill(Session::database(), rolesSql);
}

void TfrmEmpPower::userChanged()
{
    const bool hasUser = m_users->isOpen() && m_users->currentRow() >= 0;
    const QString code = hasUser ? m_users->value(QStringLiteral("emp_code")).toString() : QString();
    m_code->setText(code);
    m_name->setText(hasUser ? m_users->value(QStringLiteral("emp_name")).toString() : QString());
    if (!hasUser) {
        m_systems->untickAll();
        m_roles->untickAll();
        return;
    }
    guard([&] {
        m_systems->showGrants(Session::database(), GrantTable::empNav(), code);
        m_roles->showGrants(Session::database(), GrantTable::empRole(), code);
    });
}

void TfrmEmpPower::locateUser()
{
    if (!m_users->isOpen())
        return;
    if (!m_users->locate(QStringLiteral("emp_code"), m_code->text().trimmed(), SqlDataSet::CaseInsensitive))
        MessageBox::error(this, QStringLiteral("此操作员不存在吗！"));
}

bool TfrmEmpPower::save()
{
    if (!m_users->isOpen() || m_users->isEmpty())
        return false;
    const QString code = m_users->value(QStringLiteral("emp_code")).toString();
    const bool done = guard([&] {
        const QSqlDatabase db = Session::database();
        DbTransaction transaction(db);
        GrantTable::empNav().save(db, code, m_systems->grantItems());
        GrantTable::empRole().save(db, code, m_roles->grantItems());
        transaction.commit();
    });
    if (done)
        MessageBox::information(this, QStringLiteral("保存成功！"));
    return done;
}

void TfrmEmpPower::openMenuPower()
{
    if (!m_users->isOpen() || m_users->isEmpty())
        return;
    const QVariant navId = m_systems->highlightedId();
    if (navId.isNull())
        return;
    TfrmMenuPower dialog;
    dialog.ShowTreeEmp(navId.toInt(), m_users->value(QStringLiteral("emp_code")).toString());
    dialog.exec();
}

void TfrmEmpPower::openModulePower()
{
    if (!m_users->isOpen() || m_users->isEmpty())
        return;
    TfrmModulePower dialog;
    dialog.ShowTreeEmp(m_users->value(QStringLiteral("emp_code")).toString());
    dialog.exec();
}

void TfrmEmpPower::openRoles()
{
    auto *roles = new TfrmRolePower;
    roles->exec();
    delete roles;
    fillRoles();
    userChanged();
}
