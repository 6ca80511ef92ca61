#pragma once

#include "db/DbConfig.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

enum class Backend { Sqlite, Postgres };

// A throw-away database with the current schema, on either backend. PostgreSQL is reached through
// ZU_PG_HOST, ZU_PG_PORT and ZU_PG_USER, which the test script sets after starting its own cluster.
// Both backends start from a template built once per schema version, so a test pays for a copy,
// not for the whole schema.
class TestDatabase
{
public:
    // withSchema false: an empty database, without a single table, as a new one is.
    explicit TestDatabase(Backend backend, bool withSchema = true);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    QSqlDatabase db() const;
    QString connectionName() const { return m_connectionName; }
    const DbConfig &config() const { return m_config; }
    Backend backend() const { return m_backend; }
    // A further connection to the same database (another client).
    QSqlDatabase openAnother(const QString &connectionName) const;

    // Empty when the backend can be used here, else why not.
    static QString unavailableReason(Backend backend);
    static QString backendName(Backend backend);

private:
    Backend m_backend;
    DbConfig m_config;
    QString m_connectionName;
    QString m_pgDatabase;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Base of database tests: TEST_P(Suite, Case) runs once per backend with db() ready.
// A missing PostgreSQL fails the test unless ZU_ALLOW_NO_PG=1 (then it is skipped).
class DatabaseTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override;
    void TearDown() override;
    QSqlDatabase db() const { return m_database->db(); }
    TestDatabase &database() { return *m_database; }
    bool isSqlite() const { return GetParam() == Backend::Sqlite; }

private:
    std::unique_ptr<TestDatabase> m_database;
};

std::string backendParamName(const ::testing::TestParamInfo<Backend> &info);

#define ZU_INSTANTIATE_BACKENDS(Suite) \
    INSTANTIATE_TEST_SUITE_P(Db, Suite, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendParamName)

inline void PrintTo(Backend backend, std::ostream *os)
{
    *os << (backend == Backend::Sqlite ? "Sqlite" : "Postgres");
}
