/*
 * Keeps the session's connection name and employee in one static record, and opens and closes its
 * two database connections together. The record is written last in open(), so isOpen(), which
 * looks only at the name, becomes true once both connections stand.
 */
#include "framework/Session.h"

#include "common/AppError.h"
#include "db/Database.h"
#include "db/DbConfig.h"

namespace {

struct State
{
    QString dbconn;
    QString empCode;
    QString empName;
};

State &state()
{
    static State current;
    return current;
}

} // namespace

void Session::open(const DbConfig &config, const QString &empCode, const QString &empName,
                   const QString &connectionName)
{
    // Both connections exist side by side, so the session's own cannot take the fixed name.
    if (connectionName.isEmpty() || connectionName == fixedConnectionName)
        throw AppError(QStringLiteral("会话连接名无效: %1").arg(connectionName));
    // From here the former session is gone, even if the new one fails to open.
    close();
    Database::open(config, connectionName, Database::Mode::CreateAndMigrate);
    try {
        // The first connection has brought the schema up to date already.
        Database::open(config, fixedConnectionName, Database::Mode::Bare);
    } catch (...) {
        // Undoes the first connection, so that a failure leaves neither behind.
        Database::close(connectionName);
        throw;
    }
    state() = {connectionName, empCode, empName};
}

void Session::close()
{
    State &current = state();
    if (!current.dbconn.isEmpty())
        Database::close(current.dbconn);
    Database::close(fixedConnectionName);
    current = {};
}

bool Session::isOpen()
{
    return !state().dbconn.isEmpty();
}

QString Session::dbconn()
{
    return state().dbconn;
}

QString Session::empCode()
{
    return state().empCode;
}

QString Session::empName()
{
    return state().empName;
}

QSqlDatabase Session::database()
{
    const QString name = state().dbconn;
    return name.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(name, false);
}
