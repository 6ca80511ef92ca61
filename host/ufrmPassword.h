#pragma once

#include <QDialog>
#include <QString>

class LoginService;
class QLineEdit;
class QPushButton;

// Choosing a password: the first one of an account without a password, or a user's own change,
// which asks for the current password. The new one is typed twice.
class TfrmPassword : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { FirstPassword, Change };

    TfrmPassword(const LoginService &login, const QString &empCode, Mode mode, QWidget *parent = nullptr);

private slots:
    void btOkClick();

private:
    const LoginService &m_login;
    QString m_empCode;
    Mode m_mode;
    QLineEdit *edOldPassword = nullptr;
    QLineEdit *edNewPassword = nullptr;
    QLineEdit *edConfirmPassword = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btCancel = nullptr;
};
