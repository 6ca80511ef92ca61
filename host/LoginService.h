#pragma once

#include "host/StaffUser.h"

#include <QSqlDatabase>
#include <QString>

// Checks who logs in and keeps the staff passwords (as PasswordHasher records, never reversible).
// A wrong password, an unknown user and a user who has left get one and the same refusal, so the
// login tells nobody which accounts exist. Two kinds of account must choose a password before going
// on: the administrator of a fresh database, whose password is still empty and who enters with an
// empty password, and a user whom the administrator gave a one-time password (a new account or a
// password reset), who enters with it. Any other account without a password is not let in.
class LoginService
{
public:
    static inline const QString refusalText = QStringLiteral("用户名或密码错误");

    enum class Outcome { Refused, LoggedIn, MustChoosePassword };
    struct Result
    {
        Outcome outcome = Outcome::Refused;
        StaffUser user; // set unless refused
    };

    explicit LoginService(const QSqlDatabase &db);

    // The user code is compared in any letter case ("ADMIN" is "admin").
    Result login(const QString &userCode, const QString &password) const;

    // The user's own password in place of the one entered with (empty for the administrator's
    // first start, else the one-time password). Throws AppError when the new password is refused
    // or the account's password is no longer the one entered with.
    void setFirstPassword(const QString &empCode, const QString &enteredWith, const QString &newPassword,
                          const QString &repeated) const;
    // A user changing their own password: the current one is required. Throws AppError.
    void changePassword(const QString &empCode, const QString &oldPassword, const QString &newPassword,
                        const QString &repeated) const;

    // Throws AppError with the reason when a new password cannot be taken.
    static void checkNewPassword(const QString &newPassword, const QString &repeated);

private:
    QSqlDatabase m_db;
};
