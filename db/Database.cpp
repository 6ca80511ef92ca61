/*
 * Opens a named Qt connection to SQLite or PostgreSQL and deals with its schema as the mode asks
 * before handing it over. An earlier connection of the same name is dropped first, then the
 * backend is opened, then the schema is migrated or checked. A failure in any of these later steps
 * removes the new connection again and passes the exception on. Qt wants no handle in use when a
 * connection is removed, which shapes the cleanup.
 */
#include "db/Database.h"

#include "common/AppError.h"
#include "db/SchemaMigrator.h"
#include "db/SqlStatement.h"

#include <QFileInfo>
#include <QSqlError>

namespace {

// Prefers the database's own message; the general text serves when the driver gave none.
QString openError(const QSqlDatabase &db)
{
    const QSqlError error = db.lastError();
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text() : text;
}

QSqlDatabase openSqlite(const DbConfig &config, const QString &name, Database::Mode mode)
{
    const QString file = config.sqliteFile();
    // Checked before opening, because SQLite would create the missing file.
    if (mode == Database::Mode::ExistingOnly && !QFileInfo(file).isFile())
        throw AppError(QStringLiteral("数据库文件不存在: %1").arg(file));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(file);
    // Waits up to 15 seconds for another connection's lock; options must be set before open() to
    // count.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    if (!db.open())
        throw AppError(openError(db));
    Sql::exec(db, QStringLiteral("pragma journal_mode=wal"));
    Sql::exec(db, QStringLiteral("pragma synchronous=normal"));
    // Sorts, groupings and the undo journal of one statement stay in memory: a statement that
    // writes several rows otherwise opens a temporary file of its own each time it runs.
    Sql::exec(db, QStringLiteral("pragma temp_store=memory"));
    return db;
}

QSqlDatabase openPostgres(const DbConfig &config, const QString &name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(config.postgresHost());
    // Port 0 means none was given, which leaves the driver's default.
    if (config.postgresPort() > 0)
        db.setPort(config.postgresPort());
    db.setDatabaseName(config.dbname);
    db.setUserName(config.user);
    db.setPassword(config.password);
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    if (!db.open())
        throw AppError(openError(db));
    return db;
}

} // namespace

QSqlDatabase Database::open(const DbConfig &config, const QString &connectionName, Mode mode)
{
    close(connectionName);
    QSqlDatabase db;
    try {
        db = config.provider == DbConfig::Provider::Postgres ? openPostgres(config, connectionName)
                                                             : openSqlite(config, connectionName, mode);
        // Bare matches neither branch.
        if (mode == Mode::CreateAndMigrate)
            SchemaMigrator::migrate(db);
        else if (mode == Mode::ExistingOnly && !SchemaMigrator::hasSchema(db))
            throw AppError(QStringLiteral("数据库 %1 中没有本系统的表").arg(config.describe()));
    } catch (...) {
        // Lets go of this handle first, or removeDatabase would find the connection still in use.
        db = QSqlDatabase();
        close(connectionName);
        throw;
    }
    return db;
}

void Database::close(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        // Passing false keeps Qt from opening a closed connection just to close it; the inner
        // block destroys the handle before the name is removed.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}
