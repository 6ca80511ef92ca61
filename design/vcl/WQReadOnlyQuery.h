#pragma once

#include "design/vcl/zudesignvcl_global.h"

#include <QSqlRecord>
#include <QString>
#include <QVariantMap>

class SqlDataSet;

// Runs a designed statement as exactly one statement that can change nothing: on PostgreSQL in a
// READ ONLY transaction that is rolled back after the rows are read, on SQLite on a second
// connection to the same file opened read-only. A second statement is refused before anything
// runs; a write fails with the database's own message. Placeholders that the values do not fill
// are bound NULL.
class ZUDESIGNVCL_EXPORT WQReadOnlyQuery
{
public:
    // Opens the set over the statement on the named connection (its own connection is switched to
    // the read-only one). Throws AppError and leaves the set closed on failure.
    static void open(SqlDataSet &set, const QString &connectionName, const QString &sql,
                     const QVariantMap &values = {});
    // The result columns of the statement, read from the statement wrapped so that it returns no
    // row: not one row is fetched. Throws AppError.
    static QSqlRecord columns(const QString &connectionName, const QString &sql,
                              const QVariantMap &values = {});
};
