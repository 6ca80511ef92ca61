#include "host/LoginService.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"
#include "host/PasswordHasher.h"

#include <QUuid>

namespace {

const QString findUserSql = QStringLiteral(
    "select emp_code, emp_name, passwd, state from zu_employe where lower(emp_code) = lower(:emp_code)");
const QString storedPasswordSql = QStringLiteral("select passwd from zu_employe where emp_code = :emp_code");
const QString setFirstPasswordSql = QStringLiteral(
    "update zu_employe set passwd = :passwd where emp_code = :emp_code and coalesce(passwd, '') = ''");
const QString setPasswordSql =
    QStringLiteral("update zu_employe set passwd = :passwd where emp_code = :emp_code");

// Checked against when the account is unknown, so that refusing it takes as long as refusing a
// wrong password.
const QString &decoyRecord()
{
    static const QString record = PasswordHasher::hash(QUuid::createUuid().toString());
    return record;
}

void updatePassword(const QSqlDatabase &db, const QString &sql, const QString &empCode,
                    const QString &password)
{
    SqlStatement statement(db, sql);
    const QSqlQuery &query = statement.exec(
        {{QStringLiteral("passwd"), PasswordHasher::hash(password)}, {QStringLiteral("emp_code"), empCode}});
    if (query.numRowsAffected() != 1)
        throw AppError(QStringLiteral("密码没有保存，请重新登录"));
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
    const StaffUser user{Sql::value(query, QStringLiteral("emp_code")).toString(),
                         Sql::value(query, QStringLiteral("emp_name")).toString()};
    const QString stored = Sql::value(query, QStringLiteral("passwd")).toString();
    const bool hasLeft = Sql::value(query, QStringLiteral("state")).toInt() != 0;

    if (stored.isEmpty()) {
        if (!password.isEmpty() || hasLeft)
            return {};
        return {Outcome::MustChoosePassword, user};
    }
    // The password is checked for a user who has left too: the refusal must not tell them apart.
    const bool matches = PasswordHasher::verify(password, stored);
    if (!matches || hasLeft)
        return {};
    return {Outcome::LoggedIn, user};
}

void LoginService::setFirstPassword(const QString &empCode, const QString &newPassword,
                                    const QString &repeated) const
{
    checkNewPassword(newPassword, repeated);
    updatePassword(m_db, setFirstPasswordSql, empCode, newPassword);
}

void LoginService::changePassword(const QString &empCode, const QString &oldPassword,
                                  const QString &newPassword, const QString &repeated) const
{
    const QString stored =
        Sql::scalar(m_db, storedPasswordSql, {{QStringLiteral("emp_code"), empCode}}).toString();
    const bool oldMatches =
        stored.isEmpty() ? oldPassword.isEmpty() : PasswordHasher::verify(oldPassword, stored);
    if (!oldMatches)
        throw AppError(QStringLiteral("原密码错误"));
    checkNewPassword(newPassword, repeated);
    updatePassword(m_db, setPasswordSql, empCode, newPassword);
}

void LoginService::checkNewPassword(const QString &newPassword, const QString &repeated)
{
    if (newPassword.isEmpty())
        throw AppError(QStringLiteral("新密码不能为空"));
    if (newPassword != repeated)
        throw AppError(QStringLiteral("两次输入的新密码不一致"));
}
