#pragma once

#include "common/AppError.h"

#include <QSqlError>
#include <QString>

// A statement or transaction the database refused, with the database's own code for it
// (PostgreSQL's SQLSTATE, SQLite's result code), so that a caller can tell a conflict with
// another connection from a fault in the work itself.
class DatabaseError : public AppError
{
public:
    DatabaseError(const QString &message, const QString &code, bool postgres)
        : AppError(message), m_code(code), m_postgres(postgres) {}

    // The database's message for a failed statement.
    static DatabaseError from(const QSqlError &error, bool postgres);

    QString code() const { return m_code; }
    bool isPostgres() const { return m_postgres; }
    // PostgreSQL ended the transaction to break a deadlock or because it could not serialize it
    // with another one: run again from the start, it may well go through.
    bool isTransientConflict() const;
    // SQLite found the database locked by another connection for longer than it waits.
    bool isBusy() const;

private:
    QString m_code;
    bool m_postgres = false;
};
