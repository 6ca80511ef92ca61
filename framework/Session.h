#pragma once

#include "framework/zubase_global.h"

#include <QSqlDatabase>
#include <QString>

struct DbConfig;

// The logged-in session every package window works in: the name of the connection that every
// module query is switched to (gdbconn), the employee's code and name (gemp_code, gemp_name),
// and the same database under the fixed name "dbconn", which the report designer and the
// designed reports keep on their queries. One session per process, on the window thread.
class ZUBASE_EXPORT Session
{
public:
    static inline const QString fixedConnectionName = QStringLiteral("dbconn");
    static inline const QString defaultConnectionName = QStringLiteral("zu_session");

    // Opens the session's connection (creating the embedded database with its schema on first
    // use) and "dbconn" to the same database, then takes the employee. A previous session is
    // closed first. Throws AppError (never holding the password); on failure no session is open.
    static void open(const DbConfig &config, const QString &empCode, const QString &empName,
                     const QString &connectionName = defaultConnectionName);
    // Closes both connections and forgets the employee.
    static void close();
    static bool isOpen();

    static QString dbconn();  // gdbconn: empty while no session is open
    static QString empCode(); // gemp_code
    static QString empName(); // gemp_name

    // The connection named by dbconn() (invalid while no session is open); never reopened here.
    static QSqlDatabase database();
};
