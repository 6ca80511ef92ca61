/*
 * Checks how DownService opens its database and how its SQL helpers behave before, during and
 * after a connection. ConnectTest runs for each database backend with a connection that works; the
 * two ServiceDatabase tests need no prepared database, and ConnectFailureTest feeds in
 * configurations that cannot connect. Config.ini is written before the service is constructed,
 * because the service has its settings from then on. Results are judged by the return value, the
 * connected signal and the colour and number of the log lines, where a failure is a red line that
 * must not give away the password.
 */
#include "ServiceTestSupport.h"

#include "TestDatabase.h"
#include "codec/uRC4.h"
#include "common/InstallSettings.h"
#include "db/SqlStatement.h"
#include "service/DownService.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlQuery>

namespace {

class ConnectTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Returning from the base SetUp does not end this one. After a skip or a fatal failure
        // there may be no database to describe, so nothing more is set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (isSqlite()) {
            // A file that does not exist yet, relative to the program directory.
            DbConfig fresh;
            // Only the name is set; the file must come into being in the program directory through
            // the connection itself.
            fresh.dbname = QStringLiteral("shop.db");
            dir.writeConfig(dbSection(fresh));
        } else {
            dir.writeConfig(dbSection(database().config()));
        }
        service = std::make_unique<DownService>();
    }
    void TearDown() override
    {
        // The service closes its connection before the base class clears the database away.
        service.reset();
        DatabaseTest::TearDown();
    }

    ProgramDir dir;
    std::unique_ptr<DownService> service;
};

TEST_P(ConnectTest, ConnectsAndCreatesTheSchema)
{
    // Attached before the call, or the first signal would be missed.
    QSignalSpy connected(service.get(), &DownService::connected);
    ASSERT_TRUE(service->ConnectDatabase());
    EXPECT_TRUE(service->isConnected());
    EXPECT_EQ(connected.count(), 1);
    if (isSqlite())
        EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("shop.db"))).isFile());
    EXPECT_TRUE(Sql::tableExists(service->database(), QStringLiteral("zu_tables")));

    const QList<LogLine> lines = logLines(service->log());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).text, QStringLiteral("开始连接数据库......."));
    EXPECT_EQ(lines.at(0).color, QColor(Qt::blue));
    EXPECT_EQ(lines.at(1).text, QStringLiteral("连接成功!"));
    EXPECT_EQ(lines.at(1).color, QColor(Qt::blue));

    // Already connected: true at once and nothing logged, but still a successful connection.
    EXPECT_TRUE(service->ConnectDatabase());
    EXPECT_EQ(service->log()->lineCount(), 2);
    // The signal is sent again although the connection was already open, so listeners such as a
    // shop list can refresh on every connect.
    EXPECT_EQ(connected.count(), 2);
}

TEST_P(ConnectTest, HelpersRunBoundStatements)
{
    ASSERT_TRUE(service->ConnectDatabase());
    // Quotes inside the name would end a literal if the value were pasted into the SQL, so this
    // works only with bound values.
    const QString key = QStringLiteral("O'Brien's 'goods'");
    EXPECT_TRUE(service->ExecSQL(QStringLiteral("insert into zu_tables(table_name,num) values(:name,:num)"),
                                 {{QStringLiteral("name"), key}, {QStringLiteral("num"), 41}}));
    EXPECT_TRUE(service->RecordExists(QStringLiteral("select 1 from zu_tables where table_name=:name"),
                                      {{QStringLiteral("name"), key}}));
    // The beginning of the stored name is not enough; the whole value has to match.
    EXPECT_FALSE(service->RecordExists(QStringLiteral("select 1 from zu_tables where table_name=:name"),
                                       {{QStringLiteral("name"), QStringLiteral("O'Brien")}}));

    QSqlQuery query;
    ASSERT_TRUE(service->OpenQuery(query, QStringLiteral("select num from zu_tables where table_name=:name"),
                                   {{QStringLiteral("name"), key}}));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 41);
    EXPECT_FALSE(query.next());

    // The second form of OpenQuery runs a prepared statement again with new values. The first run
    // finds no row and the second finds 41, so nothing of the earlier binding or result may
    // linger.
    SqlStatement statement(service->database(),
                           QStringLiteral("select num from zu_tables where table_name=:name"));
    ASSERT_TRUE(service->OpenQuery(statement, {{QStringLiteral("name"), QStringLiteral("none")}}));
    EXPECT_FALSE(statement.query().next());
    ASSERT_TRUE(service->OpenQuery(statement, {{QStringLiteral("name"), key}}));
    ASSERT_TRUE(statement.query().next());
    EXPECT_EQ(statement.query().value(0).toInt(), 41);

    EXPECT_TRUE(redLines(service->log()).isEmpty());
}

TEST_P(ConnectTest, FailedStatementIsARedLineAndFalse)
{
    ASSERT_TRUE(service->ConnectDatabase());
    // Pairs a helper with its name, so one loop can put the same demands on all three.
    struct Case
    {
        const char *name;
        std::function<bool()> run;
    };
    const Case cases[] = {
        {"ExecSQL", [&] { return service->ExecSQL(QStringLiteral("update no_such_table set x=1")); }},
        {"RecordExists",
         [&] { return service->RecordExists(QStringLiteral("select 1 from no_such_table")); }},
        {"OpenQuery", [&] {
             QSqlQuery query;
             return service->OpenQuery(query, QStringLiteral("select * from no_such_table"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each helper, so the count of one red line below belongs to this call alone.
        service->log()->clear();
        EXPECT_FALSE(c.run());
        const QStringList red = redLines(service->log());
        ASSERT_EQ(red.size(), 1);
        // The line has to name the table, or a maintainer reading the log could not tell which
        // statement failed.
        EXPECT_TRUE(red.first().contains(QLatin1String("no_such_table"))) << red.first().toStdString();
    }
    // The connection goes on working after a failed statement.
    EXPECT_TRUE(service->ExecSQL(QStringLiteral("insert into zu_tables(table_name,num) values(:name,1)"),
                                 {{QStringLiteral("name"), QStringLiteral("after")}}));
}

ZU_INSTANTIATE_BACKENDS(ConnectTest);

TEST(ServiceDatabase, HelpersBeforeConnectingAreFalseAndSilent)
{
    ProgramDir dir;
    DownService service;
    QSqlQuery query;
    EXPECT_FALSE(service.isConnected());
    // The statement is valid on its own, so false can only come from the missing connection.
    // Nothing is logged, because no statement was tried.
    EXPECT_FALSE(service.OpenQuery(query, QStringLiteral("select 1")));
    EXPECT_FALSE(service.RecordExists(QStringLiteral("select 1")));
    EXPECT_FALSE(service.ExecSQL(QStringLiteral("select 1")));
    EXPECT_EQ(service.log()->lineCount(), 0);
}

TEST(ServiceDatabase, WithoutConfigTheEmbeddedDatabaseIsCreated)
{
    ProgramDir dir;
    DownService service;
    EXPECT_TRUE(service.ConnectDatabase());
    // With no Config.ini at all the service falls back to a SQLite file under its default name,
    // and the schema is created in it.
    EXPECT_TRUE(QFile::exists(dir.file(DbConfig::defaultSqliteFile)));
    EXPECT_TRUE(service.RecordExists(QStringLiteral("select 1 from zu_schema_version")));
}

// One configuration that cannot connect. The text may hold {psw}, which the test replaces with the
// encrypted password.
struct FailureCase
{
    const char *name;
    QString config; // empty: no Config.ini
    bool withConnset;
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class ConnectFailureTest : public testing::TestWithParam<FailureCase>
{
protected:
    ProgramDir dir;
};

// Distinctive enough that finding it in a log line can only mean the password got there.
const QString secret = QStringLiteral("Pw-Secret-9981");

TEST_P(ConnectFailureTest, RedLineWithoutThePasswordAndConnsetWhenPresent)
{
    const FailureCase &c = GetParam();
    if (!c.config.isEmpty()) {
        QString text = c.config;
        // The file holds the password as RC4 hex under the install key, the form the service
        // decrypts when it reads its settings.
        text.replace(QLatin1String("{psw}"), RC4EncryptToHex(secret, InstallSettings::current().rc4Key()));
        dir.writeConfig(text);
    }
    // The script creates this file beside itself, so its presence proves that connset was started.
    const QString marker = dir.file(QStringLiteral("connset.started"));
    if (c.withConnset) {
        dir.writeFile(QStringLiteral("connset"), "#!/bin/sh\ntouch \"$(dirname \"$0\")/connset.started\"\n");
        // Without the execute permission the script could not be started at all.
        QFile::setPermissions(dir.file(QStringLiteral("connset")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    DownService service;
    if (!c.config.isEmpty())
        ASSERT_EQ(service.settings().db.password, secret);
    QSignalSpy connected(&service, &DownService::connected);
    EXPECT_FALSE(service.ConnectDatabase());
    EXPECT_FALSE(service.isConnected());
    EXPECT_EQ(connected.count(), 0);

    const QList<LogLine> lines = logLines(service.log());
    // Exactly the opening line and one red line, so the failure is reported once.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).text, QStringLiteral("开始连接数据库......."));
    EXPECT_EQ(lines.at(1).color, QColor(Qt::red));
    EXPECT_FALSE(lines.at(1).text.isEmpty());
    for (const LogLine &line : lines)
        EXPECT_FALSE(line.text.contains(secret)) << line.text.toStdString();

    if (c.withConnset)
        EXPECT_TRUE(waitUntil([&] { return QFile::exists(marker); }, 5000));
    else
        EXPECT_FALSE(waitUntil([&] { return QFile::exists(marker); }, 300));
}

// SQLite creates a missing file but not a missing folder, which makes two of the cases fail
// without a server. The third aims at port 1 of the local machine, where no database is expected
// to listen. The last case leaves out the provider and is still handled as SQLite.
INSTANTIATE_TEST_SUITE_P(
    Connect, ConnectFailureTest,
    testing::Values(
        FailureCase{"SqliteFolderMissingWithConnset",
                    QStringLiteral("[DB]\ndb_provider=SQLITE\ndb_dbname=missing/dir/shop.db\ndb_psw={psw}\n"), true},
        FailureCase{"UnreachableServer",
                    QStringLiteral("[DB]\ndb_provider=POSTGRESQL\ndb_source=127.0.0.1:1\ndb_dbname=shop\n"
                                   "db_user=clerk\ndb_psw={psw}\n"),
                    true},
        FailureCase{"SqliteFolderMissing",
                    QStringLiteral("[DB]\ndb_dbname=no/such/folder/shop.db\ndb_psw={psw}\n"), false}),
    [](const testing::TestParamInfo<FailureCase> &info) { return info.param.name; });

} // namespace
