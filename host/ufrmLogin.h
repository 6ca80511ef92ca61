#pragma once

#include "host/LoginService.h"
#include "host/StaffUser.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// The login of the client: user code and password. Accepted once a user is in; an account
// without a password must choose one first (TfrmPassword), or stays at the login.
class TfrmLogin : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmLogin(const QSqlDatabase &db, QWidget *parent = nullptr);

    // The user who logged in (after the dialog was accepted).
    const StaffUser &user() const { return m_user; }

private slots:
    void btLoginClick();

private:
    bool choosePassword(const StaffUser &user, const QString &enteredWith);

    LoginService m_login;
    StaffUser m_user;
    QLineEdit *edUser = nullptr;
    QLineEdit *edPassword = nullptr;
    QPushButton *btLogin = nullptr;
    QPushButton *btCancel = nullptr;
};
