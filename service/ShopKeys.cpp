/*
 * Holds the loaded shops and keys with the current choice of each, and turns that choice into the
 * request values of the service. load() fills the lists and must come before any selection;
 * selectShop and selectKey change the choice in memory, and save() writes the binding to the
 * database. The authorisation path builds the page address, then takes a session from the texts
 * that come back, stores it and ends in save(). Database steps run through logged(), so an
 * AppError becomes a log line and a false result.
 */
#include "service/ShopKeys.h"

#include "common/AppError.h"
#include "common/InstallSettings.h"
#include "service/AuthReply.h"
#include "service/DownService.h"
#include "common/ServiceLog.h"

#include <functional>

namespace {

// Runs one database step; a failure is a red line, as the service's helpers write it.
bool logged(DownService &service, const std::function<void()> &step)
{
    // Only AppError is caught; any other exception passes on to the caller.
    try {
        step();
        return true;
    } catch (const AppError &error) {
        service.AddLog(error.message(), ServiceLog::Error);
        return false;
    }
}

// The shop name is kept in the settings as well as in the request values. Going through here keeps
// the two in step, and load() searches by the name in the request values.
void setCurrent(DownService &service, const RequestValues &values)
{
    service.settings().shopName = values.shopName;
    service.setRequestValues(values);
}

} // namespace

ShopKeys::ShopKeys(DownService &service)
    : m_service(service)
{
}

QString ShopKeys::nick() const
{
    return m_shop >= 0 ? m_shops.at(m_shop).nick : QString();
}

bool ShopKeys::load()
{
    // Clearing comes before the connection test, so without a connection the lists are empty and
    // nothing is selected, while the request values stay as they were.
    m_shops.clear();
    m_keys.clear();
    m_shop = -1;
    m_key = -1;
    if (!m_service.isConnected())
        return false;

    const InstallSettings install = InstallSettings::current();
    const QSqlDatabase db = m_service.database();
    // A working copy, handed back once at the end. Fields that no shop or key below overwrites
    // keep their former values.
    RequestValues values = m_service.requestValues();

    // If the check itself fails, empty stays false and no first rows are created.
    bool empty = false;
    bool firstStart = false;
    if (logged(m_service, [&] { empty = ShopKeyStore::bothEmpty(db); }) && empty) {
        // createFirst names the shop after the owner, so the name searched for below has to change
        // with it.
        values.shopName = m_service.settings().ownerNick;
        firstStart = true;
        logged(m_service, [&] {
            ShopKeyStore::createFirst(db, values.shopName, install.defaultAppKey(),
                                      install.defaultStoredSecret());
        });
    }

    // The two reads are logged separately: if one fails, its list stays empty and the other is
    // still read.
    logged(m_service, [&] { m_shops = ShopKeyStore::shops(db, ShopKeyStore::Order::Ascending); });
    logged(m_service, [&] { m_keys = ShopKeyStore::keys(db, ShopKeyStore::Order::Ascending); });
    // The default key always signs with the installation's signing secret, whatever tb_key holds.
    const QString defaultKey = install.defaultAppKey();
    const QString signingSecret = install.signingSecret();
    // The replacement is made in memory only; tb_key is not written.
    for (Tkey_info &key : m_keys) {
        if (key.app_key == defaultKey)
            key.app_secret = signingSecret;
    }

    // When several shops carry the current name, the last one wins.
    int keyId = -1;
    for (int i = 0; i < m_shops.size(); ++i) {
        const Tshop_info &shop = m_shops.at(i);
        if (shop.shop_name != values.shopName)
            continue;
        m_shop = i;
        values.nick = shop.nick;
        values.session = shop.top_session;
        keyId = shop.key_id;
    }
    // A keyId of -1, meaning no shop was found, skips the search. If the shop's key_id matches no
    // key, m_key stays -1.
    for (int i = 0; keyId >= 0 && i < m_keys.size(); ++i) {
        const Tkey_info &key = m_keys.at(i);
        if (key.key_id != keyId)
            continue;
        m_key = i;
        values.appKey = key.app_key;
        values.appSecret = key.app_secret;
    }
    setCurrent(m_service, values);
    return firstStart;
}

// Changes memory and request values only; the database is untouched until save(). An index outside
// the list is ignored and the old choice stays.
void ShopKeys::selectShop(int index)
{
    if (index < 0 || index >= m_shops.size())
        return;
    m_shop = index;
    const Tshop_info &shop = m_shops.at(index);
    // Reset first, so that a shop whose key is not in the list does not keep the key of the shop
    // chosen before.
    m_key = -1;
    for (int i = 0; i < m_keys.size(); ++i) {
        if (m_keys.at(i).key_id == shop.key_id)
            m_key = i;
    }
    RequestValues values = m_service.requestValues();
    values.shopName = shop.shop_name;
    values.nick = shop.nick;
    values.session = shop.top_session;
    // Without a key both values are emptied, so requests do not combine this shop with another
    // shop's key.
    values.appKey = m_key >= 0 ? m_keys.at(m_key).app_key : QString();
    values.appSecret = m_key >= 0 ? m_keys.at(m_key).app_secret : QString();
    setCurrent(m_service, values);
}

// The shop's own key_id keeps its old value here; save() makes the binding lasting.
void ShopKeys::selectKey(int index)
{
    if (index < 0 || index >= m_keys.size())
        return;
    m_key = index;
    applyKey(index);
}

// Does no range check: the index must already be valid, as selectKey makes sure.
void ShopKeys::applyKey(int index)
{
    RequestValues values = m_service.requestValues();
    values.appKey = m_keys.at(index).app_key;
    values.appSecret = m_keys.at(index).app_secret;
    setCurrent(m_service, values);
}

bool ShopKeys::save()
{
    if (m_shop < 0 || m_key < 0 || m_shops.isEmpty() || m_keys.isEmpty())
        return false;
    // A reference into m_shops, so the change of key_id below reaches the list itself.
    Tshop_info &shop = m_shops[m_shop];
    const Tkey_info &key = m_keys.at(m_key);
    const auto bind = [&] { ShopKeyStore::setShopKey(m_service.database(), shop.shop_id, key.key_id); };
    // The held shop changes only after the update has succeeded, so memory does not run ahead of
    // the table.
    if (!m_service.isConnected() || !logged(m_service, bind))
        return false;

    shop.key_id = key.key_id;
    RequestValues values = m_service.requestValues();
    values.shopName = shop.shop_name;
    values.nick = shop.nick;
    values.appKey = key.app_key;
    values.appSecret = key.app_secret;
    values.session = shop.top_session;
    setCurrent(m_service, values);
    // The binding is stored by now, so a failure to write the configuration is logged but the
    // result is still true.
    logged(m_service, [&] {
        m_service.WriteConfigString(QStringLiteral("SHOP"), QStringLiteral("shop_name"), values.shopName);
    });
    return true;
}

QUrl ShopKeys::authorisationUrl(AuthKind kind, const QString &appKeyText)
{
    // Blanks and trailing slashes are removed so that exactly one slash stands before "container";
    // a base ending in "//" loses both.
    QString base = InstallSettings::current().containerUrl().trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QString address = base + QStringLiteral("/container?");
    if (kind == AuthKind::Short)
        address += QStringLiteral("scope=item,usergrade&");
    // Percent-encoding keeps the text inside its own parameter: "a&b" is sent as "a%26b".
    address +=
        QStringLiteral("appkey=") + QString::fromLatin1(QUrl::toPercentEncoding(appKeyText.trimmed()));
    return QUrl(address);
}

ShopKeys::AuthResult ShopKeys::applyAuthorisation(const AuthPageTexts &texts)
{
    // The page text is tried first, and the first text with a session decides. If its account does
    // not match, the second text is not tried.
    const std::pair<QString, QString> sources[] = {{texts.pageText, QStringLiteral("CS")},
                                                   {texts.statusText, QStringLiteral("WEB")}};
    for (const auto &[text, tag] : sources) {
        const QString source = AuthReply::stripBlanks(text);
        if (!AuthReply::session(source).isEmpty())
            return applyFrom(source, tag);
    }
    m_service.AddLog(QStringLiteral("TOP平台授权失败!"), ServiceLog::Error);
    return AuthResult::NoSession;
}

// Checks the account, stores the session, then updates memory, so a refusal or failed write leaves
// the held session as it was.
ShopKeys::AuthResult ShopKeys::applyFrom(const QString &source, const QString &tag)
{
    const QString session = AuthReply::session(source);
    // Only the account the shop belongs to may hand over its session; a session of another
    // account (or of an account whose nick merely contains the shop's) would act on the wrong shop.
    if (m_shop < 0 || !AuthReply::grantedBy(AuthReply::parameters(source), nick())) {
        m_service.AddLog(QStringLiteral("店主呢称与授权帐户不同,授权失败!!"), ServiceLog::Error);
        return AuthResult::NickMismatch;
    }
    Tshop_info &shop = m_shops[m_shop];
    const auto store = [&] { ShopKeyStore::setSession(m_service.database(), shop.shop_id, session); };
    if (!m_service.isConnected() || !logged(m_service, store))
        return AuthResult::NotStored;
    // This must come before save(), which copies top_session into the request values.
    shop.top_session = session;
    m_service.AddLog(QStringLiteral("TOP平台授权成功[%1]!").arg(tag), ServiceLog::Milestone);
    // Stored speaks of the session alone; the result of save() does not change it.
    save();
    return AuthResult::Stored;
}
