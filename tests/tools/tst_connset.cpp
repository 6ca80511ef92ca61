/*
 * Drives the connection settings dialog through widgets found by object name and checks the boxes
 * it raises and what it leaves in Config.ini. ConnsetHarness gives a test a temporary program
 * directory, a box recorder and the dialog; a typical test seeds Config.ini or leaves it out,
 * opens the dialog, fills the fields, clicks a button and compares boxes and file. The program
 * directory is process-wide state in AppPaths, so paths and settings hold only while a harness
 * lives. Answers to a question must be queued before the click, which runs the whole connection
 * test before it returns.
 */
#include "ConnectionSettings.h"
#include "ufrmConfig.h"

#include "EditorInput.h"
#include "MessageBoxRecorder.h"
#include "TestDatabase.h"
#include "codec/GbkCodec.h"
#include "codec/uRC4.h"
#include "common/AppPaths.h"
#include "common/IniFile.h"
#include "common/InstallSettings.h"
#include "db/Database.h"
#include "db/DbConfig.h"
#include "db/SqlStatement.h"

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Stands outside the anonymous namespace because GoogleTest finds it by argument-dependent lookup,
// which searches the namespace of QString. Without it a failed comparison would list the string's
// code units instead of its text.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using Kind = MessageBoxPresenter::Kind;

const QString kDb = QStringLiteral("DB");
const QString kShop = QStringLiteral("SHOP");

// A Config.ini as the other programs leave it: comments and sections connset has no business with.
const QString kHead = QStringLiteral("; 本店的设置\r\n[AUTO]\r\ninterval=60000\r\n\r\n");
// Follows the sections connset writes, so a test can check with endsWith that everything behind
// them kept its bytes, comment and line ends included.
const QString kTail = QStringLiteral("[SMS]\r\n;短信账号\r\nuser=abc\r\ncode=DEADBEEF\r\n");
// The provider is neither of the two drivers the dialog offers, and NICK and the other db_ keys
// are absent. A save therefore has to replace one value and insert lines in the middle of the
// file, between kHead and kTail.
const QString kSample =
    kHead + QStringLiteral("[DB]\r\ndb_provider=SQLOLEDB.1\r\n\r\n[SHOP]\r\nshop_name=小店\r\n\r\n") + kTail;

// A file that cannot be opened gives the same empty result as an empty file, so a before-and-after
// comparison means something only once the file has been written.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERT macros need a void function and leave only this one; a caller carries on after a
// failure here. Empty bytes create an empty file or truncate an existing one.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The program directory with its settings files and the dialog, driven by object names.
class ConnsetHarness
{
public:
    ConnsetHarness() { AppPaths::setProgramDir(m_dir.path()); }
    ~ConnsetHarness()
    {
        // The dialog goes while the program directory is still set. As a plain member it would be
        // destroyed only after this body, when the directory has already been cleared.
        m_dialog.reset();
        AppPaths::setProgramDir({});
    }

    QString dir() const { return m_dir.path(); }
    QString config() const { return AppPaths::configIni(); }
    QString rc4Key() const { return InstallSettings::current().rc4Key(); }

    TfrmConfig &open()
    {
        // Without this reset make_unique would build the new dialog while the old one still
        // exists. Reading the settings again on each open() is what lets a test reopen the dialog
        // and see what was saved; widget pointers taken earlier are dangling from here on.
        m_dialog.reset();
        m_dialog = std::make_unique<TfrmConfig>(ConnectionSettings::forProgramDir());
        return *m_dialog;
    }
    // Valid only after open(), as there is no dialog before it.
    TfrmConfig &dialog() { return *m_dialog; }

    QComboBox *driver() { return child<QComboBox>("cxComboBox1"); }
    // edit(4) looks up "cxTextEdit4". The temporary byte array behind the const char pointer lives
    // until child() has returned.
    QLineEdit *edit(int n) { return child<QLineEdit>(QStringLiteral("cxTextEdit%1").arg(n).toLatin1()); }
    QPushButton *button(int n) { return child<QPushButton>(QStringLiteral("cxButton%1").arg(n).toLatin1()); }

    // The numbered fields are 1 server, 2 database, 3 user, 4 password and 5 nick. Values are set
    // directly rather than typed, which also reaches the fields that are disabled while SQLITE is
    // selected.
    void fill(const QString &driverText, const QString &server, const QString &database, const QString &user,
              const QString &password, const QString &nick)
    {
        driver()->setCurrentText(driverText);
        edit(1)->setText(server);
        edit(2)->setText(database);
        edit(3)->setText(user);
        edit(4)->setText(password);
        edit(5)->setText(nick);
    }
    // The password is a separate argument and config.password is ignored, so a test can combine
    // working connection values with any password it likes.
    void fill(const DbConfig &config, const QString &password, const QString &nick)
    {
        fill(DbConfig::providerText(config.provider), config.source, config.dbname, config.user, password,
             nick);
    }

    // Collects across clicks and across several open() calls until clear() is called, so the
    // counts in a test cover everything since then.
    MessageBoxRecorder boxes;

private:
    template <typename T>
    T *child(const char *name)
    {
        // Reports a widget that is not found by its name. EXPECT is used because ASSERT cannot
        // return from a function with a result, so the null pointer still reaches the caller.
        T *widget = m_dialog->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Deleted with everything in it when the harness ends, so each test starts from an empty
    // program directory.
    QTemporaryDir m_dir;
    std::unique_ptr<TfrmConfig> m_dialog;
};

// ---------------------------------------------------------------------------------------------

TEST(Connset, BlankNickIsRefusedBeforeAnythingIsTested)
{
    ConnsetHarness h;
    writeBytes(h.config(), GbkCodec::encode(kSample));
    const QByteArray before = readBytes(h.config());
    // The connection values are those of a working database, so the nick is the only reason left
    // for an error.
    TestDatabase database(Backend::Sqlite);

    h.open();
    // Four characters of white space: not empty as typed, but empty once trimmed, which is the
    // form that is checked.
    h.fill(database.config(), {}, QStringLiteral("  \t "));
    h.button(1)->click();

    ASSERT_EQ(h.boxes.boxes().size(), 1);
    EXPECT_EQ(h.boxes.boxes().first().kind, Kind::Error);
    EXPECT_EQ(h.boxes.boxes().first().title, QStringLiteral("系统提示"));
    EXPECT_EQ(h.boxes.boxes().first().text, QStringLiteral("掌柜昵称不能为空!"));
    // focusWidget() names the child that last got the focus inside the dialog, so this holds
    // although the dialog was never shown.
    EXPECT_EQ(h.dialog().focusWidget(), h.edit(5));
    EXPECT_EQ(readBytes(h.config()), before);
}

TEST(Connset, ExitSavesNothing)
{
    ConnsetHarness h;
    writeBytes(h.config(), GbkCodec::encode(kSample));
    const QByteArray before = readBytes(h.config());
    h.open();
    // Every field gets a value that kSample does not contain, so unchanged bytes prove that the
    // edits were dropped and not merely rewritten as they were.
    h.fill(QStringLiteral("POSTGRESQL"), QStringLiteral("db.lan"), QStringLiteral("shop"),
           QStringLiteral("sa"), QStringLiteral("pw"), QStringLiteral("nick"));
    h.button(2)->click();
    EXPECT_EQ(h.dialog().result(), QDialog::Rejected);
    EXPECT_TRUE(h.boxes.boxes().isEmpty());
    EXPECT_EQ(readBytes(h.config()), before);
}

struct FailureCase
{
    const char *name;
    Backend backend;
    // Values are filled from a working database, then these replace them.
    QString database; // empty: keep
    // Always put into the dialog, even when empty; only database has a "keep" value.
    QString password;
};

// Placed in the namespace of FailureCase for argument-dependent lookup, so that test output shows
// the case name instead of the bytes of the struct.
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class ConnsetFailure : public testing::TestWithParam<FailureCase>
{
};

TEST_P(ConnsetFailure, FailedTestShowsTheReasonAndSavesNothing)
{
    const FailureCase &c = GetParam();
    // A backend that cannot be used fails the test instead of skipping it, so a machine without
    // the server does not look like a pass.
    const QString reason = TestDatabase::unavailableReason(c.backend);
    if (!reason.isEmpty())
        FAIL() << reason.toStdString();

    ConnsetHarness h;
    writeBytes(h.config(), GbkCodec::encode(kSample));
    const QByteArray before = readBytes(h.config());
    TestDatabase database(c.backend);
    DbConfig config = database.config();
    QString target = c.database;
    if (target.startsWith(QLatin1String("<dir>/")))
        target = h.dir() + target.mid(5);
    if (target == QLatin1String("<empty-sqlite-file>")) {
        target = h.dir() + QStringLiteral("/empty.db");
        writeBytes(target, {});
    }
    if (!target.isEmpty())
        config.dbname = target;

    h.open();
    h.fill(config, c.password, QStringLiteral("掌柜"));
    h.button(1)->click();

    ASSERT_EQ(h.boxes.boxes().size(), 1);
    const MessageBoxRecorder::Box box = h.boxes.boxes().first();
    EXPECT_EQ(box.kind, Kind::Error);
    EXPECT_FALSE(box.text.trimmed().isEmpty());
    // Error texts may quote connection values, and the password must not be among them. The guard
    // is needed because every string contains the empty string.
    if (!c.password.isEmpty())
        EXPECT_FALSE(box.text.contains(c.password)) << box.text.toStdString();
    EXPECT_EQ(readBytes(h.config()), before);
}

// Host and user stay those of the working database, so only the database name and the password are
// wrong. GoogleTest builds the test's name from the returned string, so case names may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnsetFailure,
    testing::Values(FailureCase{"PostgresUnknownDatabase", Backend::Postgres,
                                QStringLiteral("zu_no_such_database"), QStringLiteral("Geheim-pw-42")}),
    [](const testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------

class ConnsetNewDatabase : public testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so a body can rely
        // on config and before being filled in.
        const QString reason = TestDatabase::unavailableReason(GetParam());
        if (!reason.isEmpty())
            FAIL() << reason.toStdString();
        writeBytes(h.config(), GbkCodec::encode(kSample));
        before = readBytes(h.config());
        // Kept for the whole test because config describes the database it stands for. With SQLite
        // the name is replaced below and the test works on new.db instead.
        fresh = std::make_unique<TestDatabase>(GetParam(), false);
        config = fresh->config();
        if (GetParam() == Backend::Sqlite) {
            // A new, empty file where the administrator wants the shop's database.
            config.dbname = h.dir() + QStringLiteral("/new.db");
            // SQLite takes a file of zero bytes as a database without tables. The file exists, so
            // this is the "empty database" question and not the one about creating a file.
            writeBytes(config.dbname, {});
        }
    }
    // The database of the values as another client sees it.
    bool hasTable(const QString &table)
    {
        // The inner block ends the life of the QSqlDatabase copy before the connection is closed,
        // as Qt requires before a connection is removed. The same connection name is used on each
        // call, so it has to be closed every time.
        bool found = false;
        {
            // Bare must not create tables itself, or the test that declines the question would
            // find them here.
            const QSqlDatabase db = Database::open(config, QStringLiteral("look"), Database::Mode::Bare);
            found = db.tables().contains(table, Qt::CaseInsensitive);
        }
        Database::close(QStringLiteral("look"));
        return found;
    }

    // Declared first and so destroyed last: the directory that holds new.db outlives the other
    // members.
    ConnsetHarness h;
    QByteArray before;
    std::unique_ptr<TestDatabase> fresh;
    DbConfig config;
};

TEST_P(ConnsetNewDatabase, AnEmptyDatabaseGetsTheTablesAfterTheQuestionAndIsSaved)
{
    h.open();
    h.fill(config, config.password, QStringLiteral("掌柜"));
    // Queued ahead of the click, because the question is asked and answered inside click().
    h.boxes.answerNext(true);
    h.button(1)->click();

    // The texts are printed on failure since an unexpected error box explains itself. ASSERT stops
    // here so that at(1) below cannot run past the end.
    ASSERT_EQ(h.boxes.boxes().size(), 2) << h.boxes.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(h.boxes.boxes().at(0).kind, Kind::Question);
    EXPECT_EQ(h.boxes.boxes().at(1).text, QStringLiteral("连接成功！"));
    // Looked up over a separate connection, which shows that the tables were really committed and
    // are not visible to the dialog's connection alone.
    EXPECT_TRUE(hasTable(QStringLiteral("zu_schema_version")));
    EXPECT_TRUE(hasTable(QStringLiteral("tb_item")));
    EXPECT_EQ(IniFile(h.config()).readString(kDb, QStringLiteral("db_dbname")), config.dbname);
}

TEST_P(ConnsetNewDatabase, DecliningTheQuestionCreatesAndSavesNothing)
{
    h.open();
    h.fill(config, config.password, QStringLiteral("掌柜"));
    h.boxes.answerNext(false);
    h.button(1)->click();

    // One box only: declining ends the attempt without an error and without the success message.
    ASSERT_EQ(h.boxes.boxes().size(), 1);
    EXPECT_EQ(h.boxes.boxes().first().kind, Kind::Question);
    EXPECT_FALSE(hasTable(QStringLiteral("zu_schema_version")));
    EXPECT_EQ(readBytes(h.config()), before);
}

TEST_P(ConnsetNewDatabase, ADatabaseOfAnotherProgramIsRefused)
{
    {
        // One foreign table is enough to make the database neither empty nor one of ours. The
        // block releases the handle before the connection is closed, and the dialog connects only
        // afterwards.
        const QSqlDatabase db = Database::open(config, QStringLiteral("other"), Database::Mode::Bare);
        Sql::exec(db, QStringLiteral("create table orders_of_another_program(id integer primary key)"));
    }
    Database::close(QStringLiteral("other"));
    h.open();
    h.fill(config, config.password, QStringLiteral("掌柜"));
    h.button(1)->click();

    // The single box is the error, so no question was asked: tables are not offered for a database
    // that already belongs to something else.
    ASSERT_EQ(h.boxes.boxes().size(), 1);
    EXPECT_EQ(h.boxes.boxes().first().kind, Kind::Error);
    EXPECT_TRUE(h.boxes.boxes().first().text.contains(QStringLiteral("其他程序的表")));
    EXPECT_FALSE(hasTable(QStringLiteral("zu_schema_version")));
    EXPECT_EQ(readBytes(h.config()), before);
}

INSTANTIATE_TEST_SUITE_P(Db, ConnsetNewDatabase, testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendParamName);

// A nick or password that Config.ini (GBK) cannot hold would be stored changed: it is refused
// before anything is tested or written.
TEST(Connset, TextTheSettingsFileCannotHoldIsRefused)
{
    for (const int field : {4, 5}) {
        // Built anew for each field, so the second pass does not start from the files or boxes of
        // the first.
        ConnsetHarness h;
        writeBytes(h.config(), GbkCodec::encode(kSample));
        const QByteArray before = readBytes(h.config());
        TestDatabase database(Backend::Sqlite);
        h.open();
        h.fill(database.config(), {}, QStringLiteral("掌柜"));
        // GBK can hold the first character but not the emoji, so one character is enough for a
        // refusal. The password is checked even here, where SQLITE is selected and its field is
        // disabled.
        h.edit(field)->setText(QStringLiteral("店\U0001F600"));
        h.button(1)->click();

        ASSERT_EQ(h.boxes.boxes().size(), 1) << field;
        EXPECT_EQ(h.boxes.boxes().first().kind, Kind::Error);
        // Both fields raise the same kind of box, so the caption in the text is what shows which
        // of them was refused.
        EXPECT_TRUE(h.boxes.boxes().first().text.contains(field == 4 ? QStringLiteral("密码")
                                                                     : QStringLiteral("掌柜昵称")))
            << h.boxes.boxes().first().text.toStdString();
        EXPECT_EQ(readBytes(h.config()), before);
    }
}

// A new installation on the embedded database has no file yet. The test names the file it would
// create and creates it with the tables only when the administrator agrees; the file the others
// then open is a complete database.
TEST(Connset, ANewSqliteFileIsCreatedOnlyWhenTheAdministratorAgrees)
{
    // The last case agrees and still creates nothing: the folder no/such/folder is not made for
    // the administrator, so the question is followed by an error.
    const struct
    {
        const char *name;
        QString typed;    // what the administrator types into "数据库："
        QString file;     // the file the question names, relative to the program directory
        bool agree;
        bool created;     // the file is there afterwards with the tables, and Config.ini names it
    } cases[] = {
        {"nothing typed: the default file", {}, QStringLiteral("zushop.db"), true, true},
        {"a file of the program directory", QStringLiteral("shop.db"), QStringLiteral("shop.db"), true, true},
        {"a mistyped name, declined", QStringLiteral("shopp.db"), QStringLiteral("shopp.db"), false, false},
        {"a folder that does not exist", QStringLiteral("no/such/folder/shop.db"),
         QStringLiteral("no/such/folder/shop.db"), true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ConnsetHarness h;
        const QString file = QDir(h.dir()).filePath(c.file);
        TfrmConfig &dialog = h.open();
        // Shown because this test sends real key and mouse events instead of setting values
        // directly.
        dialog.show();
        EXPECT_EQ(h.driver()->currentText(), QStringLiteral("SQLITE"));
        // For the first case this types nothing and leaves the field as the dialog opened it.
        QTest::keyClicks(h.edit(2), c.typed);
        typeInto(h.edit(5), QStringLiteral("掌柜"));
        h.boxes.answerNext(c.agree);
        QTest::mouseClick(h.button(1), Qt::LeftButton);

        ASSERT_FALSE(h.boxes.boxes().isEmpty());
        const MessageBoxRecorder::Box question = h.boxes.boxes().first();
        EXPECT_EQ(question.kind, Kind::Question);
        EXPECT_TRUE(question.text.contains(QDir::toNativeSeparators(file))) << question.text.toStdString();
        EXPECT_EQ(QFile::exists(file), c.created);
        if (c.created) {
            EXPECT_EQ(h.boxes.texts(), QStringList({question.text, QStringLiteral("连接成功！")}));
            const IniFile ini(h.config());
            // The entry is stored as typed, not as the resolved path: "shop.db" stays relative and
            // the empty entry stays empty. sqliteFile() below turns them into shop.db and
            // zushop.db in the program directory.
            EXPECT_EQ(ini.readString(kDb, QStringLiteral("db_dbname")), c.typed);
            EXPECT_EQ(ini.readString(kShop, QStringLiteral("NICK")), QStringLiteral("掌柜"));
            // As down and the client open it: the settings of Config.ini, an existing database.
            const DbConfig saved = DbConfig::fromIni(ini, h.rc4Key());
            EXPECT_EQ(saved.sqliteFile(), file);
            // ExistingOnly means the table has to be there already and cannot come from this open.
            // The block also ends the handle's life before the connection is closed.
            EXPECT_NO_THROW({
                const QSqlDatabase db = Database::open(saved, QStringLiteral("connset_saved"),
                                                       Database::Mode::ExistingOnly);
                EXPECT_TRUE(db.tables().contains(QStringLiteral("zu_sms_send")));
            });
            Database::close(QStringLiteral("connset_saved"));
        } else {
            // No Config.ini was written beforehand, so its mere existence would show that
            // something had been saved.
            EXPECT_FALSE(QFile::exists(h.config()));
            // Agreeing to the impossible folder gives question and error, 2 boxes; declining gives
            // the question alone, 1 box.
            EXPECT_EQ(h.boxes.boxes().size(), c.agree ? 2 : 1) << h.boxes.texts().join('|').toStdString();
            if (c.agree)
                EXPECT_EQ(h.boxes.boxes().last().kind, Kind::Error);
        }
    }
}

// ---------------------------------------------------------------------------------------------

class ConnsetSave : public DatabaseTest
{
};

TEST_P(ConnsetSave, SuccessWritesEveryKeyAndKeepsTheRestOfTheFile)
{
    ConnsetHarness h;
    writeBytes(h.config(), GbkCodec::encode(kSample));
    // Space, hyphen, quote and Chinese characters have to survive encoding, enciphering and the
    // way back into the dialog.
    const QString password = QStringLiteral("pa ss-密码'1");
    const QString nick = QStringLiteral(" 掌柜A");
    const DbConfig config = database().config();

    h.open();
    h.fill(config, password, nick);
    h.button(1)->click();

    ASSERT_EQ(h.boxes.boxes().size(), 1) << h.boxes.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(h.boxes.boxes().first().kind, Kind::Information);
    EXPECT_EQ(h.boxes.boxes().first().text, QStringLiteral("连接成功！"));

    const QString driver = DbConfig::providerText(config.provider);
    IniFile ini(h.config());
    // The list is in file order: db_provider was there already and keeps its place, and the five
    // new keys follow it inside the same section.
    EXPECT_EQ(ini.keys(kDb), QStringList({QStringLiteral("db_provider"), QStringLiteral("db_driver"),
                                          QStringLiteral("db_source"), QStringLiteral("db_dbname"),
                                          QStringLiteral("db_user"), QStringLiteral("db_psw")}));
    EXPECT_EQ(ini.readString(kDb, QStringLiteral("db_provider")), driver);
    EXPECT_EQ(ini.readString(kDb, QStringLiteral("db_driver")), driver);
    EXPECT_EQ(ini.readString(kDb, QStringLiteral("db_source")), config.source);
    EXPECT_EQ(ini.readString(kDb, QStringLiteral("db_dbname")), config.dbname);
    EXPECT_EQ(ini.readString(kDb, QStringLiteral("db_user")), config.user);
    const QString cipher = ini.readString(kDb, QStringLiteral("db_psw"));
    // The same password and key give the same hex text, so the stored value can be compared
    // directly. The key is asked for after the save and is therefore the one that a later reader
    // will use.
    EXPECT_EQ(cipher, RC4EncryptToHex(password, h.rc4Key()));
    EXPECT_FALSE(cipher.contains(QStringLiteral("pa ss")));
    EXPECT_EQ(ini.readString(kShop, QStringLiteral("shop_name")), QStringLiteral("小店"));

    const QByteArray bytes = readBytes(h.config());
    // Both encodings are searched: the file is GBK, but a password written as UTF-8 would be just
    // as readable.
    EXPECT_FALSE(bytes.contains(password.toUtf8()));
    EXPECT_FALSE(bytes.contains(GbkCodec::encode(password)));
    // Compared as bytes, because reading single keys would not notice lost comments, blank lines
    // or changed line ends.
    EXPECT_TRUE(bytes.startsWith(GbkCodec::encode(kHead))) << bytes.toStdString();
    EXPECT_TRUE(bytes.endsWith(GbkCodec::encode(kTail))) << bytes.toStdString();
    // Stored as typed: the nick was tested trimmed only.
    EXPECT_TRUE(bytes.contains(GbkCodec::encode(QStringLiteral("NICK=") + nick + QStringLiteral("\r\n"))));

    // Reopening shows what was saved, the password included.
    h.boxes.clear();
    h.open();
    EXPECT_TRUE(h.boxes.boxes().isEmpty());
    EXPECT_EQ(h.driver()->currentText(), driver);
    EXPECT_EQ(h.edit(1)->text(), config.source);
    EXPECT_EQ(h.edit(2)->text(), config.dbname);
    EXPECT_EQ(h.edit(3)->text(), config.user);
    EXPECT_EQ(h.edit(4)->text(), password);
    EXPECT_EQ(h.edit(4)->echoMode(), QLineEdit::Password);
    // The file holds the nick with its leading space, yet the dialog shows it without: trimming
    // happens on reading, not on saving.
    EXPECT_EQ(h.edit(5)->text(), nick.trimmed());
}

TEST_P(ConnsetSave, AFailedTestThenASuccessfulOneSavesOnce)
{
    ConnsetHarness h;
    const DbConfig config = database().config();
    h.open();
    h.fill(config, {}, QStringLiteral("掌柜"));
    h.edit(2)->setText(config.dbname + QStringLiteral("_typo"));
    h.boxes.answerNext(false); // SQLite: no such file, and creating one is declined
    h.button(1)->click();
    // SQLite asks whether to create the file, while PostgreSQL reports an error from the server.
    // Neither leads to a success message or a Config.ini.
    EXPECT_EQ(h.boxes.count(isSqlite() ? Kind::Question : Kind::Error), 1);
    EXPECT_EQ(h.boxes.count(Kind::Information), 0);
    EXPECT_FALSE(QFile::exists(h.config()));
    if (isSqlite())
        EXPECT_FALSE(QFile::exists(config.sqliteFile() + QStringLiteral("_typo")));

    h.edit(2)->setText(config.dbname);
    h.button(1)->click();
    // The boxes were not cleared in between, so a count of 1 over both clicks means that only the
    // second one succeeded.
    EXPECT_EQ(h.boxes.count(Kind::Information), 1);
    EXPECT_EQ(IniFile(h.config()).readString(kDb, QStringLiteral("db_dbname")), config.dbname);
    EXPECT_EQ(IniFile(h.config()).readString(kShop, QStringLiteral("NICK")), QStringLiteral("掌柜"));
}

// A fresh installation: the settings files that connset leaves hold the database password (and
// the key it is enciphered with) and are readable by their owner only.
TEST_P(ConnsetSave, AFreshInstallationsSettingsFilesAreOwnerOnly)
{
    ConnsetHarness h;
    // Neither file may exist yet, since the test is about the permissions given to files when they
    // are created.
    ASSERT_FALSE(QFile::exists(h.config()));
    ASSERT_FALSE(QFile::exists(AppPaths::installIni()));
    const DbConfig config = database().config();
    h.open();
    // A password that is not empty is needed for the last check, so "pw" stands in where the
    // backend has none.
    h.fill(config, config.password.isEmpty() ? QStringLiteral("pw") : config.password, QStringLiteral("掌柜"));
    h.button(1)->click();
    ASSERT_EQ(h.boxes.count(Kind::Information), 1) << h.boxes.texts().join(QLatin1Char('|')).toStdString();

    // Qt keeps one hex digit for each class: ReadGroup is 0x0040 and ReadOther is 0x0004. The mask
    // 0x0077 thus covers read, write and execute for both.
    const QFileDevice::Permissions groupAndOthers(0x0077);
    for (const QString &path : {h.config(), AppPaths::installIni()}) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_EQ(QFile::permissions(path) & groupAndOthers, QFileDevice::Permissions());
    }
    EXPECT_FALSE(IniFile(h.config()).readString(kDb, QStringLiteral("db_psw")).isEmpty());
}

ZU_INSTANTIATE_BACKENDS(ConnsetSave);

TEST(Connset, SqliteFileRelativeToTheProgramDirectory)
{
    ConnsetHarness h;
    {
        DbConfig config;
        config.dbname = QStringLiteral("data/shop.db");
        // The folder has to be made first; opening a database in it comes after. CreateAndMigrate
        // then builds the tables, so the dialog finds a complete database and has nothing to ask.
        QDir(h.dir()).mkpath(QStringLiteral("data"));
        Database::open(config, QStringLiteral("connset_relative"), Database::Mode::CreateAndMigrate);
        Database::close(QStringLiteral("connset_relative"));
    }
    h.open();
    h.fill(QStringLiteral("SQLITE"), {}, QStringLiteral("data/shop.db"), {}, {}, QStringLiteral("掌柜"));
    h.button(1)->click();
    EXPECT_EQ(h.boxes.count(Kind::Information), 1) << h.boxes.texts().join(QLatin1Char('|')).toStdString();
    // The path stays relative in Config.ini although the connection needed it resolved against the
    // program directory.
    EXPECT_EQ(IniFile(h.config()).readString(kDb, QStringLiteral("db_dbname")),
              QStringLiteral("data/shop.db"));
}

// ---------------------------------------------------------------------------------------------

TEST(Connset, UndecipherablePasswordIsReportedAndTheDialogStillOpens)
{
    ConnsetHarness h;
    // Z is not a hex digit, so db_psw cannot be turned back into bytes, whatever the key is.
    writeBytes(h.config(),
               GbkCodec::encode(QStringLiteral("[DB]\r\ndb_provider=POSTGRESQL\r\ndb_source=db.lan\r\n"
                                               "db_dbname=shop\r\ndb_user=sa\r\ndb_psw=ZZ12\r\n"
                                               "[SHOP]\r\nNICK=掌柜\r\n")));
    h.open();
    // No button has been clicked: the error comes from loading the settings in open().
    ASSERT_EQ(h.boxes.boxes().size(), 1);
    EXPECT_EQ(h.boxes.boxes().first().kind, Kind::Error);
    EXPECT_FALSE(h.boxes.boxes().first().text.isEmpty());
    EXPECT_EQ(h.driver()->currentText(), QStringLiteral("POSTGRESQL"));
    EXPECT_EQ(h.edit(1)->text(), QStringLiteral("db.lan"));
    EXPECT_EQ(h.edit(2)->text(), QStringLiteral("shop"));
    EXPECT_EQ(h.edit(3)->text(), QStringLiteral("sa"));
    EXPECT_EQ(h.edit(4)->text(), QString());
    // The nick is blank although the file holds one, whereas driver, server, database and user are
    // filled from it.
    EXPECT_EQ(h.edit(5)->text(), QString());
}

TEST(Connset, DriverListAndWhatTheFileSays)
{
    // A provider is matched without regard to case, so "PostgreSQL" selects POSTGRESQL; an unknown
    // one such as "SQLOLEDB.1" or no key at all falls back to SQLITE.
    const struct
    {
        const char *provider; // nullptr: no such key
        const char *shown;
        bool serverFields;
    } cases[] = {
        {nullptr, "SQLITE", false},
        {"SQLOLEDB.1", "SQLITE", false},
        {"sqlite", "SQLITE", false},
        {"PostgreSQL", "POSTGRESQL", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.provider ? c.provider : "(missing)");
        ConnsetHarness h;
        if (c.provider)
            IniFile(h.config())
                .writeString(kDb, QStringLiteral("db_provider"), QString::fromLatin1(c.provider));
        h.open();
        QStringList items;
        for (int i = 0; i < h.driver()->count(); ++i)
            items << h.driver()->itemText(i);
        EXPECT_EQ(items, QStringList({QStringLiteral("SQLITE"), QStringLiteral("POSTGRESQL")}));
        EXPECT_EQ(h.driver()->currentText(), QString::fromLatin1(c.shown));
        // Server, user and password mean nothing to a file database, so they are enabled for
        // POSTGRESQL only.
        EXPECT_EQ(h.edit(1)->isEnabled(), c.serverFields);
        EXPECT_EQ(h.edit(3)->isEnabled(), c.serverFields);
        EXPECT_EQ(h.edit(4)->isEnabled(), c.serverFields);
        EXPECT_TRUE(h.edit(2)->isEnabled());
        EXPECT_TRUE(h.edit(5)->isEnabled());
    }
}

TEST(Connset, DialogLooksAsSpecified)
{
    ConnsetHarness h;
    TfrmConfig &dialog = h.open();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("数据库连接设置"));
    EXPECT_EQ(h.button(1)->text(), QStringLiteral("连接测试"));
    EXPECT_EQ(h.button(2)->text(), QStringLiteral("退出"));
    EXPECT_EQ(h.edit(4)->echoMode(), QLineEdit::Password);
    dialog.show();
    // Equal limits are how Qt expresses a fixed size. They are read after show() because a layout
    // may set them only once it is activated.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "the dialog is not resizable";
    QStringList captions;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        captions << label->text();
    // findChildren returns the labels in the order of the object tree, so the list depends on
    // creation order, and one extra QLabel anywhere in the dialog breaks it.
    EXPECT_EQ(captions, QStringList({QStringLiteral("数据库驱动："), QStringLiteral("服务器："),
                                     QStringLiteral("数据库："), QStringLiteral("用  户："),
                                     QStringLiteral("密  码："), QStringLiteral("掌柜昵称*：")}));
}

// ---------------------------------------------------------------------------------------------

TEST(ConnStrItem, NameValueSemicolonOrNothing)
{
    // A value of blanks only yields nothing at all, like an empty one. Otherwise the value is used
    // untrimmed: " sa " gives "User ID= sa ;".
    const struct
    {
        const char *name;
        const char *value;
        const char *expected;
    } cases[] = {
        {"Provider", "SQLOLEDB.1", "Provider=SQLOLEDB.1;"},
        {"User ID", " sa ", "User ID= sa ;"},
        {"Password", "   ", ""},
        {"Data Source", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConnStrItem(QString::fromLatin1(c.name), QString::fromLatin1(c.value)),
                  QString::fromLatin1(c.expected));
    }
}

} // namespace
