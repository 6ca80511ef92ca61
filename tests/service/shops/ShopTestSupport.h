/*
 * Gives database tests a DownService that runs on a prepared program directory. SetUp brings up
 * the database and writes Install.ini; a test then adds its tb_shop and tb_key rows and calls
 * startService, which writes Config.ini before it builds and connects the service. Rows are
 * written and read back through the test's own db() handle, so a result is checked in the tables
 * and not in the service's memory. The operators at the end let gtest compare and print those
 * rows.
 */
#pragma once

#include "tests/service/ServiceTestSupport.h"

#include "TestDatabase.h"
#include "common/IniFile.h"
#include "common/InstallSettings.h"
#include "db/SqlStatement.h"
#include "service/DownService.h"
#include "service/ShopKeyStore.h"

#include <QSqlQuery>

#include <memory>

// Install.ini values unlike the built-in defaults, so a test sees where a value came from.
namespace TestInstall {
inline const QString appKey = QStringLiteral("31415926");
inline const QString storedSecret = QStringLiteral("0123456789abcdef0123456789abcdef");
inline const QString signingSecret = QStringLiteral("fedcba9876543210fedcba9876543210");
} // namespace TestInstall

// May be called again on the same directory: AuthPageTest does so once its server is started, to
// add that server's address to what SetUp wrote.
inline void writeTestInstall(const ProgramDir &dir, const QString &containerUrl = {})
{
    IniFile ini(dir.file(QStringLiteral("Install.ini")));
    ini.writeString(QStringLiteral("Platform"), QStringLiteral("default_app_key"), TestInstall::appKey);
    ini.writeString(QStringLiteral("Platform"), QStringLiteral("default_stored_secret"),
                    TestInstall::storedSecret);
    ini.writeString(QStringLiteral("Platform"), QStringLiteral("signing_secret"),
                    TestInstall::signingSecret);
    if (!containerUrl.isEmpty())
        ini.writeString(QStringLiteral("Platform"), QStringLiteral("container_url"), containerUrl);
}


// A connected service on the test database, its program directory holding Install.ini (test values)
// and Config.ini ([DB] plus the given [SHOP] lines).
class ServiceDbTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        writeTestInstall(dir);
    }
    void TearDown() override
    {
        // The service uses the test database, so it goes before the base class takes that down.
        service.reset();
        DatabaseTest::TearDown();
    }

    // Starts the service with [SHOP] shop_name and NICK and connects it.
    void startService(const QString &shopName, const QString &ownerNick)
    {
        // Without this the assignment below would build the new service while the old one still
        // exists.
        service.reset();
        // arg() applies to the [SHOP] literal alone, so a percent sign in the [DB] text is left as
        // it is.
        dir.writeConfig(dbSection(database().config()) + QStringLiteral("[SHOP]\nshop_name=%1\nNICK=%2\n")
                                                             .arg(shopName, ownerNick));
        service = std::make_unique<DownService>();
        // A failed ASSERT leaves only this function; a caller with more steps after it would carry
        // on.
        ASSERT_TRUE(service->ConnectDatabase()) << redLines(service->log()).join(u'|').toStdString();
        // Drops the lines logged while connecting, so that tests can count exactly those they
        // cause.
        service->log()->clear();
    }

    void exec(const QString &sql, const QVariantMap &params = {}) const { Sql::exec(db(), sql, params); }

    void addShop(int id, const QString &name, const QString &nick, const QVariant &keyId,
                 const QString &session = {}) const
    {
        exec(QStringLiteral("insert into tb_shop(shop_id,shop_name,nick,key_id,top_session) "
                            "values(:id,:name,:nick,:key,:session)"),
             {{QStringLiteral("id"), id},
              {QStringLiteral("name"), name},
              {QStringLiteral("nick"), nick},
              {QStringLiteral("key"), keyId},
              {QStringLiteral("session"), session}});
    }
    void addKey(int id, const QString &appKey, const QString &secret) const
    {
        exec(QStringLiteral("insert into tb_key(key_id,app_key,app_secret) values(:id,:key,:secret)"),
             {{QStringLiteral("id"), id},
              {QStringLiteral("key"), appKey},
              {QStringLiteral("secret"), secret}});
    }

    // The tests compare whole lists, so the order matters: ascending fits expected rows written as
    // ids 1, 2, 3.
    QList<Tshop_info> shopRows() const { return ShopKeyStore::shops(db(), ShopKeyStore::Order::Ascending); }
    QList<Tkey_info> keyRows() const { return ShopKeyStore::keys(db(), ShopKeyStore::Order::Ascending); }

    QStringList red() const { return redLines(service->log()); }
    QStringList blue() const { return linesOfColor(service->log(), QColor(Qt::blue)); }
    QString configShopName() const
    {
        return IniFile(AppPaths::configIni())
            .readString(QStringLiteral("SHOP"), QStringLiteral("shop_name"));
    }

    // Declared before the service, so the directory outlives it even when members are destroyed
    // without TearDown.
    ProgramDir dir;
    std::unique_ptr<DownService> service;
};

inline std::ostream &operator<<(std::ostream &os, const Tshop_info &s)
{
    return os << '{' << s.shop_id << ',' << s.shop_name.toStdString() << ',' << s.nick.toStdString() << ','
              << s.key_id << ',' << s.top_session.toStdString() << '}';
}

// QList's comparison calls this for each pair of rows. A null and an empty QString count as equal,
// so a shop without a session matches QString().
inline bool operator==(const Tshop_info &a, const Tshop_info &b)
{
    return a.shop_id == b.shop_id && a.shop_name == b.shop_name && a.nick == b.nick && a.key_id == b.key_id
        && a.top_session == b.top_session;
}

inline std::ostream &operator<<(std::ostream &os, const Tkey_info &k)
{
    return os << '{' << k.key_id << ',' << k.app_key.toStdString() << ',' << k.app_secret.toStdString()
              << '}';
}

inline bool operator==(const Tkey_info &a, const Tkey_info &b)
{
    return a.key_id == b.key_id && a.app_key == b.app_key && a.app_secret == b.app_secret;
}
