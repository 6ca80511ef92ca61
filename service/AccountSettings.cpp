/*
 * Loads the shops and application keys, hands them out as grid rows and writes the edited rows
 * back. load must come first, since the loaded secrets are what save falls back on for rows that
 * still carry the mask.
 */
#include "service/AccountSettings.h"

#include "db/DbTransaction.h"

void AccountSettings::load(const QSqlDatabase &db)
{
    m_shops = ShopKeyStore::shops(db, ShopKeyStore::Order::Descending);
    m_keys = ShopKeyStore::keys(db, ShopKeyStore::Order::Descending);
}

QList<NameValue> AccountSettings::shopRows() const
{
    QList<NameValue> rows;
    for (const Tshop_info &shop : m_shops)
        rows.append({shop.shop_name, shop.nick});
    return rows;
}

QList<NameValue> AccountSettings::keyRows() const
{
    QList<NameValue> rows;
    for (const Tkey_info &key : m_keys)
        rows.append({key.app_key, mask});
    return rows;
}

QString AccountSettings::FindKeySecret(const QString &appKey) const
{
    QString secret;
    for (const Tkey_info &key : m_keys) {
        if (key.app_key == appKey)
            secret = key.app_secret;
    }
    return secret;
}

QList<NameValue> AccountSettings::resolvedKeys(const QList<NameValue> &keyRows, const QString &defaultKey,
                                               const QString &defaultStoredSecret) const
{
    QList<NameValue> rows;
    for (const NameValue &row : keyRows) {
        const QString key = row.name.trimmed();
        QString secret = key == defaultKey ? defaultStoredSecret : row.value;
        // Tested after the default key's case, so a masked default secret is looked up as well; a
        // masked row whose key was not loaded ends up with empty text.
        if (secret.contains(QLatin1Char('*')))
            secret = FindKeySecret(key);
        rows.append({key, secret});
    }
    return rows;
}

void AccountSettings::save(const QSqlDatabase &db, const QList<NameValue> &shopRows,
                           const QList<NameValue> &keyRows, const QString &defaultKey,
                           const QString &defaultStoredSecret) const
{
    // Masks are resolved before the transaction opens, so it spans just the two writes; if either
    // throws, commit is not reached.
    const QList<NameValue> keys = resolvedKeys(keyRows, defaultKey, defaultStoredSecret);
    DbTransaction transaction(db);
    ShopKeyStore::saveShops(db, shopRows);
    ShopKeyStore::saveKeys(db, keys);
    transaction.commit();
}
