#pragma once

#include "design/vcl/zudesignvcl_global.h"

#include <QHash>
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
    // The result columns of the statement with their types. PostgreSQL types every column itself,
    // so the statement is wrapped to return no row; on SQLite, where a computed column has no
    // declared type, the first rows are read and such a column is typed by its values. Throws
    // AppError.
    static QSqlRecord columns(const QString &connectionName, const QString &sql,
                              const QVariantMap &values = {});
    // The sizes the database declares for the statement's columns (the n of varchar(n)), by
    // lower-case column name; columns without a size are left out, and SQLite tells none.
    // Throws AppError.
    static QHash<QString, int> fieldSizes(const QString &connectionName, const QString &sql,
                                          const QVariantMap &values = {});
};
