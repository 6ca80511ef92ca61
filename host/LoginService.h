#pragma once

#include "host/StaffUser.h"

#include <QSqlDatabase>
#include <QString>

// Checks who logs in and keeps the staff passwords (as PasswordHasher records, never reversible).
// A wrong password, an unknown user and a user who has left get one and the same refusal, so the
// login tells nobody which accounts exist. An account whose password is empty (the administrator
// of a fresh database, a user whose password was cleared) is entered with an empty password and
// must then choose one before going on.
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

    // The first password of an account whose password is empty. Throws AppError when the new
    // password is refused or the account has a password by now.
    void setFirstPassword(const QString &empCode, const QString &newPassword, const QString &repeated) const;
    // A user changing their own password: the current one is required. Throws AppError.
    void changePassword(const QString &empCode, const QString &oldPassword, const QString &newPassword,
                        const QString &repeated) const;

    // Throws AppError with the reason when a new password cannot be taken.
    static void checkNewPassword(const QString &newPassword, const QString &repeated);

private:
    QSqlDatabase m_db;
};
