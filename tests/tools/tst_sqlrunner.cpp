#include "ScriptRunner.h"
#include "ufrmSqlrunner.h"

#include "MessageBoxRecorder.h"
#include "TestDatabase.h"
#include "codec/uRC4.h"
#include "common/AppPaths.h"
#include "common/IniFile.h"
#include "common/InstallSettings.h"
#include "db/DbConfig.h"
#include "db/SqlStatement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using Kind = MessageBoxPresenter::Kind;

const QString kSucceeded = QStringLiteral("脚本执行成功！");
const QString kFailed = QStringLiteral("脚本执行出错！");
// The text for a run whose client could not be started and which therefore has no error.log;
// kFailed belongs to a run that left one.
const QString kNoLog = QStringLiteral("Error 脚本执行出错");

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    // Creates the parent folders first, which script paths such as "my script's dir/run 1.sql"
    // need.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Puts a folder first on (or in place of) the search path while it lives.
class SearchPath
{
public:
    // The old value is saved in the initialiser, before the body changes PATH. With only set,
    // nothing but the given folder is searched, so the real client cannot be found either.
    SearchPath(const QString &dir, bool only)
        : m_saved(qgetenv("PATH"))
    {
        qputenv("PATH", only ? dir.toLocal8Bit() : dir.toLocal8Bit() + ':' + m_saved);
    }
    ~SearchPath() { qputenv("PATH", m_saved); }

private:
    QByteArray m_saved;
};

// The program directory with its Config.ini and the dialog, driven by object names.
class SqlrunnerHarness
{
public:
    SqlrunnerHarness() { AppPaths::setProgramDir(m_dir.path()); }
    ~SqlrunnerHarness()
    {
        // The dialog goes before the program directory is cleared and before the recorder that
        // catches its boxes; deleting null is fine if no dialog was opened.
        delete m_dialog;
        AppPaths::setProgramDir({});
    }

    // Joins without a separator and so counts on programDir() ending in a slash.
    QString dir(const QString &relative = {}) const { return AppPaths::programDir() + relative; }
    QString errorLog() const { return dir(QStringLiteral("error.log")); }
    MessageBoxRecorder &boxes() { return m_boxes; }

    // A null cipher means "encipher config.password"; any other text, even an empty one, is stored
    // as it is, which lets a test plant a value that cannot be deciphered.
    void writeConfig(const DbConfig &config, const QString &cipher = {})
    {
        IniFile ini(AppPaths::configIni());
        const QString db = QStringLiteral("DB");
        ini.writeString(db, QStringLiteral("db_provider"), DbConfig::providerText(config.provider));
        ini.writeString(db, QStringLiteral("db_source"), config.source);
        ini.writeString(db, QStringLiteral("db_dbname"), config.dbname);
        ini.writeString(db, QStringLiteral("db_user"), config.user);
        // Taken from the settings of this program directory, so the dialog deciphers with the same
        // key.
        const QString key = InstallSettings::current().rc4Key();
        ini.writeString(db, QStringLiteral("db_psw"),
                        cipher.isNull() ? RC4EncryptToHex(config.password, key) : cipher);
    }

    QString script(const QString &relative, const QByteArray &sql)
    {
        writeBytes(dir(relative), sql);
        return dir(relative);
    }

    // A stand-in client that records its arguments, its input, the password it was given and the
    // files of the temporary folder that hold the test's password while it runs (only a folder the
    // test set as TMPDIR is searched: the machine's own /tmp may be large).
    QString standIn(const QString &name, const QByteArray &extra = {})
    {
        const QString bin = m_bin.path();
        // The quote opened here is closed behind each file name, so a folder with spaces still
        // forms one shell word.
        const QByteArray to = "'" + bin.toUtf8() + "/";
        // Arguments go one to a line so that a test can split them again even if they contain
        // spaces. The extra lines come after all recording and before the final exit 0, so they
        // can print output or end with another status.
        const QByteArray body = "#!/bin/sh\n"
                                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + to + "args.txt'\n"
                                "cat > " + to + "input.txt'\n"
                                "printf '%s' \"$PGPASSWORD\" > " + to + "pass.txt'\n"
                                "[ -n \"$TMPDIR\" ] && grep -rl s3cret \"$TMPDIR\" > " + to + "found.txt' 2>/dev/null\n"
                                + extra + "exit 0\n";
        writeBytes(bin + QLatin1Char('/') + name, body);
        // Without the execute permission the search along PATH would pass over the file.
        QFile::setPermissions(bin + QLatin1Char('/') + name,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return bin;
    }
    // A file that was never written reads as empty, which is how a test sees that the client did
    // not run.
    QString recorded(const QString &name) const
    {
        return QString::fromUtf8(readBytes(m_bin.path() + QLatin1Char('/') + name));
    }
    QString emptyFolder() const { return m_empty.path(); }

    // Created on first use and then kept, so Config.ini can be written beforehand and several runs
    // in one test share a dialog.
    TfrmSqlrunner &dialog()
    {
        if (!m_dialog)
            m_dialog = new TfrmSqlrunner;
        return *m_dialog;
    }

    // Types the path and clicks "执行脚本"; returns the one box the run ends with.
    MessageBoxRecorder::Box run(const QString &scriptPath)
    {
        m_boxes.clear();
        TfrmSqlrunner &d = dialog();
        // Set up before the click because a run can finish inside it, for example when the script
        // does not exist. Waiting after that would time out, hence the check for a signal already
        // received.
        QSignalSpy finished(&d, &TfrmSqlrunner::runFinished);
        d.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(scriptPath);
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
        if (finished.isEmpty())
            EXPECT_TRUE(finished.wait(30000));
        EXPECT_EQ(m_boxes.boxes().size(), 1);
        // value() supplies an empty box when none was recorded, so the caller's comparisons fail
        // instead of reading past the end.
        return m_boxes.boxes().value(0, {Kind::Information, {}, {}});
    }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_bin;
    QTemporaryDir m_empty;
    MessageBoxRecorder m_boxes;
    TfrmSqlrunner *m_dialog = nullptr;
};

class Sqlrunner : public DatabaseTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because writeConfig needs its database; TearDown goes the
        // other way round.
        DatabaseTest::SetUp();
        h = std::make_unique<SqlrunnerHarness>();
        h->writeConfig(database().config());
    }
    void TearDown() override
    {
        h.reset();
        DatabaseTest::TearDown();
    }

    // Reads over the test's own connection, so it sees only what the client committed. A table
    // that does not exist gives an empty list.
    QList<int> numbers()
    {
        QList<int> values;
        QSqlQuery query(db());
        if (query.exec(QStringLiteral("select n from zz_script order by n"))) {
            while (query.next())
                values.append(query.value(0).toInt());
        }
        return values;
    }

    std::unique_ptr<SqlrunnerHarness> h;
};

// The final select makes the client print rows, and such output must not be taken for an error.
const QByteArray kGoodScript = "create table zz_script (n integer);\n"
                               "insert into zz_script values (1);\n"
                               "insert into zz_script values (2);\n"
                               "select n from zz_script;\n";

TEST_P(Sqlrunner, AGoodScriptRunsAndSaysSo)
{
    // The second path has spaces and an apostrophe, which break a command line that is put
    // together without proper quoting.
    const QStringList paths = {QStringLiteral("plain.sql"), QStringLiteral("my script's dir/run 1.sql")};
    for (const QString &relative : paths) {
        SCOPED_TRACE(relative.toStdString());
        // Needed for the second pass, where the script creates the same table again.
        Sql::exec(db(), QStringLiteral("drop table if exists zz_script"));
        const MessageBoxRecorder::Box box = h->run(h->script(relative, kGoodScript));
        EXPECT_EQ(box.kind, Kind::Information);
        EXPECT_EQ(box.title, QStringLiteral("系统提示"));
        EXPECT_EQ(box.text, kSucceeded) << readBytes(h->errorLog()).toStdString();
        EXPECT_EQ(numbers(), QList<int>({1, 2}));
        EXPECT_TRUE(QFileInfo::exists(h->errorLog()));
    }
}

TEST_P(Sqlrunner, AnErrorInTheMiddleStopsTheScript)
{
    const MessageBoxRecorder::Box box = h->run(h->script(QStringLiteral("bad.sql"),
                                                         "create table zz_script (n integer);\n"
                                                         "insert into zz_script values (1);\n"
                                                         "insert into zz_nosuch values (2);\n"
                                                         "insert into zz_script values (3);\n"));
    EXPECT_EQ(box.kind, Kind::Error);
    EXPECT_EQ(box.text, kFailed);
    EXPECT_TRUE(readBytes(h->errorLog()).contains("zz_nosuch")) << readBytes(h->errorLog()).toStdString();
    // The row written before the error stays: the script stops there but is not rolled back as a
    // whole.
    EXPECT_EQ(numbers(), QList<int>{1}) << "statements after the failing one must not run";
}

TEST_P(Sqlrunner, AMissingScriptRunsNothing)
{
    // Planted to show that a script that is not found is noticed before the log of the last run is
    // touched.
    writeBytes(h->errorLog(), "from an earlier run");
    const MessageBoxRecorder::Box box = h->run(h->dir(QStringLiteral("nowhere.sql")));
    EXPECT_EQ(box.kind, Kind::Error);
    EXPECT_EQ(box.text, QStringLiteral("SQL脚本文件不存在！"));
    EXPECT_EQ(readBytes(h->errorLog()), "from an earlier run");
}

TEST_P(Sqlrunner, AClientThatCannotBeFoundFailsEvenAfterASuccessfulRun)
{
    const QString script = h->script(QStringLiteral("good.sql"), kGoodScript);
    ASSERT_EQ(h->run(script).text, kSucceeded);
    ASSERT_TRUE(QFileInfo::exists(h->errorLog()));

    // The first run left a log that tells of success, and from here on no client can be found. The
    // log has to be removed before the start is attempted.
    SearchPath path(h->emptyFolder(), true);
    const MessageBoxRecorder::Box box = h->run(script);
    EXPECT_EQ(box.kind, Kind::Error);
    EXPECT_EQ(box.text, kNoLog);
    EXPECT_FALSE(QFileInfo::exists(h->errorLog())) << "the old log must not speak for this run";
}

TEST_P(Sqlrunner, TheClientGetsNoPasswordOnItsCommandLine)
{
    // A runner killed in the middle of a run leaves behind whatever it wrote there.
    QTemporaryDir temporary;
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    // An unset variable reads as null and has to be unset again, which differs from setting it to
    // an empty value. The guard is declared after the temporary folder and so runs before the
    // folder is deleted.
    const auto restoreTmp = qScopeGuard([&savedTmp] {
        if (savedTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp);
    });
    DbConfig config = database().config();
    config.password = QStringLiteral("s3cret:pw");
    h->writeConfig(config);
    const QString client = isSqlite() ? QStringLiteral("sqlite3") : QStringLiteral("psql");
    SearchPath path(h->standIn(client), false);
    const QString script = h->script(QStringLiteral("my dir/a 'b'.sql"), kGoodScript);

    EXPECT_EQ(h->run(script).text, kSucceeded);
    const QStringList arguments = h->recorded(QStringLiteral("args.txt")).split(QLatin1Char('\n'));
    EXPECT_FALSE(h->recorded(QStringLiteral("args.txt")).contains(QStringLiteral("s3cret")));
    if (isSqlite()) {
        EXPECT_EQ(arguments.mid(0, 4), QStringList({QStringLiteral("-bail"), QStringLiteral("-cmd"),
                                                    QStringLiteral(".timeout 15000"), config.sqliteFile()}));
        // sqlite3 receives the script on standard input, whereas psql is given its path after -f.
        EXPECT_EQ(h->recorded(QStringLiteral("input.txt")).toUtf8(), kGoodScript);
    } else {
        EXPECT_EQ(arguments.mid(0, 6),
                  QStringList({QStringLiteral("-X"), QStringLiteral("-w"), QStringLiteral("-v"),
                               QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"),
                               config.postgresHost()}));
        EXPECT_TRUE(arguments.contains(config.dbname));
        const qsizetype f = arguments.indexOf(QStringLiteral("-f"));
        ASSERT_GE(f, 0);
        EXPECT_EQ(arguments.value(f + 1), QFileInfo(script).absoluteFilePath());
        EXPECT_EQ(h->recorded(QStringLiteral("pass.txt")), config.password);
    }
    // The search took place while the client was running, so a password file deleted after the run
    // would be noticed too.
    EXPECT_EQ(h->recorded(QStringLiteral("found.txt")), QString()) << "no file holds the password";
    EXPECT_FALSE(qEnvironmentVariableIsSet("PGPASSWORD")) << "only the client's environment holds it";
    EXPECT_FALSE(readBytes(h->errorLog()).contains("s3cret"));
}

TEST_P(Sqlrunner, OutcomeFollowsTheExitStatusAndTheOutput)
{
    const struct
    {
        const char *name;
        const char *extra;
        const char *expected;
        const char *log;
    } cases[] = {
        {"only prompts: success", "printf '1> 2> \\n 3>\\n'\n", "脚本执行成功！", ""},
        {"a 消息 line: failure", "printf '1> 消息 208, 级别 16\\n'\n", "脚本执行出错！", "消息 208, 级别 16"},
        {"a non-zero exit: failure", "echo failed; exit 3\n", "脚本执行出错！", "failed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString client = isSqlite() ? QStringLiteral("sqlite3") : QStringLiteral("psql");
        SearchPath path(h->standIn(client, c.extra), false);
        const QString script = h->script(QStringLiteral("a.sql"), "select 1;\n");
        EXPECT_EQ(h->run(script).text, QString::fromUtf8(c.expected));
        EXPECT_EQ(QString::fromUtf8(readBytes(h->errorLog())), QString::fromUtf8(c.log));
    }
}

TEST_P(Sqlrunner, APasswordThatCannotBeDecipheredRunsNothing)
{
    // "ZZ" is not hex, so deciphering fails before there is a password to hand over.
    h->writeConfig(database().config(), QStringLiteral("ZZ"));
    const QString client = isSqlite() ? QStringLiteral("sqlite3") : QStringLiteral("psql");
    SearchPath path(h->standIn(client), false);
    const MessageBoxRecorder::Box box = h->run(h->script(QStringLiteral("a.sql"), kGoodScript));
    EXPECT_EQ(box.kind, Kind::Error);
    EXPECT_TRUE(box.text.contains(QStringLiteral("db_psw")));
    EXPECT_TRUE(h->recorded(QStringLiteral("args.txt")).isEmpty()) << "the client must not run";
}

ZU_INSTANTIATE_BACKENDS(Sqlrunner);

// The sqlite3 client would create a file that does not exist, so the dialog has to look for it
// before starting the client.
TEST(SqlrunnerSqlite, AMissingDatabaseFileIsNotCreated)
{
    SqlrunnerHarness h;
    DbConfig config;
    config.dbname = h.dir(QStringLiteral("missing.db"));
    h.writeConfig(config);
    const MessageBoxRecorder::Box box = h.run(h.script(QStringLiteral("a.sql"), kGoodScript));
    EXPECT_EQ(box.kind, Kind::Error);
    EXPECT_TRUE(box.text.contains(QStringLiteral("missing.db")));
    EXPECT_FALSE(QFileInfo::exists(config.dbname));
}

TEST(SqlrunnerDialog, StaysResponsiveWhileTheClientRunsAndClosingEndsIt)
{
    SqlrunnerHarness h;
    DbConfig config;
    config.dbname = h.dir(QStringLiteral("a.db"));
    // The empty file satisfies that check, so the run gets as far as the client.
    writeBytes(config.dbname, {});
    h.writeConfig(config);
    // exec replaces the shell by sleep, so ending the client process ends the sleep as well and
    // leaves no child behind.
    SearchPath path(h.standIn(QStringLiteral("sqlite3"), "exec sleep 30\n"), false);

    TfrmSqlrunner &dialog = h.dialog();
    auto *button = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
    const QString script = h.script(QStringLiteral("a.sql"), "select 1;");
    dialog.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(script);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(button->isEnabled()) << "no second run while the first one goes on";
    QTest::qWait(200);
    EXPECT_TRUE(h.boxes().boxes().isEmpty());

    QElapsedTimer timer;
    timer.start();
    dialog.reject();
    // Far below the 30 seconds of the sleep, so reject() must have ended the client rather than
    // waited for it.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(button->isEnabled());
    // Lets events still queued from the ended process arrive, as a late one could still raise a
    // box.
    QTest::qWait(100);
    EXPECT_TRUE(h.boxes().boxes().isEmpty()) << "a run ended by closing says nothing";
}

TEST(ScriptRunner, CleanLogRemovesPromptsAndTrims)
{
    // With the prompts "1>", "2>" and "3>" removed only white space is left, which trimming
    // reduces to nothing. In the second text "12>" goes although it touches the message, while 102
    // stays because no ">" follows it.
    EXPECT_EQ(ScriptRunner::cleanLog(QStringLiteral("1> 2> \r\n 3>\r\n")), QString());
    EXPECT_EQ(ScriptRunner::cleanLog(QStringLiteral("\r\n1> 12>消息 102\r\nrow\r\n")),
              QStringLiteral("消息 102\r\nrow"));
}

} // namespace
