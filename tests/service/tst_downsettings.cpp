/*
 * Checks how settings pass between Config.ini and DownSettings: defaults, bad values, option
 * sections and saving. DownService loads the file while it is being constructed, so a test has to
 * write the file first and build the service afterwards. Problems in the file don't stop the load;
 * they appear as red lines in the service's log, or in the list LoadConfig() returns when it is
 * called directly. Saving is verified by reading the file again with a fresh DownSettings and with
 * IniFile.
 */
#include "ServiceTestSupport.h"

#include "codec/uRC4.h"
#include "common/AppError.h"
#include "common/IniFile.h"
#include "common/InstallSettings.h"
#include "service/DownService.h"
#include "service/DownSettings.h"

namespace {

// The directory is new for each test, so no Config.ini is left over from another one.
class DownSettingsTest : public testing::Test
{
protected:
    ProgramDir dir;
};

TEST_F(DownSettingsTest, MissingConfigGivesTheDefaults)
{
    DownService service;
    const DownSettings &s = service.settings();

    // Confirms the precondition: the values below come from the code, not from a file.
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Config.ini"))));
    EXPECT_TRUE(redLines(service.log()).isEmpty());
    EXPECT_EQ(s.db.provider, DbConfig::Provider::Sqlite);
    EXPECT_TRUE(s.db.dbname.isEmpty());
    EXPECT_TRUE(s.db.password.isEmpty());
    EXPECT_TRUE(s.shopName.isEmpty());
    EXPECT_TRUE(s.ownerNick.isEmpty());
    EXPECT_EQ(s.autoInterval, 30000);
    // The arrays are indexed by the number in the key, down_1 to down_17 and up_1 to up_9, so
    // index 0 isn't looked at.
    for (int n = 1; n <= 17; ++n)
        EXPECT_FALSE(s.down[n]) << "down_" << n;
    for (int n = 1; n <= 9; ++n)
        EXPECT_FALSE(s.up[n]) << "up_" << n;
    // The four numbers stand for the keys down_N_1 to down_N_4, in that order.
    EXPECT_EQ(s.windows.value(1), (TimeWindow{0, 5, 0, 5}));
    for (int n : {2, 3, 4, 5, 14})
        EXPECT_EQ(s.windows.value(n), (TimeWindow{30, 0, 0, 0})) << "down_" << n;
    for (int n : {6, 7, 8, 9, 13})
        EXPECT_EQ(s.windows.value(n), (TimeWindow{7, 0, 0, 0})) << "down_" << n;
    // One section plus five plus five makes 11. The other numbers, such as 10 or 17, have a flag
    // but no window.
    EXPECT_EQ(s.windows.size(), 11);
    EXPECT_FALSE(s.down17_1);
    EXPECT_EQ(s.up1_1, 0);
    EXPECT_FALSE(s.up1_2);
    EXPECT_FALSE(s.up4_2);
    EXPECT_EQ(s.up4_1, QStringLiteral("{consignee} 您好！ 您在淘宝“{shopName}”订购的宝贝已发货，"
                                      "{logisName}：单号{logisNum}；[{shopName}]"));
    // Loading never creates the settings file.
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Config.ini"))));
}

// One [AUTO] section, the interval it must lead to, and whether the load has to complain.
struct IntervalCase
{
    const char *name;
    const char *autoSection; // the [AUTO] section's text, empty for none
    int expected;
    bool redLine;
};

void PrintTo(const IntervalCase &c, std::ostream *os)
{
    *os << c.name;
}

class AutoIntervalTest : public testing::TestWithParam<IntervalCase>
{
protected:
    ProgramDir dir;
};

TEST_P(AutoIntervalTest, IsReadWithItsFloor)
{
    const IntervalCase &c = GetParam();
    // The [SHOP] lines are there in each case, so even the "missing" case loads an existing file
    // that merely lacks the interval.
    dir.writeConfig(QStringLiteral("[SHOP]\nNICK=x\n") + QString::fromUtf8(c.autoSection));
    DownService service;

    EXPECT_EQ(service.settings().autoInterval, c.expected);
    const QStringList red = redLines(service.log());
    // The message must name both the key and the floor, so that the user can see what to correct.
    if (c.redLine) {
        ASSERT_EQ(red.size(), 1);
        EXPECT_TRUE(red.first().contains(QLatin1String("interval"))) << red.first().toStdString();
        EXPECT_TRUE(red.first().contains(QLatin1String("1000"))) << red.first().toStdString();
    } else {
        EXPECT_TRUE(red.isEmpty()) << red.join(QLatin1Char('|')).toStdString();
    }
}

// A missing or unreadable number silently gives the default 30000, while a readable one under the
// floor is raised with a red line: 999 becomes 1000 and is reported, 1000 passes without a word.
// Zero and negative numbers count as readable.
INSTANTIATE_TEST_SUITE_P(Config, AutoIntervalTest,
                         testing::Values(IntervalCase{"missing", "", 30000, false},
                                         IntervalCase{"emptySection", "[AUTO]\n", 30000, false},
                                         IntervalCase{"notANumber", "[AUTO]\ninterval=abc\n", 30000, false},
                                         IntervalCase{"zero", "[AUTO]\ninterval=0\n", 1000, true},
                                         IntervalCase{"negative", "[AUTO]\ninterval=-5\n", 1000, true},
                                         IntervalCase{"below", "[AUTO]\ninterval=999\n", 1000, true},
                                         IntervalCase{"floor", "[AUTO]\ninterval=1000\n", 1000, false},
                                         IntervalCase{"set", "[AUTO]\ninterval=45000\n", 45000, false}),
                         [](const testing::TestParamInfo<IntervalCase> &info) { return info.param.name; });

// ZZ12 isn't hexadecimal, so the password can't be deciphered. It is left empty and reported once,
// and the sections after it must still load.
TEST_F(DownSettingsTest, NonHexPasswordIsReportedAndTheRestLoads)
{
    dir.writeConfig(QStringLiteral("[DB]\ndb_provider=POSTGRESQL\ndb_source=db.local:5433\ndb_dbname=shop\n"
                                   "db_user=clerk\ndb_psw=ZZ12\n"
                                   "[SHOP]\nshop_name=旗舰店\nNICK=店主\n[AUTO]\ninterval=60000\n"
                                   "[DOWNOPTION]\ndown_3=1\n[down_2]\ndown_2_1=12\n"));
    DownService service;
    const DownSettings &s = service.settings();

    const QStringList red = redLines(service.log());
    ASSERT_EQ(red.size(), 1);
    EXPECT_TRUE(red.first().contains(QLatin1String("db_psw"))) << red.first().toStdString();
    EXPECT_TRUE(s.db.password.isEmpty());
    EXPECT_EQ(s.db.provider, DbConfig::Provider::Postgres);
    EXPECT_EQ(s.db.source, QStringLiteral("db.local:5433"));
    EXPECT_EQ(s.db.dbname, QStringLiteral("shop"));
    EXPECT_EQ(s.db.user, QStringLiteral("clerk"));
    EXPECT_EQ(s.shopName, QStringLiteral("旗舰店"));
    EXPECT_EQ(s.ownerNick, QStringLiteral("店主"));
    EXPECT_EQ(s.autoInterval, 60000);
    EXPECT_TRUE(s.down[3]);
    // Only down_2_1 is in the file. It replaces the 30 of the default {30, 0, 0, 0}, and the other
    // three keep their defaults.
    EXPECT_EQ(s.windows.value(2), (TimeWindow{12, 0, 0, 0}));
    // The current shop starts as the one named in the file.
    EXPECT_EQ(service.requestValues().shopName, QStringLiteral("旗舰店"));
}

// The password is stored as hexadecimal RC4 text. The test enciphers it with the key from
// InstallSettings, and the service has to arrive at the same key by itself to read it back.
TEST_F(DownSettingsTest, PasswordIsDecipheredWithTheInstallKey)
{
    const QString key = InstallSettings::current().rc4Key();
    dir.writeConfig(QStringLiteral("[DB]\ndb_psw=") + RC4EncryptToHex(QStringLiteral("s3cret"), key) + '\n');
    DownService service;
    EXPECT_EQ(service.settings().db.password, QStringLiteral("s3cret"));
    EXPECT_TRUE(redLines(service.log()).isEmpty());
}

TEST_F(DownSettingsTest, OptionSectionsAreRead)
{
    dir.writeConfig(QStringLiteral(
        "[DOWNOPTION]\ndown_1=1\ndown_10=1\ndown_16=1\ndown_17=1\n"
        "[down_1]\ndown_1_1=1\ndown_1_2=2\ndown_1_3=3\ndown_1_4=4\n"
        "[down_13]\ndown_13_4=9\n"
        "[down_17]\ndown_17_1=1\n"
        "[UPOPTION]\nup_1=1\nup_4=1\nup_9=1\n"
        "[up_1]\nup_1_1=1500\nup_1_2=1\n"
        "[up_4]\nup_4_1={consignee}, 已发货 {logisNum}\nup_4_2=1\n"));
    // Loads without a DownService, so the returned list of problems can be checked directly. The
    // key "k" has nothing to decipher, as this file has no [DB] section.
    DownSettings s;
    const IniFile ini(dir.file(QStringLiteral("Config.ini")));
    EXPECT_TRUE(s.LoadConfig(ini, QStringLiteral("k")).isEmpty());

    for (int n = 1; n <= 17; ++n)
        EXPECT_EQ(s.down[n], n == 1 || n == 10 || n == 16 || n == 17) << "down_" << n;
    EXPECT_EQ(s.windows.value(1), (TimeWindow{1, 2, 3, 4}));
    // Defaults are applied key by key: with only down_13_4=9 given, {7, 0, 0, 0} becomes {7, 0, 0,
    // 9}.
    EXPECT_EQ(s.windows.value(13), (TimeWindow{7, 0, 0, 9}));
    EXPECT_TRUE(s.down17_1);
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(s.up[n], n == 1 || n == 4 || n == 9) << "up_" << n;
    // The file may hold any offset, beyond what the panel allows.
    EXPECT_EQ(s.up1_1, 1500);
    EXPECT_TRUE(s.up1_2);
    EXPECT_EQ(s.up4_1, QStringLiteral("{consignee}, 已发货 {logisNum}"));
    EXPECT_TRUE(s.up4_2);
}

TEST_F(DownSettingsTest, SaveWritesOnlyTheOptionSections)
{
    // Odd spacing, a comment and Chinese text: lines the save must not touch keep every byte.
    const QString kept = QStringLiteral(
        "; written by the settings tool\n"
        "[DB]\n"
        "db_provider = POSTGRESQL\n"
        "db_source=127.0.0.1:5432\n"
        "db_dbname=店铺库\n"
        "db_user=sa\n"
        "db_psw=ZZ\n"
        "db_driver=QPSQL\n"
        "\n"
        "[SHOP]\n"
        "shop_name=旗舰店 \n"
        "NICK=店主\n"
        "[AUTO]\n"
        "interval=500\n"
        "[SMS]\n"
        "account=abc ; not a comment\n");
    // The option section follows the kept text, so the kept part is a prefix of the file and one
    // startsWith() covers it all.
    dir.writeConfig(kept + QStringLiteral("[DOWNOPTION]\ndown_2=1\n"));
    const QByteArray keptBytes = ProgramDir::configBytes(kept);

    // This load meets a password that isn't hexadecimal and an interval below the floor. In memory
    // both are replaced, but the save must leave ZZ and 500 in the file as they were.
    DownService service;
    DownSettings &s = service.settings();
    // down_2 is 1 in the file, so this covers switching a flag off as well as on.
    s.down[2] = false;
    s.down[5] = true;
    s.down[17] = true;
    s.windows[6] = {1, 2, 3, 4};
    s.down17_1 = true;
    s.up[3] = true;
    s.up[8] = true;
    s.up1_1 = 7;
    s.up1_2 = true;
    s.up4_1 = QStringLiteral("{shopName} 发货 {logisNum}");
    s.up4_2 = true;
    // In-memory values of the other sections are not written back.
    s.shopName = QStringLiteral("别的店");
    s.autoInterval = 4242;
    s.db.dbname = QStringLiteral("other");
    ASSERT_NO_THROW(service.SaveConfig());

    // Compared as bytes, because reading through IniFile would hide changes in spacing or
    // encoding.
    const QByteArray after = dir.readFile(QStringLiteral("Config.ini"));
    EXPECT_TRUE(after.startsWith(keptBytes)) << after.toStdString();

    DownSettings reread;
    // The returned problems are ignored here, since the kept password and interval are still bad.
    reread.LoadConfig(IniFile(dir.file(QStringLiteral("Config.ini"))), QStringLiteral("k"));
    EXPECT_EQ(reread.down, s.down);
    EXPECT_EQ(reread.windows, s.windows);
    EXPECT_EQ(reread.down17_1, true);
    EXPECT_EQ(reread.up, s.up);
    EXPECT_EQ(reread.up1_1, 7);
    EXPECT_TRUE(reread.up1_2);
    EXPECT_EQ(reread.up4_1, s.up4_1);
    EXPECT_TRUE(reread.up4_2);
    // The file's own name, not the one set in memory. The blank after it in the file is trimmed on
    // reading.
    EXPECT_EQ(reread.shopName, QStringLiteral("旗舰店"));

    IniFile ini(dir.file(QStringLiteral("Config.ini")));
    // Flags as 1/0, every key of every option section present.
    EXPECT_EQ(ini.readString(QStringLiteral("DOWNOPTION"), QStringLiteral("down_2")), QStringLiteral("0"));
    EXPECT_EQ(ini.readString(QStringLiteral("DOWNOPTION"), QStringLiteral("down_5")), QStringLiteral("1"));
    // The file held only down_2 before, so the other 16 keys were added by the save.
    EXPECT_EQ(ini.keys(QStringLiteral("DOWNOPTION")).size(), 17);
    EXPECT_EQ(ini.keys(QStringLiteral("UPOPTION")).size(), 9);
    // Windows that were not changed are written too, four keys to each section.
    for (int n : DownSettings::windowSections())
        EXPECT_EQ(ini.keys(QStringLiteral("down_%1").arg(n)).size(), 4) << "down_" << n;
}

TEST_F(DownSettingsTest, WriteConfigStringKeepsTheOtherLines)
{
    dir.writeConfig(QStringLiteral("[DB]\ndb_dbname=x.db\n[SHOP]\nshop_name=旧店\nNICK=店主\n"));
    DownService service;
    service.WriteConfigString(QStringLiteral("SHOP"), QStringLiteral("shop_name"), QStringLiteral("新店"));
    // Opened after the write, so it reads the file as it now stands.
    IniFile ini(dir.file(QStringLiteral("Config.ini")));
    EXPECT_EQ(ini.readString(QStringLiteral("SHOP"), QStringLiteral("shop_name")), QStringLiteral("新店"));
    EXPECT_EQ(ini.readString(QStringLiteral("SHOP"), QStringLiteral("NICK")), QStringLiteral("店主"));
    EXPECT_EQ(ini.readString(QStringLiteral("DB"), QStringLiteral("db_dbname")), QStringLiteral("x.db"));
}

// SaveConfig() reports a value it can't store by throwing, but only after it has tried the rest.
// up_4_2 shares the section with the refused key, down_9 lies in another one, and both must have
// been set.
TEST_F(DownSettingsTest, AKeyThatCannotBeWrittenDoesNotStopTheOthers)
{
    DownSettings s;
    s.up4_1 = QStringLiteral("line one\nline two"); // a line break cannot be stored in the file
    s.up4_2 = true;
    s.down[9] = true;
    IniFile ini(dir.file(QStringLiteral("Config.ini")));
    EXPECT_THROW(s.SaveConfig(ini), AppError);
    EXPECT_TRUE(ini.readBool(QStringLiteral("up_4"), QStringLiteral("up_4_2"), false));
    EXPECT_TRUE(ini.readBool(QStringLiteral("DOWNOPTION"), QStringLiteral("down_9"), false));
}

} // namespace
