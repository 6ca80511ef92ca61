#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// One shop (tb_shop row) as the service keeps it in memory.
struct Tshop_info
{
    int shop_id = 0;
    QString shop_name;
    QString nick;
    int key_id = 0;
    QString top_session;
};

// One application key (tb_key row) as the service keeps it in memory.
struct Tkey_info
{
    int key_id = 0;
    QString app_key;
    QString app_secret;
};

// A row of the account dialog's grids: shop name and nick, or application key and secret.
struct NameValue
{
    QString name;
    QString value;

    bool operator==(const NameValue &) const = default;
};

// Every statement on tb_shop and tb_key. All values are bound; every failure throws AppError.
// The writers that run several statements open a DbTransaction, so they are all-or-nothing and
// join a transaction the caller already holds.
class ShopKeyStore
{
public:
    enum class Order { Ascending, Descending };

    static bool bothEmpty(const QSqlDatabase &db);
    // The first shop (id 1) named after the owner and bound to the first key (id 1).
    static void createFirst(const QSqlDatabase &db, const QString &ownerNick, const QString &appKey,
                            const QString &storedSecret);

    static QList<Tshop_info> shops(const QSqlDatabase &db, Order order);
    static QList<Tkey_info> keys(const QSqlDatabase &db, Order order);

    static void setShopKey(const QSqlDatabase &db, int shopId, int keyId);
    static void setSession(const QSqlDatabase &db, int shopId, const QString &session);

    // The account dialog's shops: rows matched by trimmed name update the nick, new names are
    // added with the next id, and every shop whose name is not among the rows, or is empty, is
    // deleted.
    static void saveShops(const QSqlDatabase &db, const QList<NameValue> &rows);
    // The same for application keys and their secrets (already resolved by the caller).
    static void saveKeys(const QSqlDatabase &db, const QList<NameValue> &rows);
};
