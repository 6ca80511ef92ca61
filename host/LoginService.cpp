/*
 * Checks staff logins and changes passwords against zu_employe. login() answers every refusal with
 * the same empty result, and otherwise gives the user, who is either in or must first choose a
 * password. setFirstPassword() serves the second case and checks the entered password again;
 * changePassword() asks for the old password instead. Both end in checkNewPassword() and
 * updatePassword(), which stores a hash.
 */
#include "host/LoginService.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"
#include "common/PasswordHasher.h"

#include <QUuid>

namespace {

const QString findUserSql = QStringLiteral(
    "select emp_code, emp_name, passwd, state from zu_employe where lower(emp_code) = lower(:emp_code)");
const QString storedPasswordSql = QStringLiteral("select passwd from zu_employe where emp_code = :emp_code");
// The row must still hold the password value read earlier; if it was changed in between, no row
// matches and updatePassword() throws.
const QString setFirstPasswordSql = QStringLiteral(
    "update zu_employe set passwd = :passwd where emp_code = :emp_code and coalesce(passwd, '') = :entered");
const QString setPasswordSql =
    QStringLiteral("update zu_employe set passwd = :passwd where emp_code = :emp_code");

// Checked against when the account is unknown, so that refusing it takes as long as refusing a
// wrong password.
const QString &decoyRecord()
{
    static const QString record = PasswordHasher::hash(QUuid::createUuid().toString());
    return record;
}

const QString notSavedText = QStringLiteral("密码没有保存，请重新登录");

void updatePassword(const QSqlDatabase &db, const QString &sql, const QString &empCode,
                    const QString &password, QVariantMap params = {})
{
    SqlStatement statement(db, sql);
    params.insert(QStringLiteral("passwd"), PasswordHasher::hash(password));
    params.insert(QStringLiteral("emp_code"), empCode);
    const QSqlQuery &query = statement.exec(params);
    // An update that matches no row is not a database error, so it has to be turned into one here.
    if (query.numRowsAffected() != 1)
        throw AppError(notSavedText);
}

// The administrator of a fresh database comes in with an empty password; nobody else does.
bool entersWithoutPassword(const StaffUser &user, const QString &stored)
{
    return stored.isEmpty() && user.isAdministrator();
}

} // namespace

LoginService::LoginService(const QSqlDatabase &db)
    : m_db(db)
{}

LoginService::Result LoginService::login(const QString &userCode, const QString &password) const
{
    const QString code = userCode.trimmed();
    QSqlQuery query = Sql::exec(m_db, findUserSql, {{QStringLiteral("emp_code"), code}});
    if (code.isEmpty() || !query.next()) {
        PasswordHasher::verify(password, decoyRecord());
        return {};
    }
    // The code is taken from the row, not as typed: the lookup ignores letter case, while the
    // later password statements compare without lower().
    const StaffUser user{Sql::value(query, QStringLiteral("emp_code")).toString(),
                         Sql::value(query, QStringLiteral("emp_name")).toString()};
    const QString stored = Sql::value(query, QStringLiteral("passwd")).toString();
    const bool hasLeft = Sql::value(query, QStringLiteral("state")).toInt() != 0;

    if (stored.isEmpty()) {
        // Only an administrator still in service who typed nothing passes; typing any password
        // into an account without one is refused.
        if (!entersWithoutPassword(user, stored) || !password.isEmpty() || hasLeft)
            return {};
        return {Outcome::MustChoosePassword, user};
    }
    // The password is checked for a user who has left too: the refusal must not tell them apart.
    const bool matches = PasswordHasher::verify(password, stored);
    if (!matches || hasLeft)
        return {};
    return {PasswordHasher::isOneTime(stored) ? Outcome::MustChoosePassword : Outcome::LoggedIn, user};
}

void LoginService::setFirstPassword(const QString &empCode, const QString &enteredWith,
                                    const QString &newPassword, const QString &repeated) const
{
    const QString stored =
        Sql::scalar(m_db, storedPasswordSql, {{QStringLiteral("emp_code"), empCode}}).toString();
    // Two ways in: a fresh administrator must have entered nothing; anyone else needs a stored
    // one-time password that matches. An ordinary password fails here, even when typed correctly,
    // and has to go through changePassword().
    const bool entered = entersWithoutPassword(StaffUser{empCode, {}}, stored)
                             ? enteredWith.isEmpty()
                             : PasswordHasher::isOneTime(stored) && PasswordHasher::verify(enteredWith, stored);
    if (!entered)
        throw AppError(notSavedText);
    checkNewPassword(newPassword, repeated);
    if (!enteredWith.isEmpty() && newPassword == enteredWith)
        throw AppError(QStringLiteral("新密码不能与一次性密码相同"));
    updatePassword(m_db, setFirstPasswordSql, empCode, newPassword, {{QStringLiteral("entered"), stored}});
}

void LoginService::changePassword(const QString &empCode, const QString &oldPassword,
                                  const QString &newPassword, const QString &repeated) const
{
    const QString stored =
        Sql::scalar(m_db, storedPasswordSql, {{QStringLiteral("emp_code"), empCode}}).toString();
    // verify() is not asked about an empty record. An unknown code also reads as empty and passes
    // with an empty old password, but the update then finds no row and updatePassword() throws.
    const bool oldMatches =
        stored.isEmpty() ? oldPassword.isEmpty() : PasswordHasher::verify(oldPassword, stored);
    if (!oldMatches)
        throw AppError(QStringLiteral("原密码错误"));
    checkNewPassword(newPassword, repeated);
    updatePassword(m_db, setPasswordSql, empCode, newPassword);
}

void LoginService::checkNewPassword(const QString &newPassword, const QString &repeated)
{
    // Checked first, since two empty entries would pass as equal.
    if (newPassword.isEmpty())
        throw AppError(QStringLiteral("新密码不能为空"));
    if (newPassword != repeated)
        throw AppError(QStringLiteral("两次输入的新密码不一致"));
}
