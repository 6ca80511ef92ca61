/*
 * Checks IniFile against real files in a temporary directory: what it reads, and exactly which
 * bytes are on disk after a write. The usual path is writeBytes to lay down a file, one or more
 * IniFile calls, then readBytes or a second read to compare. Expected bytes are built with gbk,
 * because IniFile writes GBK whatever encoding it has read. Apart from values, the tests guard the
 * rest of the file: other lines, line endings, key spelling and access rights must survive a
 * write, except where a secret calls for tighter rights.
 */
#include "common/IniFile.h"

#include "codec/GbkCodec.h"
#include "common/AppError.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Turns expected text into the bytes that should be on disk.
QByteArray gbk(const QString &text)
{
    return GbkCodec::encode(text);
}

// GoogleTest builds a new fixture for each test, so each gets its own directory, which
// QTemporaryDir removes at the end. Files are shared only between the steps of one test.
class IniFileTest : public testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running without a directory.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Builds a name and creates nothing, so a test can also ask for the path of a file that is not
    // there.
    QString path(const QString &name = QStringLiteral("Config.ini")) const
    {
        return m_dir.filePath(name);
    }

    // The file is opened without the Text flag, so line endings reach the disk as given. It is
    // closed on return, before an IniFile looks at it. A failed assertion leaves this helper only,
    // not the calling test.
    static void writeBytes(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // A file that cannot be opened gives an empty array, the same as an empty file; tests that
    // care about existence ask QFileInfo.
    static QByteArray readBytes(const QString &file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray();
        return f.readAll();
    }

    QTemporaryDir m_dir;
};

// A settings file with everything a hand-edited Config.ini tends to contain.
QByteArray sampleFile()
{
    // The tests address these lines by index from 0: 3 is [Database], 4 Server, 5 UserName, 7
    // Password, 8 the line without '=', 10 [店铺], 11 名称 and 12 List. Adding or removing a line here
    // shifts the numbers used below.
    return gbk(QStringLiteral(
        "; 由安装程序生成\r\n"
        "orphan=before any section\r\n"
        "\r\n"
        "[Database]\r\n"
        "Server = 192.168.1.10 \r\n"
        "  UserName=sa\r\n"
        ";Password=commented out\r\n"
        "Password=0A1B2C\r\n"
        "这一行不是键值\r\n"
        "\r\n"
        "[店铺]\r\n"
        "名称=淘宝小店，主营“女装”\r\n"
        "List=a,b,c\r\n"
        "\r\n"
        "; trailing comment\r\n"));
}

QList<QByteArray> splitCrlf(const QByteArray &bytes)
{
    // The cut is at LF alone, so each CRLF line keeps its CR, and a final line break leaves an
    // empty last item. Splitting raw GBK is sound because the second byte of a GBK character is
    // never below 0x40.
    return bytes.split('\n');
}

// ---------------------------------------------------------------------------------------------

struct RoundTripCase
{
    const char *name;
    const char *value; // UTF-8
};

void PrintTo(const RoundTripCase &c, std::ostream *os)
{
    *os << c.name;
}

// WithParamInterface adds the parameter to the existing fixture; TestWithParam would bring in
// testing::Test a second time.
class IniFileRoundTripTest : public IniFileTest, public testing::WithParamInterface<RoundTripCase>
{
};

TEST_P(IniFileRoundTripTest, ValueReadsBackExactly)
{
    const QString value = QString::fromUtf8(GetParam().value);
    {
        // The writer goes out of scope first, and a new object then reads the value, so it can
        // only come from the file.
        IniFile ini(path());
        ini.writeString(QStringLiteral("Section"), QStringLiteral("Key"), value);
    }
    IniFile ini(path());
    EXPECT_TRUE(ini.valueExists(QStringLiteral("Section"), QStringLiteral("Key")));
    // The default differs from the tested values. In the "empty" case this separates an empty
    // value from a missing key.
    EXPECT_EQ(ini.readString(QStringLiteral("Section"), QStringLiteral("Key"), QStringLiteral("<none>")),
              value);

    // Overwriting an existing line must preserve it just as well.
    ini.writeString(QStringLiteral("Section"), QStringLiteral("Key"), QStringLiteral("other"));
    ini.writeString(QStringLiteral("Section"), QStringLiteral("Key"), value);
    EXPECT_EQ(ini.readString(QStringLiteral("Section"), QStringLiteral("Key")), value);
}

// Each value holds something a parser could mistake for syntax. "=leading equals" is stored as
// "Key==leading equals" and reads back only if the line is split at its first '='; quotes must be
// neither stripped nor added. Values with blanks at the ends are absent, because reading trims
// them.
const RoundTripCase kRoundTripCases[] = {
    {"plain", "plain"},
    {"commas_quotes_chinese", "a,\"b\",'c'，中文"},
    {"leading_equals", "=leading equals"},
    {"equals_inside", "x=y=z"},
    {"empty", ""},
    {"chinese", "中文值"},
    {"semicolon_hash", "semi;colon # hash"},
    {"brackets", "[not a section]"},
    {"double_quoted", "\"quoted\""},
    {"single_quoted", "'single'"},
    {"backslashes", "C:\\Program Files\\店铺\\"},
    {"inner_blanks", "inner  spaces\tand tab"},
};

INSTANTIATE_TEST_SUITE_P(Values, IniFileRoundTripTest, testing::ValuesIn(kRoundTripCases),
                         [](const testing::TestParamInfo<RoundTripCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(IniFileTest, SectionsAndKeysAreCaseInsensitive)
{
    writeBytes(path(), sampleFile());
    IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("DATABASE"), QStringLiteral("server")),
              QStringLiteral("192.168.1.10"));
    EXPECT_EQ(ini.readString(QStringLiteral("database"), QStringLiteral("USERNAME")), QStringLiteral("sa"));
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("dataBASE")));
    EXPECT_TRUE(ini.valueExists(QStringLiteral("Database"), QStringLiteral("password")));

    // Rewriting through another spelling keeps the spelling found in the file.
    ini.writeString(QStringLiteral("DATABASE"), QStringLiteral("SERVER"), QStringLiteral("db1"));
    const QList<QByteArray> lines = splitCrlf(readBytes(path()));
    EXPECT_EQ(lines.at(4), QByteArray("Server=db1\r"));
    EXPECT_EQ(lines.size(), splitCrlf(sampleFile()).size());
}

TEST_F(IniFileTest, NamesAndValuesAreTrimmed)
{
    writeBytes(path(), "[ Spaced ]\r\n\t Key \t=\t value with inner  space \t\r\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("Spaced"), QStringLiteral("Key")),
              QStringLiteral("value with inner  space"));
    // The names passed in are trimmed as well as those in the file; the two blanks inside the
    // value stay.
    EXPECT_EQ(ini.readString(QStringLiteral(" Spaced "), QStringLiteral(" Key ")),
              QStringLiteral("value with inner  space"));
}

TEST_F(IniFileTest, CommentsAndOddLinesAreNotKeys)
{
    writeBytes(path(), sampleFile());
    IniFile ini(path());
    // The commented-out password stands above the real one, so a reader that took it for a key
    // could return the wrong value.
    EXPECT_EQ(ini.readString(QStringLiteral("Database"), QStringLiteral("Password")),
              QStringLiteral("0A1B2C"));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("Database"), QStringLiteral(";Password")));
    // Keys come in file order with the file's spelling; the line without '=' is left out.
    EXPECT_EQ(ini.keys(QStringLiteral("Database")),
              QStringList({QStringLiteral("Server"), QStringLiteral("UserName"), QStringLiteral("Password")}));
    EXPECT_EQ(ini.keys(QStringLiteral("店铺")), QStringList({QStringLiteral("名称"), QStringLiteral("List")}));
    // A key above the first section belongs to no section.
    EXPECT_FALSE(ini.sectionExists(QString()));
    EXPECT_TRUE(ini.keys(QStringLiteral("Missing")).isEmpty());
}

TEST_F(IniFileTest, WritingOneKeyLeavesEveryOtherLineUntouched)
{
    const QByteArray before = sampleFile();
    const struct
    {
        const char *section;
        const char *key;
        // An index into the split sample file, counted from 0.
        int line;            // index of the line that is rewritten
        const char *written; // that line afterwards, without its line ending
    } cases[] = {
        {"Database", "Server", 4, "Server=新值,\"x\""},
        {"database", "username", 5, "UserName=新值,\"x\""},
        {"Database", "Password", 7, "Password=新值,\"x\""},
        {"店铺", "名称", 11, "名称=新值,\"x\""},
        {"店铺", "LIST", 12, "List=新值,\"x\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // The sample is laid down afresh for each case, so that a line changed by an earlier case
        // does not count as a difference.
        writeBytes(path(), before);
        IniFile ini(path());
        ini.writeString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                        QStringLiteral("新值,\"x\""));

        const QList<QByteArray> old = splitCrlf(before);
        const QList<QByteArray> now = splitCrlf(readBytes(path()));
        // Fatal, because the loop reads both lists by the same index.
        ASSERT_EQ(now.size(), old.size());
        for (qsizetype i = 0; i < old.size(); ++i) {
            SCOPED_TRACE(i);
            // The rewritten line is normalised: "  UserName=sa" loses its indentation and keeps
            // the file's spelling, although the call said "username".
            if (i == c.line)
                EXPECT_EQ(now.at(i), gbk(QString::fromUtf8(c.written)) + '\r');
            else
                EXPECT_EQ(now.at(i), old.at(i));
        }
        EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key)),
                  QStringLiteral("新值,\"x\""));
    }
}

TEST_F(IniFileTest, NewKeyGoesAfterTheLastKeyOfItsSection)
{
    writeBytes(path(), sampleFile());
    IniFile ini(path());
    ini.writeString(QStringLiteral("database"), QStringLiteral("Port"), QStringLiteral("1433"));

    // Inserted after "Password=" (the last key line), ahead of the odd line and blank line.
    QList<QByteArray> expected = splitCrlf(sampleFile());
    // Index 8 is where the line without '=' stood. The lower-case "database" must find [Database]
    // rather than append a section of its own.
    expected.insert(8, QByteArray("Port=1433\r"));
    EXPECT_EQ(splitCrlf(readBytes(path())), expected);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Database"), QStringLiteral("Port"), 0), 1433);
}

TEST_F(IniFileTest, NewKeyInSectionWithoutKeysFollowsTheHeader)
{
    writeBytes(path(), "[Empty]\r\n; nothing yet\r\n[Next]\r\na=1\r\n");
    IniFile ini(path());
    ini.writeString(QStringLiteral("Empty"), QStringLiteral("k"), QStringLiteral("v"));
    // With no key line to follow, the new key goes directly below the header and ahead of the
    // comment, so it cannot slip into [Next].
    EXPECT_EQ(readBytes(path()), QByteArray("[Empty]\r\nk=v\r\n; nothing yet\r\n[Next]\r\na=1\r\n"));
}

TEST_F(IniFileTest, NewSectionIsAppended)
{
    const struct
    {
        // Without a final line break one is added first, or the header would be glued to "x=1". An
        // LF file gets LF for the new lines too, and an empty file, which has no style to copy,
        // gets CRLF.
        const char *name;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"crlf", sampleFile(), sampleFile() + gbk(QStringLiteral("[新节]\r\nKey=值\r\n"))},
        {"no final line break", QByteArray("[A]\r\nx=1"), QByteArray("[A]\r\nx=1\r\n") + gbk(QStringLiteral("[新节]\r\nKey=值\r\n"))},
        {"lf", QByteArray("[A]\nx=1\n"), QByteArray("[A]\nx=1\n") + gbk(QStringLiteral("[新节]\nKey=值\n"))},
        {"empty file", QByteArray(), gbk(QStringLiteral("[新节]\r\nKey=值\r\n"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path(), c.before);
        IniFile ini(path());
        ini.writeString(QStringLiteral("新节"), QStringLiteral("Key"), QStringLiteral("值"));
        EXPECT_EQ(readBytes(path()), c.after);
    }
}

TEST_F(IniFileTest, NewFileUsesCrlf)
{
    IniFile ini(path(QStringLiteral("new.ini")));
    ini.writeBool(QStringLiteral("Options"), QStringLiteral("AutoLogin"), true);
    // The second write must find the section made by the first; otherwise the header would appear
    // twice.
    ini.writeInteger(QStringLiteral("Options"), QStringLiteral("Timeout"), -30);
    EXPECT_EQ(readBytes(path(QStringLiteral("new.ini"))),
              QByteArray("[Options]\r\nAutoLogin=1\r\nTimeout=-30\r\n"));
}

TEST_F(IniFileTest, LfFileKeepsLf)
{
    writeBytes(path(), "[A]\nx=1\n\n[B]\ny=2\n");
    IniFile ini(path());
    // The new key goes in after x=1 and before the blank line, so the gap between the sections
    // stays.
    ini.writeString(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("3"));
    ini.writeString(QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("4"));
    EXPECT_EQ(readBytes(path()), QByteArray("[A]\nx=1\nz=3\n\n[B]\ny=4\n"));
}

TEST_F(IniFileTest, DefaultsWhenFileOrKeyIsMissing)
{
    IniFile missing(path(QStringLiteral("absent.ini")));
    EXPECT_EQ(missing.readString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("dflt")),
              QStringLiteral("dflt"));
    EXPECT_EQ(missing.readInteger(QStringLiteral("S"), QStringLiteral("K"), 77), 77);
    EXPECT_TRUE(missing.readBool(QStringLiteral("S"), QStringLiteral("K"), true));
    EXPECT_FALSE(missing.readBool(QStringLiteral("S"), QStringLiteral("K"), false));
    EXPECT_FALSE(missing.sectionExists(QStringLiteral("S")));
    EXPECT_FALSE(missing.valueExists(QStringLiteral("S"), QStringLiteral("K")));
    EXPECT_TRUE(missing.keys(QStringLiteral("S")).isEmpty());
    // Reading must not create the file as a side effect.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("absent.ini"))));

    writeBytes(path(), "[S]\r\nEmpty=\r\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("Other"), QStringLiteral("dflt")),
              QStringLiteral("dflt"));
    // "Empty" exists in [S] but not in [Nope]; a lookup must not fall through to another section.
    EXPECT_EQ(ini.readString(QStringLiteral("Nope"), QStringLiteral("Empty"), QStringLiteral("dflt")),
              QStringLiteral("dflt"));
    // A key that is present but empty is not missing.
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("Empty"), QStringLiteral("dflt")),
              QString());
    EXPECT_TRUE(ini.valueExists(QStringLiteral("S"), QStringLiteral("Empty")));
}

TEST_F(IniFileTest, ReadIntegerAndBool)
{
    const struct
    {
        const char *stored;
        // -999 marks the rows that cannot be read as a number, so no row may store that number
        // itself.
        int expected; // with a default of -999
    } cases[] = {
        {"42", 42}, {"-7", -7}, {"+8", 8}, {" 15 ", 15}, {"0", 0},
        {"0x1F", 31}, {"0X1f", 31}, {"$10", 16}, {"$FFFFFFFF", -1},
        {"2147483647", 2147483647}, {"2147483648", -999},
        {"abc", -999}, {"12abc", -999}, {"", -999}, {"1.5", -999}, {"0x", -999}, {"$", -999},
        {"0xG", -999}, {"$-1", -999},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        writeBytes(path(), QByteArray("[N]\r\nv=") + c.stored + "\r\n");
        IniFile ini(path());
        EXPECT_EQ(ini.readInteger(QStringLiteral("N"), QStringLiteral("v"), -999), c.expected);

        const bool numeric = c.expected != -999;
        // Any number other than 0 is true, so -7 and $FFFFFFFF are as well. Text that is no number
        // gives the default, which is why both defaults are tried: "abc" must follow each of them.
        EXPECT_EQ(ini.readBool(QStringLiteral("N"), QStringLiteral("v"), true), numeric ? c.expected != 0 : true);
        EXPECT_EQ(ini.readBool(QStringLiteral("N"), QStringLiteral("v"), false), numeric ? c.expected != 0 : false);
    }
}

TEST_F(IniFileTest, WriteBoolStoresOneOrZero)
{
    IniFile ini(path());
    ini.writeBool(QStringLiteral("B"), QStringLiteral("on"), true);
    ini.writeBool(QStringLiteral("B"), QStringLiteral("off"), false);
    EXPECT_EQ(ini.readString(QStringLiteral("B"), QStringLiteral("on")), QStringLiteral("1"));
    EXPECT_EQ(ini.readString(QStringLiteral("B"), QStringLiteral("off")), QStringLiteral("0"));
    // The defaults are the opposite of what was stored, so a value that was not found would show
    // up.
    EXPECT_TRUE(ini.readBool(QStringLiteral("B"), QStringLiteral("on"), false));
    EXPECT_FALSE(ini.readBool(QStringLiteral("B"), QStringLiteral("off"), true));
}

TEST_F(IniFileTest, Utf8AndGbkFilesAreBothRead)
{
    // The section header is the first line on purpose: a byte order mark that was not removed
    // would stand before the '[' and hide the section.
    const QString text = QStringLiteral("[店铺]\r\n名称=淘宝小店，主营“女装”\r\n");
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"gbk", gbk(text)},
        {"utf-8", text.toUtf8()},
        {"utf-8 with bom", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path(), c.bytes);
        IniFile ini(path());
        EXPECT_EQ(ini.readString(QStringLiteral("店铺"), QStringLiteral("名称")),
                  QStringLiteral("淘宝小店，主营“女装”"));
    }
}

TEST_F(IniFileTest, WrittenFileIsGbkOnDisk)
{
    IniFile ini(path());
    ini.writeString(QStringLiteral("中文"), QStringLiteral("键"), QStringLiteral("中文"));
    const QByteArray bytes = readBytes(path());
    EXPECT_EQ(bytes, gbk(QStringLiteral("[中文]\r\n键=中文\r\n")));
    // These bytes are 中文 in GBK. They also make the file invalid as UTF-8, because D6 must be
    // followed by a continuation byte and D0 is none.
    EXPECT_TRUE(bytes.contains(QByteArray("\xD6\xD0\xCE\xC4")));
    EXPECT_FALSE(GbkCodec::isValidUtf8(bytes));
}

TEST_F(IniFileTest, Utf8FileBecomesGbkWhenWritten)
{
    const QString text = QStringLiteral("; 说明\r\n[店铺]\r\n名称=小店\r\n");
    writeBytes(path(), QByteArray("\xEF\xBB\xBF") + text.toUtf8());
    IniFile ini(path());
    ini.writeString(QStringLiteral("店铺"), QStringLiteral("地址"), QStringLiteral("杭州"));
    // The whole file changes its encoding, untouched lines included, and the byte order mark goes.
    // Converting just the new line would leave two encodings in one file.
    EXPECT_EQ(readBytes(path()), gbk(QStringLiteral("; 说明\r\n[店铺]\r\n名称=小店\r\n地址=杭州\r\n")));
    EXPECT_EQ(ini.readString(QStringLiteral("店铺"), QStringLiteral("名称")), QStringLiteral("小店"));
}

TEST_F(IniFileTest, EachCallSeesTheCurrentFile)
{
    writeBytes(path(), "[S]\r\nk=1\r\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readInteger(QStringLiteral("S"), QStringLiteral("k"), 0), 1);
    writeBytes(path(), "[S]\r\nk=2\r\n");
    // The same object must see the new content, so nothing read earlier may be cached between
    // calls.
    EXPECT_EQ(ini.readInteger(QStringLiteral("S"), QStringLiteral("k"), 0), 2);
}

TEST_F(IniFileTest, PermissionsAreKept)
{
    const QFileDevice::Permissions modes[] = {
        QFileDevice::ReadOwner | QFileDevice::WriteOwner,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther,
    };
    // A write that replaced the file with a new one would have to carry the rights over. [S] holds
    // no secret, so the mode open to others must stay as well.
    for (const QFileDevice::Permissions mode : modes) {
        SCOPED_TRACE(int(mode));
        writeBytes(path(), "[S]\r\nk=1\r\n");
        ASSERT_TRUE(QFile::setPermissions(path(), mode));
        IniFile(path()).writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"));
        // Only the owner/group/other bits; the "user" bits describe whoever runs the test.
        const QFileDevice::Permissions stored(0x7077);
        EXPECT_EQ(QFileInfo(path()).permissions() & stored, mode);
        EXPECT_EQ(readBytes(path()), QByteArray("[S]\r\nk=2\r\n"));
    }
}

TEST_F(IniFileTest, ANewFileIsReadableByItsOwnerOnly)
{
    const QFileDevice::Permissions stored(0x7077);
    IniFile(path()).writeString(QStringLiteral("SHOP"), QStringLiteral("NICK"), QStringLiteral("店主"));
    // The owner's rights apply to a new file whatever it holds; a shop name is no secret.
    EXPECT_EQ(QFileInfo(path()).permissions() & stored, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(IniFile(path()).readString(QStringLiteral("SHOP"), QStringLiteral("NICK")), QStringLiteral("店主"));
}

// A file that others may read loses their access once it holds a secret, whether the secret is
// what is written now or was there before; a file without one keeps its access.
TEST_F(IniFileTest, AFileHoldingASecretIsTightenedWhenWritten)
{
    struct Case
    {
        const char *name;
        QByteArray before;
        const char *section;
        const char *key;
        const char *value;
        // Whether the file must end up readable and writable by its owner alone.
        bool tightened;
    };
    // The second row writes a harmless key, yet the db_psw already in the file counts. The third
    // uses "sms" and "MASK" in other letter case than the header [SMS], so the check for secrets
    // must ignore case. An empty db_psw is not a secret and leaves the access as it was.
    const Case cases[] = {
        {"password written", "[DB]\r\ndb_user=shop\r\n", "DB", "db_psw", "0A1B2C", true},
        {"password already there", "[DB]\r\ndb_psw=0A1B2C\r\n", "SHOP", "shop_name", "甲店", true},
        {"sms code written", "[SMS]\r\nnick=x\r\n", "sms", "MASK", "99AA", true},
        {"empty password", "[DB]\r\ndb_psw=\r\n", "DB", "db_user", "shop", false},
        {"no secret", "[SHOP]\r\nNICK=x\r\n", "SHOP", "shop_name", "甲店", false},
    };
    const QFileDevice::Permissions stored(0x7077);
    const QFileDevice::Permissions shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                            | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path(), c.before);
        // Needed for each case, since the file may still carry the owner-only mode left by the
        // case before.
        ASSERT_TRUE(QFile::setPermissions(path(), shared));
        IniFile(path()).writeString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                    QString::fromUtf8(c.value));
        EXPECT_EQ(QFileInfo(path()).permissions() & stored,
                  c.tightened ? QFileDevice::ReadOwner | QFileDevice::WriteOwner : shared);
        EXPECT_EQ(IniFile(path()).readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key)),
                  QString::fromUtf8(c.value));
    }
}

TEST_F(IniFileTest, WriteFailureNamesTheFile)
{
    const QString unwritable = m_dir.filePath(QStringLiteral("no-such-dir/Config.ini"));
    // Constructing the object must not throw even though the directory is missing: this line is
    // outside the try block, and the error is expected from the write.
    IniFile ini(unwritable);
    try {
        ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
        ADD_FAILURE() << "no AppError thrown";
    } catch (const AppError &e) {
        // File and directory are looked for separately, so the test does not depend on how the
        // path separator is written.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Config.ini"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("no-such-dir"))) << e.message().toStdString();
    }
}

TEST_F(IniFileTest, NamesAndValuesThatCannotBeReadBackAreRefused)
{
    // Written once, before the loop: each case is refused and must leave the file as it is, so the
    // next one finds the same start.
    writeBytes(path(), "[S]\r\nk=1\r\n");
    const struct
    {
        const char *section;
        const char *key;
        const char *value;
    } cases[] = {
        {"", "k", "v"},
        {"S", "", "v"},
        {"S", "a=b", "v"},
        {"S", ";k", "v"},
        {"a]b", "k", "v"},
        {"S", "k", "line\r\nbreak"},
        {"S", "k", "line\nbreak"},
    };
    // Written out, "a=b" would come back as key a with the value "b=v", ";k" would be a comment,
    // and a line break would turn the rest of the value into a line of its own.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + "/" + c.value);
        IniFile ini(path());
        EXPECT_THROW(ini.writeString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                     QString::fromUtf8(c.value)),
                     AppError);
        // The refusal has to come before the file is touched, so a rejected write neither
        // truncates nor alters it.
        EXPECT_EQ(readBytes(path()), QByteArray("[S]\r\nk=1\r\n"));
    }
}

} // namespace
