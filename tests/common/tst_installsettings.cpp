/*
 * Checks that InstallSettings, given a path, creates or completes an Install.ini there and gives
 * its values back through getters. A test works in its own QTemporaryDir, so it starts without a
 * file. Where an older or edited file is needed, the test writes it through IniFile, then
 * constructs InstallSettings on the same path and compares what comes back. That order matters,
 * because defaults and upgraded addresses are expected to be visible as soon as the constructor
 * returns.
 */
#include "common/IniFile.h"
#include "common/InstallSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(InstallSettings, CreatedOwnerOnlyWithDefaultsAndTheKeyFirst)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Install.ini"));
    // Constructing the object has to create the file by itself, since the permissions are read
    // from disk straight afterwards.
    InstallSettings settings(path);

    const QFileDevice::Permissions permissions = QFile::permissions(path);
    EXPECT_TRUE(permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The mask covers reading and writing by group and others; execute bits are not looked at.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_FALSE(permissions & others);
    EXPECT_EQ(settings.rc4Key(), QStringLiteral("kom_prelvint915"));
    EXPECT_EQ(settings.defaultAppKey(), QStringLiteral("57713866"));
    EXPECT_EQ(settings.httpTimeoutMs(), 30000);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QByteArray firstEntry;
    for (const QByteArray &line : lines) {
        // A section header such as [Security] holds no equals sign, so the first line with one is
        // the first entry. Trimming drops a carriage return that splitting at the line feed would
        // leave.
        if (line.contains('=')) {
            firstEntry = line.trimmed();
            break;
        }
    }
    EXPECT_EQ(firstEntry, QByteArray("rc4_key=kom_prelvint915"));
}

TEST(InstallSettings, KeepsEditedValuesAndAddsMissingKeys)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Install.ini"));
    {
        // The inner scope ends this IniFile's life before InstallSettings opens the same path.
        IniFile ini(path);
        ini.writeString(QStringLiteral("Security"), QStringLiteral("rc4_key"), QStringLiteral("another_key_123"));
        ini.writeString(QStringLiteral("Http"), QStringLiteral("timeout_ms"), QStringLiteral("abc"));
    }
    InstallSettings settings(path);
    EXPECT_EQ(settings.rc4Key(), QStringLiteral("another_key_123"));
    // A value that is not a number falls back to the default.
    EXPECT_EQ(settings.httpTimeoutMs(), 30000);
    // The file held just Security and Http entries before, so finding a Platform entry on disk
    // shows that missing keys were added next to the edited ones.
    EXPECT_TRUE(IniFile(path).valueExists(QStringLiteral("Platform"), QStringLiteral("gateway_url")));
}

TEST(InstallSettings, TrackingKeysAndCourierHostAreWrittenAndEditable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Install.ini"));
    {
        InstallSettings fresh(path);
        EXPECT_EQ(fresh.trackingAppKey(), QStringLiteral("57713866"));
        EXPECT_EQ(fresh.trackingAppSecret(), QStringLiteral("7f7aefb8a3e5dbc9f3832781e18d7160"));
        EXPECT_FALSE(fresh.courierSearchUrl().isEmpty());
    }
    IniFile ini(path);
    EXPECT_TRUE(ini.valueExists(QStringLiteral("Tracking"), QStringLiteral("app_secret")));
    ini.writeString(QStringLiteral("Tracking"), QStringLiteral("app_key"), QStringLiteral("12340000"));
    ini.writeString(QStringLiteral("Courier"), QStringLiteral("search_url"), QStringLiteral("http://127.0.0.1:9"));
    // The IniFile above is still alive here, so its writes must already have reached the file for
    // this second object to see them.
    InstallSettings edited(path);
    EXPECT_EQ(edited.trackingAppKey(), QStringLiteral("12340000"));
    EXPECT_EQ(edited.courierSearchUrl(), QStringLiteral("http://127.0.0.1:9"));
}

// Every peer that a request carrying a secret goes to is reached over https by default.
TEST(InstallSettings, PeerAddressesAreHttpsAndTheMakersKeyIsSet)
{
    QTemporaryDir dir;
    const InstallSettings settings(dir.filePath(QStringLiteral("Install.ini")));
    // Nothing here discovers addresses by itself: a new peer setting is covered once its section
    // and key are added to this table.
    const struct
    {
        const char *section;
        const char *key;
    } addresses[] = {{"Platform", "gateway_url"}, {"Platform", "container_url"}, {"Courier", "search_url"},
                     {"Sms", "gateway_url"},      {"Sms", "topup_url"},          {"Update", "server_url"}};
    for (const auto &a : addresses) {
        SCOPED_TRACE(a.key);
        EXPECT_TRUE(settings.value(QString::fromLatin1(a.section), QString::fromLatin1(a.key))
                        .startsWith(QStringLiteral("https://")));
    }
    // With this option a stray character makes decoding fail, where Qt's default would skip it and
    // still return bytes.
    const auto key = QByteArray::fromBase64Encoding(settings.updatePublicKey().toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(key);
    // Empty text decodes without an error, so it is the length check that notices a missing key.
    EXPECT_EQ(key.decoded.size(), 32);
}

// An Install.ini that an earlier version wrote keeps what the administrator chose, but the plain
// http addresses it was given by default move on to https.
TEST(InstallSettings, EarlierPlainHttpDefaultsMoveOnToHttps)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Install.ini"));
    {
        IniFile ini(path);
        ini.writeString(QStringLiteral("Platform"), QStringLiteral("gateway_url"), QStringLiteral("http://gw.api.taobao.com"));
        // Also plain http, but a choice of the administrator's, so it must come back unchanged.
        // The move to https therefore cannot go by the scheme alone.
        ini.writeString(QStringLiteral("Platform"), QStringLiteral("container_url"), QStringLiteral("http://127.0.0.1:8080"));
        ini.writeString(QStringLiteral("Sms"), QStringLiteral("gateway_url"), QStringLiteral("http://sms.vornix.com"));
        ini.writeString(QStringLiteral("Courier"), QStringLiteral("search_url"), QStringLiteral("http://www.kuaidi100.com"));
    }
    const InstallSettings settings(path);
    EXPECT_EQ(settings.gatewayUrl(), QStringLiteral("https://gw.api.taobao.com"));
    EXPECT_EQ(settings.containerUrl(), QStringLiteral("http://127.0.0.1:8080"));
    EXPECT_EQ(settings.value(QStringLiteral("Sms"), QStringLiteral("gateway_url")), QStringLiteral("https://sms.vornix.com"));
    EXPECT_EQ(settings.courierSearchUrl(), QStringLiteral("https://www.kuaidi100.com"));
}
