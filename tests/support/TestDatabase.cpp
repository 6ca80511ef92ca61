/*
 * Gives each test its own database, by default a copy of a template that already holds the schema.
 * The template is named by a hash of the migration steps; the first process to need it builds it
 * under a random name, behind a lock, and renames it into place once it is complete. SQLite copies
 * a file into a temporary directory, while PostgreSQL clones the template through a short-lived
 * administrative connection. The fixture at the end checks that the backend is configured, creates
 * the database in SetUp and drops it in TearDown.
 */
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/Database.h"
#include "db/SchemaMigrator.h"
#include "db/SqlStatement.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

namespace {

// Step names are hashed along with the scripts, so adding, renaming, reordering or editing a step
// leads to a new template name, and a template of the former schema is not picked up.
QString schemaHash()
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (const QString &step : SchemaMigrator::steps()) {
        hash.addData(step.toUtf8());
        QFile file(QStringLiteral(":/schema/") + step + QStringLiteral(".sql"));
        if (file.open(QIODevice::ReadOnly))
            hash.addData(file.readAll());
    }
    return QString::fromLatin1(hash.result().toHex().left(12));
}

// Process id plus ten random hex digits, as in 4711_3fa85f64c0, which keeps parallel test
// processes and repeated calls within one process apart.
QString uniqueSuffix()
{
    return QString::number(QCoreApplication::applicationPid()) + QLatin1Char('_')
        + QUuid::createUuid().toString(QUuid::Id128).left(10);
}

DbConfig postgresConfig(const QString &database)
{
    DbConfig config;
    config.provider = DbConfig::Provider::Postgres;
    // The port has no default, which is why unavailableReason() looks at ZU_PG_PORT before the
    // fixture creates anything.
    config.source = qEnvironmentVariable("ZU_PG_HOST", QStringLiteral("127.0.0.1")) + QLatin1Char(':')
        + qEnvironmentVariable("ZU_PG_PORT");
    config.user = qEnvironmentVariable("ZU_PG_USER", QStringLiteral("postgres"));
    config.dbname = database;
    return config;
}

// Runs on the maintenance database; CREATE/DROP DATABASE cannot run in a transaction.
class PostgresAdmin
{
public:
    PostgresAdmin()
        : m_name(QStringLiteral("zu_test_admin_") + uniqueSuffix())
    {
        m_db = Database::open(postgresConfig(QStringLiteral("postgres")), m_name, Database::Mode::Bare);
    }
    ~PostgresAdmin()
    {
        // The member is a copy of the connection handle and has to let go first: Qt expects no
        // copy to be alive when a connection is removed.
        m_db = QSqlDatabase();
        Database::close(m_name);
    }
    void exec(const QString &sql) { Sql::exec(m_db, sql); }
    bool exists(const QString &database)
    {
        return Sql::exists(m_db, QStringLiteral("select 1 from pg_database where datname=:n"),
                           {{QStringLiteral("n"), database}});
    }

private:
    QString m_name;
    QSqlDatabase m_db;
};

} // namespace

namespace {

QString sqliteTemplate()
{
    const QString dir = QDir::tempPath() + QStringLiteral("/zu-test-templates");
    QDir().mkpath(dir);
    const QString file = dir + QLatin1Char('/') + schemaHash() + QStringLiteral(".db");
    QLockFile lock(file + QStringLiteral(".lock"));
    lock.setStaleLockTime(120000);
    lock.lock();
    if (!QFile::exists(file)) {
        // Only a finished file gets the template's name. A build that dies half-way leaves a
        // differently named file behind, and the next process builds again.
        const QString building = file + QStringLiteral(".") + uniqueSuffix();
        DbConfig config;
        config.dbname = building;
        const QString name = QStringLiteral("zu_template_") + uniqueSuffix();
        Database::open(config, name, Database::Mode::CreateAndMigrate);
        Database::close(name);
        QFile::rename(building, file);
    }
    return file;
}

QString postgresTemplate(PostgresAdmin &admin)
{
    const QString name = QStringLiteral("zu_tmpl_") + schemaHash();
    // The advisory lock belongs to this admin's session, so the same connection has to release it,
    // on the failing path too.
    admin.exec(QStringLiteral("select pg_advisory_lock(4242)"));
    try {
        if (!admin.exists(name)) {
            const QString building = QStringLiteral("zu_build_") + uniqueSuffix();
            admin.exec(QStringLiteral("create database ") + building);
            const QString connection = QStringLiteral("zu_template_") + uniqueSuffix();
            Database::open(postgresConfig(building), connection, Database::Mode::CreateAndMigrate);
            // PostgreSQL refuses to rename a database while a session is connected to it.
            Database::close(connection);
            admin.exec(QStringLiteral("alter database %1 rename to %2").arg(building, name));
        }
    } catch (...) {
        admin.exec(QStringLiteral("select pg_advisory_unlock(4242)"));
        throw;
    }
    admin.exec(QStringLiteral("select pg_advisory_unlock(4242)"));
    return name;
}

} // namespace

TestDatabase::TestDatabase(Backend backend, bool withSchema)
    : m_backend(backend), m_connectionName(QStringLiteral("zu_test_") + uniqueSuffix())
{
    if (backend == Backend::Sqlite) {
        m_dir = std::make_unique<QTemporaryDir>();
        m_config.provider = DbConfig::Provider::Sqlite;
        m_config.dbname = m_dir->filePath(QStringLiteral("test.db"));
        if (withSchema)
            QFile::copy(sqliteTemplate(), m_config.dbname);
    } else {
        PostgresAdmin admin;
        // SQL folds the unquoted name to lower case but the connection settings do not, so the
        // name is lower case from the start.
        m_pgDatabase = QStringLiteral("zu_t_") + uniqueSuffix().toLower();
        QString create = QStringLiteral("create database ") + m_pgDatabase;
        if (withSchema)
            create += QStringLiteral(" template ") + postgresTemplate(admin);
        // Two copies of one template at the same moment can collide; a moment later they don't.
        for (int attempt = 0;; ++attempt) {
            try {
                admin.exec(create);
                break;
            } catch (const AppError &) {
                // Attempts 0 to 20 make 21 tries with 20 pauses of 100 ms, so a lasting error
                // surfaces after about two seconds of waiting.
                if (attempt == 20)
                    throw;
                QThread::msleep(100);
            }
        }
        m_config = postgresConfig(m_pgDatabase);
    }
    Database::open(m_config, m_connectionName,
                   withSchema ? Database::Mode::CreateAndMigrate : Database::Mode::Bare);
}

TestDatabase::~TestDatabase()
{
    // Closed before the members are destroyed, because m_dir then removes the directory that holds
    // the SQLite file.
    Database::close(m_connectionName);
    if (m_backend == Backend::Postgres) {
        try {
            PostgresAdmin admin;
            // Force ends sessions still connected, such as one from openAnother(), which would
            // otherwise block the drop. Errors are swallowed because a destructor must not throw.
            admin.exec(QStringLiteral("drop database if exists %1 with (force)").arg(m_pgDatabase));
        } catch (...) {
        }
    }
}

QSqlDatabase TestDatabase::db() const
{
    // The false keeps Qt from reopening the connection when it is closed.
    return QSqlDatabase::database(m_connectionName, false);
}

QSqlDatabase TestDatabase::openAnother(const QString &connectionName) const
{
    return Database::open(m_config, connectionName, Database::Mode::CreateAndMigrate);
}

QString TestDatabase::unavailableReason(Backend backend)
{
    if (backend == Backend::Postgres && qEnvironmentVariableIsEmpty("ZU_PG_PORT"))
        return QStringLiteral("ZU_PG_PORT is not set: run the tests through scripts/test.sh, "
                              "which starts a PostgreSQL cluster");
    return {};
}

QString TestDatabase::backendName(Backend backend)
{
    return backend == Backend::Sqlite ? QStringLiteral("Sqlite") : QStringLiteral("Postgres");
}

void DatabaseTest::SetUp()
{
    const QString reason = TestDatabase::unavailableReason(GetParam());
    if (!reason.isEmpty()) {
        if (qEnvironmentVariable("ZU_ALLOW_NO_PG") == QLatin1String("1"))
            GTEST_SKIP() << reason.toStdString();
        FAIL() << reason.toStdString();
    }
    try {
        m_database = std::make_unique<TestDatabase>(GetParam());
    } catch (const AppError &error) {
        FAIL() << "cannot create the test database: " << error.message().toStdString();
    }
}

void DatabaseTest::TearDown()
{
    m_database.reset();
}

std::string backendParamName(const ::testing::TestParamInfo<Backend> &info)
{
    return TestDatabase::backendName(info.param).toStdString();
}
