/*
 * Checks the life of a session: open() makes two connections to one database and records the
 * employee, windows read both through it, a second open() replaces the first, and close() drops
 * everything. A failed open() must leave nothing behind either.
 */
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/DbConfig.h"
#include "db/SqlStatement.h"
#include "framework/Session.h"
#include "framework/ufrmBase.h"

#include <QSqlDatabase>
#include <QTemporaryDir>

class BaseSessionTest : public DatabaseTest
{
protected:
    void TearDown() override
    {
        // Runs also after the test that has closed the session itself, so close() has to accept
        // being called twice.
        Session::close();
        DatabaseTest::TearDown();
    }
};

TEST_P(BaseSessionTest, SessionAndDbconnReachTheSameDatabase)
{
    Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
    TfrmBase window;
    EXPECT_EQ(window.getdbconn(), Session::dbconn());
    EXPECT_EQ(window.getempcode(), QStringLiteral("E01"));
    EXPECT_EQ(window.getempname(), QStringLiteral("张三"));

    Sql::exec(Session::database(), QStringLiteral("insert into zu_tables(table_name,num) values('seen',5)"));
    // With false, database() does not open the connection on its own, so isOpen() reports what
    // Session::open() did.
    const QSqlDatabase fixed = QSqlDatabase::database(Session::fixedConnectionName, false);
    ASSERT_TRUE(fixed.isOpen());
    EXPECT_NE(fixed.connectionName(), Session::dbconn());
    EXPECT_EQ(Sql::scalar(fixed, QStringLiteral("select num from zu_tables where table_name='seen'")).toInt(),
              5);
}

TEST_P(BaseSessionTest, WindowReadsTheSessionOnEveryCall)
{
    // Built before there is a session: a window that copied the values in its constructor would
    // fail the checks below.
    TfrmBase window;
    Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
    const QString first = window.getdbconn();
    // The fourth argument names the connection. A name unlike the first one lets the last check
    // tell the old connection from the new.
    Session::open(database().config(), QStringLiteral("E02"), QStringLiteral("李四"),
                  QStringLiteral("zu_other"));
    EXPECT_EQ(window.getdbconn(), QStringLiteral("zu_other"));
    EXPECT_EQ(window.getempname(), QStringLiteral("李四"));
    // Opening again closed the earlier session's connection.
    EXPECT_FALSE(QSqlDatabase::contains(first));
}

TEST_P(BaseSessionTest, CloseDropsBothConnectionsAndTheEmployee)
{
    Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
    const QString name = Session::dbconn();
    Session::close();
    EXPECT_FALSE(Session::isOpen());
    EXPECT_FALSE(QSqlDatabase::contains(name));
    EXPECT_FALSE(QSqlDatabase::contains(Session::fixedConnectionName));
    EXPECT_TRUE(Session::empCode().isEmpty());
    EXPECT_TRUE(Session::empName().isEmpty());
}

ZU_INSTANTIATE_BACKENDS(BaseSessionTest);

TEST(BaseSession, FailedOpenLeavesNoSession)
{
    QTemporaryDir dir;
    DbConfig config;
    // Neither folder is created under the temporary directory, so no database file can be opened
    // at this path.
    config.dbname = dir.filePath(QStringLiteral("missing/folder/shop.db"));
    EXPECT_THROW(Session::open(config, QStringLiteral("E01"), QStringLiteral("张三")), AppError);
    EXPECT_FALSE(Session::isOpen());
    EXPECT_TRUE(Session::empCode().isEmpty());
    EXPECT_FALSE(QSqlDatabase::contains(Session::defaultConnectionName));
    EXPECT_FALSE(QSqlDatabase::contains(Session::fixedConnectionName));
}
