/*
 * Builds the password form and hands what was typed to the login service when OK is clicked. The
 * mode chosen at construction decides both the fields shown and the service call made: a change
 * asks for the current password, a first password reuses the one passed in by the caller. The
 * dialog is accepted only after the service call succeeds; otherwise it stays open for another
 * try.
 */
#include "host/ufrmPassword.h"

#include "common/MessageBox.h"
#include "framework/GuardedCall.h"
#include "host/LoginService.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The object name lets code look the field up later; the echo mode hides what is typed.
QLineEdit *passwordEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

// login is kept by reference, so the service must outlive the dialog. enteredWith is stored for
// btOkClick, which uses it only in FirstPassword mode.
TfrmPassword::TfrmPassword(const LoginService &login, const QString &empCode, Mode mode, QWidget *parent,
                           const QString &enteredWith)
    : QDialog(parent)
    , m_login(login)
    , m_empCode(empCode)
    , m_mode(mode)
    , m_enteredWith(enteredWith)
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(mode == Mode::Change ? QStringLiteral("修改密码") : QStringLiteral("设置密码"));

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("用户名："), new QLabel(empCode, this));
    // In FirstPassword mode edOldPassword stays null, so any code that reads it must check the
    // mode first, as btOkClick does.
    if (mode == Mode::Change) {
        edOldPassword = passwordEdit(QStringLiteral("edOldPassword"), this);
        form->addRow(QStringLiteral("原密码："), edOldPassword);
    }
    edNewPassword = passwordEdit(QStringLiteral("edNewPassword"), this);
    edConfirmPassword = passwordEdit(QStringLiteral("edConfirmPassword"), this);
    form->addRow(QStringLiteral("新密码："), edNewPassword);
    form->addRow(QStringLiteral("确认新密码："), edConfirmPassword);

    btOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    connect(btOk, &QPushButton::clicked, this, &TfrmPassword::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPassword::btOkClick()
{
    // The service receives both copies of the new password, so no comparison is made here.
    const bool saved = guardedCall(this, [this] {
        if (m_mode == Mode::Change) {
            m_login.changePassword(m_empCode, edOldPassword->text(), edNewPassword->text(),
                                   edConfirmPassword->text());
        } else {
            m_login.setFirstPassword(m_empCode, m_enteredWith, edNewPassword->text(), edConfirmPassword->text());
        }
    });
    // Both new entries are emptied so they are typed again together; the current password, where
    // shown, is kept.
    if (!saved) {
        edNewPassword->clear();
        edConfirmPassword->clear();
        return;
    }
    MessageBox::information(this, QStringLiteral("密码已保存。"));
    accept();
}
