/*
 * Builds the login dialog and carries one attempt from the button to its result. btLoginClick()
 * hands the typed values to LoginService and acts on the outcome: a refusal leaves the dialog open
 * for another try, a normal login closes it, and an account that must choose a password goes
 * through choosePassword() first. m_user is filled just before accept(), so the user is known only
 * once the dialog has been accepted.
 */
#include "host/ufrmLogin.h"

#include "common/MessageBox.h"
#include "framework/GuardedCall.h"
#include "framework/editors/EnterMovesFocus.h"
#include "host/ufrmPassword.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmLogin::TfrmLogin(const QSqlDatabase &db, QWidget *parent)
    : QDialog(parent)
    , m_login(db)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("用户登录"));

    auto *title = new QLabel(QStringLiteral("Trelmo 网店后台管理"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = title->font();
    // Scaled from the current font, so the title follows the font size in use: 10 points become
    // 16.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);

    edUser = new QLineEdit(this);
    edUser->setObjectName(QStringLiteral("edUser"));
    edUser->setMaxLength(20);
    edPassword = new QLineEdit(this);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("用户名："), edUser);
    form->addRow(QStringLiteral("密　码："), edPassword);

    btLogin = new QPushButton(QStringLiteral("登录(&L)"), this);
    btLogin->setObjectName(QStringLiteral("btLogin"));
    btLogin->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btLogin);
    buttons->addWidget(btCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 22, 28, 18);
    layout->setSpacing(16);
    layout->addWidget(title);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    connect(btLogin, &QPushButton::clicked, this, &TfrmLogin::btLoginClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the user code goes on to the password, without a login attempt; Enter in the
    // password presses "登录".
    EnterMovesFocus::install(edUser);
    edUser->setFocus();
}

void TfrmLogin::btLoginClick()
{
    guardedCall(this, [this] {
        const QString password = edPassword->text();
        const LoginService::Result result = m_login.login(edUser->text(), password);
        // The field is emptied whatever the outcome. The copy in password must be taken before
        // this, because choosePassword() still needs what was entered.
        edPassword->clear();
        switch (result.outcome) {
        case LoginService::Outcome::Refused:
            MessageBox::error(this, LoginService::refusalText);
            edPassword->setFocus();
            return;
        case LoginService::Outcome::MustChoosePassword:
            // If the user gives up choosing a password, the dialog stays open, m_user is untouched
            // and the next try starts from the beginning.
            if (!choosePassword(result.user, password))
                return;
            break;
        case LoginService::Outcome::LoggedIn:
            break;
        }
        m_user = result.user;
        accept();
    });
}

bool TfrmLogin::choosePassword(const StaffUser &user, const QString &enteredWith)
{
    MessageBox::information(this, QStringLiteral("首次登录，请先设置您的密码。"));
    // The password entered at the login goes along because LoginService::setFirstPassword() needs
    // it to tell whether the account's password has changed in the meantime.
    TfrmPassword dialog(m_login, user.code, TfrmPassword::Mode::FirstPassword, this, enteredWith);
    return dialog.exec() == QDialog::Accepted;
}
