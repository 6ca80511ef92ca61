#pragma once

#include "db/DbConfig.h"

#include <QSqlDatabase>

// Opens the connections of the system from a DbConfig. SQLite runs in WAL mode with a busy
// timeout so that the service, the SMS sender and the windows can share one file.
class Database
{
public:
    enum class Mode {
        CreateAndMigrate, // the embedded file is created with its schema on first use
        ExistingOnly,     // a test of the settings: never creates a file, requires the schema
        Bare,             // no schema work at all (maintenance connections)
    };

    // Opens (replacing any connection of that name) and returns the connection. Throws AppError
    // with a message that never holds the password.
    static QSqlDatabase open(const DbConfig &config, const QString &connectionName,
                             Mode mode = Mode::CreateAndMigrate);
    static void close(const QString &connectionName);
};
