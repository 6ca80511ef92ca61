/*
 * Tests ShopKeys against a real database: it loads the shop and key tables, copies the chosen shop
 * and key into the service's request values, saves the choice, and stores a session from an
 * authorisation reply. The tests fill the tables first, then start the service with a configured
 * shop name, and load only after that. Results are checked in four places that must agree: the
 * table rows, the lists in memory, the request values and config.ini. The database suites run on
 * each backend, and a plain test at the end checks the authorisation address.
 */
#include "AuthTexts.h"
#include "ShopTestSupport.h"

#include "service/ShopKeys.h"

namespace {

class ShopKeysTest : public ServiceDbTest
{
protected:
    // Created on first use because it needs *service, so a test must call startService before its
    // first call of keys().
    ShopKeys &keys()
    {
        if (!m_keys)
            m_keys = std::make_unique<ShopKeys>(*service);
        return *m_keys;
    }
    const RequestValues &request() const { return service->requestValues(); }
    void TearDown() override
    {
        // The object was built on *service, so it has to go before the base class tears down. Left
        // to the destructor, it would outlive that step.
        m_keys.reset();
        ServiceDbTest::TearDown();
    }

    // Two shops of the same account on different keys and one of another account; the config
    // names the second.
    void startWithShops()
    {
        // The default key is stored with a secret that differs from the signing secret, so a test
        // can tell which of the two ends up in a request.
        addKey(1, TestInstall::appKey, QStringLiteral("stored-in-table"));
        addKey(2, QStringLiteral("22223333"), QStringLiteral("secret-two"));
        addShop(1, QStringLiteral("甲店"), QStringLiteral("alice"), 2, QStringLiteral("S-A"));
        addShop(2, QStringLiteral("乙店"), QStringLiteral("bob"), 1, QStringLiteral("S-B"));
        addShop(3, QStringLiteral("甲店二"), QStringLiteral("alice"), 1, QStringLiteral("S-A2"));
        startService(QStringLiteral("乙店"), QStringLiteral("owner"));
        // Drops an object that may still be bound to the service from before this start; the next
        // call of keys() builds a new one.
        m_keys.reset();
        // load returns true only when it created the first rows, so false is right for filled
        // tables. A failing ASSERT leaves this helper but not the test that called it.
        ASSERT_FALSE(keys().load());
    }

private:
    std::unique_ptr<ShopKeys> m_keys;
};

struct FirstStartCase
{
    const char *name;
    QString nick;
};

class ShopKeysFirstStart : public ShopKeysTest
{
};

// The test parameter is already taken by the backend, so the two nicks are run in a loop, and each
// pass empties both tables to be a first start again.
TEST_P(ShopKeysFirstStart, EmptyTablesGetTheOwnersShopOnTheDefaultKey)
{
    for (const FirstStartCase &c :
         {FirstStartCase{"Nick", QStringLiteral("旗舰店主")}, FirstStartCase{"NoNick", {}}}) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from tb_shop"));
        exec(QStringLiteral("delete from tb_key"));
        // The configured shop name is meant to have no effect here: the new shop takes the owner's
        // nick as both its name and its nick, even when that nick is empty.
        startService(QStringLiteral("something else"), c.nick);
        // A local object for each pass, since the service has just been started again.
        ShopKeys shopKeys(*service);

        EXPECT_TRUE(shopKeys.load());
        EXPECT_EQ(shopRows(), (QList<Tshop_info>{{1, c.nick, c.nick, 1, QString()}}));
        EXPECT_EQ(keyRows(), (QList<Tkey_info>{{1, TestInstall::appKey, TestInstall::storedSecret}}));
        EXPECT_EQ(shopKeys.shopIndex(), 0);
        EXPECT_EQ(shopKeys.keyIndex(), 0);
        EXPECT_EQ(request().shopName, c.nick);
        EXPECT_EQ(request().nick, c.nick);
        EXPECT_EQ(request().appKey, TestInstall::appKey);
        // The default key signs with the signing secret, not the one stored with it.
        EXPECT_EQ(request().appSecret, TestInstall::signingSecret);
        EXPECT_TRUE(red().isEmpty()) << red().join(u'|').toStdString();

        // Loading again finds the rows: nothing new is made.
        EXPECT_FALSE(shopKeys.load());
        EXPECT_EQ(shopRows().size(), 1);
        EXPECT_EQ(keyRows().size(), 1);
    }
}

// A single key row is enough to stop the default rows from being made. The shop table stays empty,
// so no shop can be selected and the index is -1.
TEST_P(ShopKeysFirstStart, OneTableWithRowsIsNotAFirstStart)
{
    addKey(5, QStringLiteral("55556666"), QStringLiteral("s5"));
    startService(QStringLiteral("x"), QStringLiteral("owner"));
    EXPECT_FALSE(keys().load());
    EXPECT_TRUE(shopRows().isEmpty());
    EXPECT_EQ(keyRows().size(), 1);
    EXPECT_EQ(keys().shopIndex(), -1);
}

ZU_INSTANTIATE_BACKENDS(ShopKeysFirstStart);

class ShopKeysSelection : public ShopKeysTest
{
};

TEST_P(ShopKeysSelection, LoadSelectsTheConfiguredShopWithItsKeyAndSession)
{
    startWithShops();
    ASSERT_EQ(keys().shops().size(), 3);
    ASSERT_EQ(keys().keys().size(), 2);
    // Indexes are positions in the loaded lists, counted from 0, while key_id holds the id from
    // the table. The configured shop has id 2 and sits at index 1; its key_id 1 leads to the key
    // at index 0.
    EXPECT_EQ(keys().shopIndex(), 1);
    EXPECT_EQ(keys().keyIndex(), 0);
    EXPECT_EQ(keys().nick(), QStringLiteral("bob"));
    EXPECT_EQ(request().shopName, QStringLiteral("乙店"));
    EXPECT_EQ(request().nick, QStringLiteral("bob"));
    EXPECT_EQ(request().session, QStringLiteral("S-B"));
    EXPECT_EQ(request().appKey, TestInstall::appKey);
    EXPECT_EQ(request().appSecret, TestInstall::signingSecret);
    // In memory the default key's secret is the signing secret; the other keeps its own.
    EXPECT_EQ(keys().keys().at(0).app_secret, TestInstall::signingSecret);
    EXPECT_EQ(keys().keys().at(1).app_secret, QStringLiteral("secret-two"));
}

TEST_P(ShopKeysSelection, SelectionSetsTheRequestValues)
{
    startWithShops();
    struct Step
    {
        const char *name;
        // With -1 the shop of the step before stays selected.
        int shop;
        int key; // -1: the shop's own key
        RequestValues expected;
    };
    // The steps build on each other, so their order matters: the second changes only the key and
    // must keep the name, nick and session that the first one set.
    const Step steps[] = {
        {"ShopOnSecondKey", 0, -1,
         {QStringLiteral("甲店"), QStringLiteral("alice"), QStringLiteral("S-A"), QStringLiteral("22223333"),
          QStringLiteral("secret-two")}},
        {"ThenDefaultKeyChosen", -1, 0,
         {QStringLiteral("甲店"), QStringLiteral("alice"), QStringLiteral("S-A"), TestInstall::appKey,
          TestInstall::signingSecret}},
        {"ShopOnDefaultKey", 2, -1,
         {QStringLiteral("甲店二"), QStringLiteral("alice"), QStringLiteral("S-A2"), TestInstall::appKey,
          TestInstall::signingSecret}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.shop >= 0)
            keys().selectShop(step.shop);
        if (step.key >= 0)
            keys().selectKey(step.key);
        EXPECT_EQ(request().shopName, step.expected.shopName);
        EXPECT_EQ(request().nick, step.expected.nick);
        EXPECT_EQ(request().session, step.expected.session);
        EXPECT_EQ(request().appKey, step.expected.appKey);
        EXPECT_EQ(request().appSecret, step.expected.appSecret);
    }
    // Choosing writes nothing.
    EXPECT_EQ(configShopName(), QStringLiteral("乙店"));
    // The second step chose another key for this shop, yet its row still holds key 2, because only
    // save writes the binding.
    EXPECT_EQ(shopRows().at(0).key_id, 2);
}

TEST_P(ShopKeysSelection, ShopWhoseKeyIsMissingClearsKeyAndSecret)
{
    addKey(1, TestInstall::appKey, QStringLiteral("x"));
    addShop(1, QStringLiteral("甲店"), QStringLiteral("alice"), 1);
    // Two ways to have no key: this shop names key 9, which is not in the table, and the next one
    // has no key id at all.
    addShop(2, QStringLiteral("孤店"), QStringLiteral("carol"), 9, QStringLiteral("S-C"));
    addShop(3, QStringLiteral("新店"), QStringLiteral("dave"), QVariant());
    startService(QStringLiteral("甲店"), QStringLiteral("owner"));
    keys().load();
    ASSERT_EQ(request().appKey, TestInstall::appKey);
    for (int shop : {1, 2}) {
        SCOPED_TRACE(shop);
        // Going back to the shop with a key fills in the key and secret again, so each pass shows
        // that they are really cleared and not just left empty by the pass before.
        keys().selectShop(0);
        keys().selectShop(shop);
        EXPECT_EQ(keys().keyIndex(), -1);
        EXPECT_EQ(request().appKey, QString());
        EXPECT_EQ(request().appSecret, QString());
        EXPECT_EQ(request().nick, keys().shops().at(shop).nick);
    }
    // Saving needs a key.
    EXPECT_FALSE(keys().save());
    EXPECT_EQ(configShopName(), QStringLiteral("甲店"));
}

TEST_P(ShopKeysSelection, ConfiguredNameOfNoShopKeepsTheRequestValues)
{
    addKey(1, TestInstall::appKey, QStringLiteral("x"));
    addShop(1, QStringLiteral("甲店"), QStringLiteral("alice"), 1, QStringLiteral("S-A"));
    startService(QStringLiteral("gone"), QStringLiteral("owner"));
    // Recognisable values, set after the service has started, so that anything load overwrites
    // shows up. The order is shop name, nick, session, key, secret.
    service->setRequestValues({QStringLiteral("gone"), QStringLiteral("n"), QStringLiteral("s"),
                               QStringLiteral("k"), QStringLiteral("c")});
    keys().load();
    EXPECT_EQ(keys().shopIndex(), -1);
    EXPECT_EQ(keys().keyIndex(), -1);
    EXPECT_EQ(request().nick, QStringLiteral("n"));
    EXPECT_EQ(request().appKey, QStringLiteral("k"));
}

TEST_P(ShopKeysSelection, SaveBindsTheKeyAndRemembersTheShop)
{
    startWithShops();
    // An entry that has nothing to do with shops; it must still be there after save has written to
    // the same file.
    IniFile(AppPaths::configIni()).writeInteger(QStringLiteral("AUTO"), QStringLiteral("interval"), 60000);
    keys().selectShop(0);
    keys().selectKey(0);
    ASSERT_TRUE(keys().save());

    // Only this row changes, from key 2 to key 1. The other two shops were on key 1 from the
    // beginning.
    EXPECT_EQ(shopRows().at(0).key_id, 1);
    EXPECT_EQ(shopRows().at(1).key_id, 1);
    EXPECT_EQ(shopRows().at(2).key_id, 1);
    EXPECT_EQ(keys().shops().at(0).key_id, 1);
    EXPECT_EQ(configShopName(), QStringLiteral("甲店"));
    const IniFile ini(AppPaths::configIni());
    EXPECT_EQ(ini.readString(QStringLiteral("SHOP"), QStringLiteral("NICK")), QStringLiteral("owner"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("AUTO"), QStringLiteral("interval"), 0), 60000);
    // The name is expected in the running service as well as in the file, so the saved shop counts
    // without a restart.
    EXPECT_EQ(service->settings().shopName, QStringLiteral("甲店"));
    EXPECT_EQ(request().shopName, QStringLiteral("甲店"));
    EXPECT_EQ(request().session, QStringLiteral("S-A"));
    EXPECT_EQ(request().appSecret, TestInstall::signingSecret);

    // The next start selects the saved shop on its saved key.
    startService(configShopName(), QStringLiteral("owner"));
    ShopKeys again(*service);
    again.load();
    EXPECT_EQ(again.shopIndex(), 0);
    EXPECT_EQ(again.keyIndex(), 0);
}

TEST_P(ShopKeysSelection, FailedUpdateChangesNothingAndSaysWhy)
{
    startWithShops();
    keys().selectShop(0);
    keys().selectKey(0);
    // The table goes only after shop and key are selected, so the update inside save is the first
    // step that can fail. The name in config.ini and the key_id in memory must then keep their old
    // values.
    exec(QStringLiteral("drop table tb_shop"));
    EXPECT_FALSE(keys().save());
    EXPECT_EQ(red().size(), 1);
    EXPECT_EQ(configShopName(), QStringLiteral("乙店"));
    EXPECT_EQ(keys().shops().at(0).key_id, 2);
}

ZU_INSTANTIATE_BACKENDS(ShopKeysSelection);

struct AuthCase
{
    const char *name;
    QString pageText;
    QString statusText;
    ShopKeys::AuthResult result;
    QString blueLine; // empty: none
    QString redLine;  // empty: none
};

// The marker in brackets tells where the session was found: CS for the page text, WEB for the
// address in the status text.
const QString okLine = QStringLiteral("TOP平台授权成功[CS]!");
const QString webLine = QStringLiteral("TOP平台授权成功[WEB]!");
const QString mismatch = QStringLiteral("店主呢称与授权帐户不同,授权失败!!");
const QString failed = QStringLiteral("TOP平台授权失败!");
// Contains the word SESSION so that the log can be searched for it. It must stay above authCases,
// because globals of one file are initialised from top to bottom and page and address read it
// while that table is built.
const QString session = QStringLiteral("6102a7f1e0c9d8b7a6SESSION");

QString page(const QString &nick)
{
    return AuthTexts::pageText(session, AuthTexts::parametersFor(nick));
}

// Builds a status text: the address, an ampersand and a title. That ampersand also closes the last
// pair of the address.
QString address(const QString &nick)
{
    return AuthTexts::callbackUrl(QStringLiteral("http://container.test"), session,
                                  AuthTexts::parametersFor(nick))
           + QStringLiteral("&淘宝授权");
}

using R = ShopKeys::AuthResult;

// The selected shop belongs to alice, and the near misses alice2 and ali show that neither a
// longer nor a shorter nick is accepted. A session without parameters counts as a mismatch,
// because there is no nick to compare; NoSession is kept for replies with no session in either
// text.
const AuthCase authCases[] = {
    {"PageTextOfTheShopsAccount", page(QStringLiteral("alice")), {}, R::Stored, okLine, {}},
    {"PageTextWrappedOverLines",
     QStringLiteral("授权成功\n") + page(QStringLiteral("alice")).replace(u'&', QStringLiteral(" \n&")),
     {},
     R::Stored,
     okLine,
     {}},
    {"AddressOfTheShopsAccount",
     QStringLiteral("授权成功"),
     address(QStringLiteral("alice")),
     R::Stored,
     webLine,
     {}},
    {"AnotherAccount", page(QStringLiteral("bob")), {}, R::NickMismatch, {}, mismatch},
    {"AccountExtendingTheNick", page(QStringLiteral("alice2")), {}, R::NickMismatch, {}, mismatch},
    {"AccountInTheNick", page(QStringLiteral("ali")), {}, R::NickMismatch, {}, mismatch},
    {"AnotherAccountInTheAddress", {}, address(QStringLiteral("bob")), R::NickMismatch, {}, mismatch},
    {"SessionWithoutParameters", AuthTexts::pageText(session, {}), {}, R::NickMismatch, {}, mismatch},
    // The page's session decides; the address is read only when the page has none.
    {"PageRefusedAddressNotTried",
     page(QStringLiteral("bob")),
     address(QStringLiteral("alice")),
     R::NickMismatch,
     {},
     mismatch},
    {"NoSessionAnywhere",
     QStringLiteral("登录失败"),
     QStringLiteral("http://container.test/login&登录"),
     R::NoSession,
     {},
     failed},
};

// The suite runs on both backends for every case: the database is part of the outcome.
class ShopKeysAuth : public ShopKeysTest
{
};

TEST_P(ShopKeysAuth, SessionIsStoredOnlyForTheShopOfTheExactAccount)
{
    for (const AuthCase &c : authCases) {
        SCOPED_TRACE(c.name);
        // startWithShops inserts the same ids in each pass, so the rows of the previous case have
        // to be removed first.
        exec(QStringLiteral("delete from tb_shop"));
        exec(QStringLiteral("delete from tb_key"));
        startWithShops();
        ShopKeys shopKeys(*service);
        shopKeys.load();
        shopKeys.selectShop(0); // 甲店, alice, on key 2
        // The whole table is compared with this copy afterwards, so a change to any other shop or
        // column fails the case too.
        const QList<Tshop_info> before = shopRows();

        EXPECT_EQ(shopKeys.applyAuthorisation({c.pageText, c.statusText}), c.result);

        QList<Tshop_info> expected = before;
        if (c.result == R::Stored) {
            // That shop only: the other shop of the same account is bound to another key.
            expected[0].top_session = session;
            EXPECT_EQ(shopKeys.shops().at(0).top_session, session);
            EXPECT_EQ(request().session, session);
            EXPECT_EQ(request().appKey, QStringLiteral("22223333"));
            // A stored session also makes the shop the configured one: the name moves from the
            // shop the service started with to the one selected here. A refused reply leaves the
            // name as it was.
            EXPECT_EQ(configShopName(), QStringLiteral("甲店"));
        } else {
            EXPECT_EQ(request().session, QStringLiteral("S-A"));
            EXPECT_EQ(configShopName(), QStringLiteral("乙店"));
        }
        EXPECT_EQ(shopRows(), expected);
        EXPECT_EQ(blue(), c.blueLine.isEmpty() ? QStringList() : QStringList{c.blueLine});
        EXPECT_EQ(red(), c.redLine.isEmpty() ? QStringList() : QStringList{c.redLine});
        // The session must not appear in any log line, whatever the outcome of the case.
        for (const QString &line : service->log()->lines())
            EXPECT_FALSE(line.contains(QStringLiteral("SESSION"))) << line.toStdString();
    }
}

TEST_P(ShopKeysAuth, ShopWithoutNickIsNeverAuthorised)
{
    addKey(1, TestInstall::appKey, QStringLiteral("x"));
    addShop(1, QString(), QString(), 1);
    // The empty configured name matches the shop with the empty name, so a shop really is selected
    // and the refusals below come from its missing nick.
    startService(QString(), QString());
    keys().load();
    ASSERT_EQ(keys().shopIndex(), 0);
    for (const QString &nick : {QString(), QStringLiteral("anyone")}) {
        // Cleared so that red() holds only the line of this pass.
        service->log()->clear();
        EXPECT_EQ(keys().applyAuthorisation({page(nick), {}}), R::NickMismatch);
        EXPECT_EQ(red(), QStringList{mismatch});
    }
    EXPECT_EQ(shopRows().at(0).top_session, QString());
}

// The shop's name differs from its nick, so a match can only come from the nick. The second pass
// brings a session that is already stored and must still report Stored.
TEST_P(ShopKeysAuth, ChineseNickMatchesInUtf8AndGbk)
{
    addKey(1, TestInstall::appKey, QStringLiteral("x"));
    addShop(1, QStringLiteral("店"), QStringLiteral("测试店"), 1);
    startService(QStringLiteral("店"), QString());
    keys().load();
    for (bool gbk : {false, true}) {
        SCOPED_TRACE(gbk);
        const QString text =
            AuthTexts::pageText(session, AuthTexts::parametersFor(QStringLiteral("测试店"), gbk));
        EXPECT_EQ(keys().applyAuthorisation({text, {}}), R::Stored);
    }
    EXPECT_EQ(shopRows().at(0).top_session, session);
}

ZU_INSTANTIATE_BACKENDS(ShopKeysAuth);

TEST(ShopKeysAddress, ContainerPageOfTheInstallationWithTheKey)
{
    ProgramDir dir;
    // The configured address ends with a slash, and the result must have just one before
    // container. The blanks around the key are dropped.
    writeTestInstall(dir, QStringLiteral("https://auth.example.test/"));
    EXPECT_EQ(
        ShopKeys::authorisationUrl(ShopKeys::AuthKind::Normal, QStringLiteral(" 12345678 ")).toString(),
        QStringLiteral("https://auth.example.test/container?appkey=12345678"));
    // Compared as whole text, so the order counts: scope stands before appkey, and its comma stays
    // unescaped.
    EXPECT_EQ(ShopKeys::authorisationUrl(ShopKeys::AuthKind::Short, QStringLiteral("12345678")).toString(),
              QStringLiteral("https://auth.example.test/container?scope=item,usergrade&appkey=12345678"));
    // A key text cannot add parameters of its own.
    EXPECT_EQ(ShopKeys::authorisationUrl(ShopKeys::AuthKind::Normal, QStringLiteral("1&scope=x")).query(),
              QStringLiteral("appkey=1%26scope%3Dx"));
}

} // namespace
