/*
 * Tests what the host does before its main window appears: reading the database settings,
 * connecting, offering connset when that fails, loading packages and adding commands for their
 * windows. The fixture points AppPaths at a temporary directory, so settings, database file and
 * connset script all live there. The package test needs no such directory; it loads from a build
 * directory into a database of its own.
 */
#include "MessageBoxRecorder.h"
#include "TestDatabase.h"

#include "common/AppPaths.h"
#include "common/IniFile.h"
#include "db/Database.h"
#include "db/SqlStatement.h"
#include "framework/ClassRegistry.h"
#include "framework/PackageLoader.h"
#include "host/HostStartup.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A program directory of its own for each test.
class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so nothing runs against a
        // directory that could not be made.
        ASSERT_TRUE(dir.isValid());
        AppPaths::setProgramDir(dir.path());
    }
    void TearDown() override
    {
        // The connection has a fixed name shared by the whole process. It is closed here, before
        // the next test uses the name and before the temporary directory is removed with the
        // fixture.
        Database::close(HostStartup::connectionName);
        AppPaths::setProgramDir({});
    }
    QString file(const QString &name) const { return dir.filePath(name); }
    // Both keys are written on each call, so an empty name replaces one set earlier.
    void writeConfig(const QString &provider, const QString &dbname)
    {
        IniFile ini(AppPaths::configIni());
        ini.writeString(QStringLiteral("DB"), QStringLiteral("db_provider"), provider);
        ini.writeString(QStringLiteral("DB"), QStringLiteral("db_dbname"), dbname);
    }
    // A connset that leaves a mark where it was started.
    void installConnset()
    {
        QFile script(file(QStringLiteral("connset")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The path is taken from the script itself, so the mark lands beside it whatever the
        // working directory of the started process.
        script.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/connset.started\"\n");
        // Closing writes out the buffered text, and Linux refuses to execute a file that is still
        // open for writing. The execute permission comes last.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir dir;
    MessageBoxRecorder boxes;
};

} // namespace

TEST_F(StartupTest, EmptyConfigMeansTheEmbeddedDatabaseInTheProgramDirectory)
{
    const DbConfig config = HostStartup::databaseSettings();
    // Reading the settings already creates the ini file; no connection has been made yet.
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("Install.ini"))).isFile());
    EXPECT_EQ(config.provider, DbConfig::Provider::Sqlite);
    EXPECT_EQ(config.sqliteFile(), file(QStringLiteral("zushop.db")));

    const QSqlDatabase db = HostStartup::connect(config);
    ASSERT_TRUE(db.isOpen());
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("zushop.db"))).isFile());
    // The admin row shows that connecting also fills a new, empty database with its tables and
    // first data.
    EXPECT_EQ(Sql::scalar(db, QStringLiteral("select emp_name from zu_employe where emp_code = 'admin'"))
                  .toString(),
              QStringLiteral("系统管理员"));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(StartupTest, NamedDatabaseIsKept)
{
    writeConfig(QStringLiteral("SQLITE"), QStringLiteral("shop.db"));
    EXPECT_EQ(HostStartup::databaseSettings().sqliteFile(), file(QStringLiteral("shop.db")));
    writeConfig(QStringLiteral("POSTGRESQL"), QString());
    // The default file name belongs to SQLite only: a server configuration with no database name
    // keeps it empty.
    const DbConfig server = HostStartup::databaseSettings();
    EXPECT_EQ(server.provider, DbConfig::Provider::Postgres);
    EXPECT_TRUE(server.dbname.isEmpty());
}

TEST_F(StartupTest, FailedConnectionShowsWhyAndOffersConnset)
{
    struct Case
    {
        const char *name;
        bool connsetThere;
        bool answer;
        int questions;
        bool started;
    };
    // In the last row the answer would be yes, but with no connset in the directory the question
    // must not be asked at all.
    const Case cases[] = {
        {"user starts connset", true, true, 1, true},
        {"user declines", true, false, 1, false},
        {"no connset installed", false, true, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // Script and mark of the previous case would otherwise decide this one.
        QFile::remove(file(QStringLiteral("connset")));
        QFile::remove(file(QStringLiteral("connset.started")));
        if (c.connsetThere)
            installConnset();
        boxes.answerNext(c.answer);
        // SQLite creates a missing file but not missing folders, so this path is sure to fail.
        writeConfig(QStringLiteral("SQLITE"), QStringLiteral("missing/folder/shop.db"));

        const QSqlDatabase db = HostStartup::connect(HostStartup::databaseSettings());
        EXPECT_FALSE(db.isValid());
        ASSERT_GE(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes().first().kind, MessageBoxPresenter::Kind::Error);
        EXPECT_TRUE(boxes.boxes().first().text.startsWith(QStringLiteral("连接数据库失败：")));
        EXPECT_EQ(boxes.count(MessageBoxPresenter::Kind::Question), c.questions);
        const QString mark = file(QStringLiteral("connset.started"));
        // connset runs as a process of its own, so its mark may take a while: up to 5 seconds are
        // allowed. That it was not started can only be watched for a time, here 300 ms.
        if (c.started)
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(mark); }, 5000));
        else
            EXPECT_FALSE(QTest::qWaitFor([&] { return QFile::exists(mark); }, 300));
    }
}

// Loads a real package, so it runs once per process and on the embedded database only.
TEST(Startup, PackagesLoadFailuresAreListedAndTheirWindowsGetCommands)
{
    MessageBoxRecorder boxes;
    TestDatabase database(Backend::Sqlite);
    PackageLoader loader;
    HostStartup::loadPackages(loader, QStringLiteral(ZU_HOST_PACKAGE_DIR));
    // One box lists what failed, and the good package beside the broken one is loaded all the
    // same.
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("libzuJunk.so")))
        << boxes.texts().first().toStdString();
    ASSERT_TRUE(ClassRegistry::instance().contains(QStringLiteral("TfrmHostPkgProbe")));

    boxes.clear();
    HostStartup::syncCommands(database.db(), loader);
    EXPECT_TRUE(boxes.texts().isEmpty());
    // m is the menu item of the command and f its folder. Both joins are inner, so a command
    // without an item, or an item without a folder, gives no row and fails the check below.
    QSqlQuery row = Sql::exec(
        database.db(),
        QStringLiteral(
            "select c.lib_id, c.command_name, f.menu_name from zu_command c"
            " join zu_menu m on m.command_id = c.command_id join zu_menu f on f.menu_id = m.parent_id"
            " where c.from_class = 'TfrmHostPkgProbe'"));
    ASSERT_TRUE(row.next());
    // This package gets library 9 and a folder named after itself.
    EXPECT_EQ(row.value(0).toInt(), 9);
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("包内窗口"));
    EXPECT_EQ(row.value(2).toString(), QStringLiteral("zuHostProbePkg"));

    // The class must leave the registry with its package, or the registry would keep a factory
    // whose code is no longer loaded.
    loader.unloadAll();
    EXPECT_FALSE(ClassRegistry::instance().contains(QStringLiteral("TfrmHostPkgProbe")));
}
