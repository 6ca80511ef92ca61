/*
 * Brings a database up to the schema files built into the program. migrate() first makes the table
 * of applied steps, then walks steps() in order; each step not yet recorded there is read by
 * statements(), run and recorded under one transaction guard. Called outside a transaction, a
 * failing step ends the walk with the earlier ones committed, and a later run resumes at the
 * failed one.
 */
#include "db/SchemaMigrator.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlDialect.h"
#include "db/SqlStatement.h"

#include <QDir>
#include <QFile>

namespace {

const QString schemaDir = QStringLiteral(":/schema");

void ensureVersionTable(const QSqlDatabase &db)
{
    Sql::exec(db, QStringLiteral("create table if not exists zu_schema_version("
                                 "step varchar(100) not null primary key, applied_at {{TIMESTAMP}})"));
}

} // namespace

QStringList SchemaMigrator::steps()
{
    // The order of the names is the order of application, compared as text: "10_x" would come
    // before "2_x".
    QStringList files = QDir(schemaDir).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (QString &file : files)
        file.chop(4);
    return files;
}

QStringList SchemaMigrator::statements(const QString &step)
{
    QFile file(schemaDir + QLatin1Char('/') + step + QStringLiteral(".sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("schema step %1 is missing").arg(step));
    QStringList result;
    QString current;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        // The raw line is kept, with its indentation and line break. Only a semicolon that ends
        // the trimmed line closes a statement: "a; b;" goes out as one text, and "a; -- note"
        // stays open.
        current += raw + QLatin1Char('\n');
        // A statement ends with a semicolon at the end of a line.
        if (line.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            result.append(current);
            current.clear();
        }
    }
    // The last statement of a file may lack its semicolon.
    if (!current.trimmed().isEmpty())
        result.append(current.trimmed());
    return result;
}

void SchemaMigrator::migrate(const QSqlDatabase &db)
{
    const SqlDialect &dialect = SqlDialect::forDatabase(db);
    {
        // Under the lock as well: two programs starting at once on a fresh PostgreSQL database
        // would otherwise both create the table, and "if not exists" does not keep the second
        // from failing.
        DbTransaction transaction(db);
        // An empty lock text means there is no lock to take for this dialect.
        if (!dialect.schemaLock().isEmpty())
            Sql::exec(db, dialect.schemaLock());
        ensureVersionTable(db);
        transaction.commit();
    }
    for (const QString &step : steps()) {
        DbTransaction transaction(db);
        if (!dialect.schemaLock().isEmpty())
            Sql::exec(db, dialect.schemaLock());
        // Checked under the lock: another client may have applied it meanwhile.
        if (Sql::exists(db, QStringLiteral("select 1 from zu_schema_version where step=:step"),
                        {{QStringLiteral("step"), step}})) {
            transaction.commit();
            continue;
        }
        for (const QString &statement : statements(step)) {
            try {
                Sql::exec(db, statement);
            } catch (const AppError &error) {
                throw AppError(QStringLiteral("schema step %1: %2").arg(step, error.message()));
            }
        }
        // Recorded in the same transaction as the step's statements: if anything throws before
        // commit(), the guard rolls back and the step stays unrecorded.
        Sql::exec(db, QStringLiteral("insert into zu_schema_version(step,applied_at) values(:step,{{NOW}})"),
                  {{QStringLiteral("step"), step}});
        transaction.commit();
    }
}

bool SchemaMigrator::hasSchema(const QSqlDatabase &db)
{
    return Sql::tableExists(db, QStringLiteral("zu_schema_version"));
}
