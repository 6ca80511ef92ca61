#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The schema lives in numbered step files (db/schema/NNNN_name.sql, built into the library).
// Each step runs once per database, in its own transaction, and is recorded in zu_schema_version,
// so an existing database is upgraded and never dropped.
class SchemaMigrator
{
public:
    // Applies every step the database lacks; throws AppError naming the failing step.
    static void migrate(const QSqlDatabase &db);
    // All steps, in order.
    static QStringList steps();
    // The statements of one step, dialect tokens not yet expanded.
    static QStringList statements(const QString &step);
    static bool hasSchema(const QSqlDatabase &db);
};
