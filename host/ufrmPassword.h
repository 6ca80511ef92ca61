#pragma once

#include <QDialog>
#include <QString>

class LoginService;
class QLineEdit;
class QPushButton;

// Choosing a password: the user's own one in place of the password entered with at the login (the
// administrator's empty first one, a one-time password), or a user's own change, which asks for
// the current password. The new one is typed twice.
class TfrmPassword : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { FirstPassword, Change };

    // enteredWith: for FirstPassword, the password the login was made with.
    TfrmPassword(const LoginService &login, const QString &empCode, Mode mode, QWidget *parent = nullptr,
                 const QString &enteredWith = {});

private slots:
    void btOkClick();

private:
    const LoginService &m_login;
    QString m_empCode;
    Mode m_mode;
    QString m_enteredWith;
    QLineEdit *edOldPassword = nullptr;
    QLineEdit *edNewPassword = nullptr;
    QLineEdit *edConfirmPassword = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btCancel = nullptr;
};
