/*
 * Translates a database configuration and a script path into the command line of sqlite3 or psql,
 * without starting anything. The two differ in how the script arrives: sqlite3 reads it from
 * standard input, psql opens it by name.
 */
#include "ScriptCommand.h"

namespace {

// As long as the service's own connections wait for a lock.
const QString kBusyTimeoutMs = QStringLiteral("15000");

} // namespace

ScriptCommand ScriptCommand::forConfig(const DbConfig &config, const QString &scriptPath)
{
    ScriptCommand command;
    if (config.provider == DbConfig::Provider::Sqlite) {
        command.program = QStringLiteral("sqlite3");
        // "-cmd" runs the time-out setting before the script is read, so it covers the first
        // statement too.
        command.arguments = {QStringLiteral("-bail"), QStringLiteral("-cmd"),
                             QStringLiteral(".timeout ") + kBusyTimeoutMs, config.sqliteFile()};
        command.standardInput = scriptPath;
        return command;
    }
    command.program = QStringLiteral("psql");
    command.arguments = {QStringLiteral("-X"), QStringLiteral("-w"), QStringLiteral("-v"),
                         QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), config.postgresHost()};
    // A port of 0 or below is left out, and psql then uses its default; the same goes for an empty
    // user.
    if (config.postgresPort() > 0)
        command.arguments << QStringLiteral("-p") << QString::number(config.postgresPort());
    if (!config.user.isEmpty())
        command.arguments << QStringLiteral("-U") << config.user;
    command.arguments << QStringLiteral("-d") << config.dbname << QStringLiteral("-f") << scriptPath;
    return command;
}

// "shop" passes, "host=other dbname=shop" does not. The prefixes are compared without regard to
// case.
bool ScriptCommand::isPlainDatabaseName(const QString &name)
{
    return !name.contains(QLatin1Char('='))
           && !name.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
           && !name.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}
