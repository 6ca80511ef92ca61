#pragma once

#include "db/DbConfig.h"

#include <QString>
#include <QStringList>

// How the backend's own command-line client runs one script so that it stops at the first
// failing statement and its exit status tells the outcome. Never holds the password: the
// PostgreSQL client gets it from a password file (see ScriptRunner).
struct ScriptCommand
{
    QString program;          // found through the search path
    QStringList arguments;    // one value per argument; no shell ever sees them
    QString standardInput;    // a file fed to the client's input, or empty

    // SQLite: "sqlite3 -bail" on the database file with a busy time-out (the service and the
    // client share the file), the script on its input. PostgreSQL: "psql -X -w" with
    // ON_ERROR_STOP, host, port, user and database as separate arguments, "-f" the script.
    static ScriptCommand forConfig(const DbConfig &config, const QString &scriptPath);

    // A database name that the PostgreSQL client would read as a whole connection string (with
    // "=" or a URI prefix) could point it at another server: such a name is refused.
    static bool isPlainDatabaseName(const QString &name);
};
