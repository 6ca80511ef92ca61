/*
 * Turns the service's reads and writes of shops and application keys into SQL on tb_shop and
 * tb_key. Reads go through a query sorted by id and a loop that copies rows into the in-memory
 * structs. The two grid saves share one routine, saveNamed, which gets the table and column names
 * in a NamedTable and brings the table in line with the given rows. No state is kept between
 * calls: the caller passes the connection in and holds the lists that come back.
 */
#include "service/ShopKeyStore.h"

#include "db/DbTransaction.h"
#include "db/SqlStatement.h"

#include <QSet>
#include <QSqlQuery>

namespace {

// The column name goes into the SQL text itself, so pass a fixed name and no user input. The
// leading space lets the clause follow a table name directly: shop_id with Descending gives "
// order by shop_id desc".
QString orderBy(const QString &column, ShopKeyStore::Order order)
{
    return QStringLiteral(" order by ") + column
        + (order == ShopKeyStore::Order::Descending ? QStringLiteral(" desc") : QString());
}

QString text(const QSqlQuery &query, const char *column)
{
    // Columns are fetched by name, so the order of a select list may change but the names must
    // stay.
    return Sql::value(query, QLatin1String(column)).toString();
}

int number(const QSqlQuery &query, const char *column)
{
    // toInt is called without its ok flag, so a value that is no number is read as 0.
    return Sql::value(query, QLatin1String(column)).toInt();
}

// The table's rows are matched by one text column (shop_name or app_key); the other columns are
// given per table.
struct NamedTable
{
    // Identifiers cannot be bound as parameters, so these four names are joined into the
    // statements and must be fixed strings.
    QString table;
    QString idColumn;
    QString nameColumn;
    QString valueColumn;
};

// Updates or inserts the given rows first, then deletes the names that are not among them, then
// the nameless rows. With A and B in the table and A and C given, A is updated, C gets the next id
// and B is deleted.
void saveNamed(const QSqlDatabase &db, const NamedTable &t, const QList<NameValue> &rows)
{
    DbTransaction transaction(db);
    // The lookup, the update and the delete share this condition, so they agree on which rows a
    // name means.
    const QString where = QStringLiteral(" where ") + t.nameColumn + QStringLiteral("=:name");
    SqlStatement exists(db, QStringLiteral("select 1 from ") + t.table + where);
    SqlStatement update(db, QStringLiteral("update ") + t.table + QStringLiteral(" set ") + t.valueColumn
                                + QStringLiteral("=:value") + where);
    // coalesce turns the null maximum of an empty table into 0, so the first id is 1; with a
    // highest id of 7 the next is 8. The query runs again for each insert and so counts the rows
    // just added.
    SqlStatement nextId(db, QStringLiteral("select coalesce(max(") + t.idColumn
                                + QStringLiteral("),0)+1 from ") + t.table);
    SqlStatement insert(db, QStringLiteral("insert into ") + t.table + QLatin1Char('(') + t.idColumn
                                + QLatin1Char(',') + t.nameColumn + QLatin1Char(',') + t.valueColumn
                                + QStringLiteral(") values(:id,:name,:value)"));

    QSet<QString> kept;
    for (const NameValue &row : rows) {
        const QString name = row.name.trimmed();
        kept.insert(name);
        const QVariantMap params{{QStringLiteral("name"), name}, {QStringLiteral("value"), row.value}};
        // The lookup also sees rows written earlier in this loop, so when a name is given twice
        // the second pass updates the row and the later value stays. An empty name is not
        // inserted.
        if (exists.exec(params).next()) {
            update.exec(params);
        } else if (!name.isEmpty()) {
            // An aggregate without group by yields exactly one row, hence no test of next().
            QSqlQuery &id = nextId.exec();
            id.next();
            QVariantMap values = params;
            values.insert(QStringLiteral("id"), id.value(0).toInt());
            insert.exec(values);
        }
    }

    // The names to delete are read first and each row removed by its own bound statement; a row
    // without a name counts as an empty name.
    QStringList gone;
    // This runs after the inserts, so the new names are listed too and are spared only because
    // kept holds them. With distinct, a name shared by several rows is deleted by one statement.
    QSqlQuery names =
        Sql::exec(db, QStringLiteral("select distinct ") + t.nameColumn + QStringLiteral(" from ") + t.table
                          + QStringLiteral(" where ") + t.nameColumn + QStringLiteral(" is not null and ")
                          + t.nameColumn + QStringLiteral("<>''"));
    while (names.next()) {
        const QString name = names.value(0).toString();
        if (!kept.contains(name))
            gone.append(name);
    }
    SqlStatement remove(db, QStringLiteral("delete from ") + t.table + where);
    for (const QString &name : std::as_const(gone))
        remove.exec({{QStringLiteral("name"), name}});
    // A null never equals a bound name, so these rows need a condition of their own.
    Sql::exec(db, QStringLiteral("delete from ") + t.table + QStringLiteral(" where ") + t.nameColumn
                      + QStringLiteral(" is null or ") + t.nameColumn + QStringLiteral("=''"));
    // An exception in any step above skips this line, so a half-finished save is not committed.
    transaction.commit();
}

} // namespace

// One row in either table is enough for false.
bool ShopKeyStore::bothEmpty(const QSqlDatabase &db)
{
    return !Sql::exists(db, QStringLiteral("select 1 from tb_shop"))
        && !Sql::exists(db, QStringLiteral("select 1 from tb_key"));
}

// The ids are fixed at 1 and not looked up, so both tables must be empty; ShopKeys::load asks
// bothEmpty first. The key_id of 1 in both rows is what ties the shop to its key. The secret is
// written as given.
void ShopKeyStore::createFirst(const QSqlDatabase &db, const QString &ownerNick, const QString &appKey,
                               const QString &storedSecret)
{
    DbTransaction transaction(db);
    Sql::exec(db,
              QStringLiteral("insert into tb_shop(shop_id,key_id,shop_name,nick) values(1,1,:name,:nick)"),
              {{QStringLiteral("name"), ownerNick}, {QStringLiteral("nick"), ownerNick}});
    Sql::exec(db, QStringLiteral("insert into tb_key(key_id,app_key,app_secret) values(1,:key,:secret)"),
              {{QStringLiteral("key"), appKey}, {QStringLiteral("secret"), storedSecret}});
    transaction.commit();
}

// The order matters to callers that use list positions, as ShopKeys does for its selection.
QList<Tshop_info> ShopKeyStore::shops(const QSqlDatabase &db, Order order)
{
    QSqlQuery query =
        Sql::exec(db, QStringLiteral("select shop_id,shop_name,nick,key_id,top_session from tb_shop")
                          + orderBy(QStringLiteral("shop_id"), order));
    QList<Tshop_info> result;
    while (query.next()) {
        // The values fill Tshop_info by position. Three of its fields are strings, so a changed
        // field order there could swap them without a compile error.
        result.append({number(query, "shop_id"), text(query, "shop_name"), text(query, "nick"),
                       number(query, "key_id"), text(query, "top_session")});
    }
    return result;
}

// Secrets come back as stored; ShopKeys::load replaces the default key's afterwards.
QList<Tkey_info> ShopKeyStore::keys(const QSqlDatabase &db, Order order)
{
    QSqlQuery query = Sql::exec(db, QStringLiteral("select key_id,app_key,app_secret from tb_key")
                                        + orderBy(QStringLiteral("key_id"), order));
    QList<Tkey_info> result;
    while (query.next())
        result.append({number(query, "key_id"), text(query, "app_key"), text(query, "app_secret")});
    return result;
}

// Whether keyId exists in tb_key is not checked here; ShopKeys::save takes it from its loaded
// list.
void ShopKeyStore::setShopKey(const QSqlDatabase &db, int shopId, int keyId)
{
    Sql::exec(db, QStringLiteral("update tb_shop set key_id=:key where shop_id=:shop"),
              {{QStringLiteral("key"), keyId}, {QStringLiteral("shop"), shopId}});
}

void ShopKeyStore::setSession(const QSqlDatabase &db, int shopId, const QString &session)
{
    Sql::exec(db, QStringLiteral("update tb_shop set top_session=:session where shop_id=:shop"),
              {{QStringLiteral("session"), session}, {QStringLiteral("shop"), shopId}});
}

// The nick is the value column. A new shop's row gets only id, name and nick, so its key and
// session have to be set separately.
void ShopKeyStore::saveShops(const QSqlDatabase &db, const QList<NameValue> &rows)
{
    saveNamed(db, {QStringLiteral("tb_shop"), QStringLiteral("shop_id"), QStringLiteral("shop_name"),
                   QStringLiteral("nick")},
              rows);
}

void ShopKeyStore::saveKeys(const QSqlDatabase &db, const QList<NameValue> &rows)
{
    saveNamed(db, {QStringLiteral("tb_key"), QStringLiteral("key_id"), QStringLiteral("app_key"),
                   QStringLiteral("app_secret")},
              rows);
}
