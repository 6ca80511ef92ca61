/*
 * Reads and writes the component rows of the bundle table named at construction, so one class
 * serves different families. The lookup is a single query, while save and remove each run in a
 * transaction of their own. The table name goes into the statements as text because SQL cannot
 * bind identifiers; codes and quantities are bound as values.
 */
#include "modules/masterdata/zuBIM70/BundleStore.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"

#include <QSet>
#include <QSqlRecord>

BundleStore::BundleStore(const QSqlDatabase &db, const QString &table)
    : m_db(db), m_table(table)
{
}

QString BundleStore::componentColumns()
{
    // The text begins at the columns and ends with a blank after the joins, so callers put a
    // select in front and a where behind.
    return QStringLiteral(
        "zu_commodity.commodity_code,zu_commodity.bar,zu_commodity.sku_id,zu_commodity.stock,"
        "zu_commodity.cost_price,zu_commodity.sales_price,zu_commodity.style,zu_commodity.color,"
        "zu_goods.goods_name,zu_goods.units,zu_goods.num_iid,zu_brand.brand_name "
        "from zu_commodity inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
        "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id ");
}

QVariantMap BundleStore::component(const QString &bundle, const QString &typed) const
{
    QSqlQuery query = Sql::exec(
        m_db,
        QStringLiteral("select ") + componentColumns()
            + QStringLiteral("where zu_goods.state=0 and zu_commodity.state=0 and zu_commodity.commodity_code<>:bundle "
                             "and (zu_commodity.commodity_code=:typed or zu_commodity.bar=:typed) "
                             "order by zu_commodity.commodity_code"),
        {{QStringLiteral("bundle"), bundle}, {QStringLiteral("typed"), typed}});
    QVariantMap row;
    // If the typed text is one commodity's code and another's barcode, the lower commodity code
    // wins, as just the first row is read.
    if (!query.next())
        return row;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i), Sql::value(query, i));
    return row;
}

void BundleStore::save(const QString &bundle, const QList<Component> &components)
{
    if (bundle.trimmed().isEmpty())
        throw AppError(QStringLiteral("组合商品代码不能为空！"));
    DbTransaction transaction(m_db);
    if (!Sql::exists(m_db, QStringLiteral("select 1 from zu_commodity where commodity_code=:code"),
                     {{QStringLiteral("code"), bundle}}))
        throw AppError(bundle + QStringLiteral("此商品不存在！"));
    // Deleting first drops components no longer in the list. An empty list leaves no rows at all,
    // and the bundle then vanishes from the list window.
    Sql::exec(m_db, QStringLiteral("delete from %1 where commodity_code=:bundle").arg(m_table),
              {{QStringLiteral("bundle"), bundle}});
    SqlStatement insert(m_db, QStringLiteral("insert into %1(commodity_code,sub_commodity_code,sub_num) "
                                             "values(:bundle,:code,:num)")
                                  .arg(m_table));
    // With components B, C, B the third is refused after two inserts; leaving without commit
    // undoes these and the delete.
    QSet<QString> seen;
    for (const Component &c : components) {
        if (c.code == bundle)
            throw AppError(QStringLiteral("组合商品不能包含它自己！"));
        if (seen.contains(c.code))
            throw AppError(c.code + QStringLiteral("此商品已存在,不能重复！"));
        seen.insert(c.code);
        insert.exec({{QStringLiteral("bundle"), bundle}, {QStringLiteral("code"), c.code},
                     {QStringLiteral("num"), c.quantity}});
    }
    transaction.commit();
}

void BundleStore::remove(const QString &bundle)
{
    DbTransaction transaction(m_db);
    Sql::exec(m_db, QStringLiteral("delete from %1 where commodity_code=:bundle").arg(m_table),
              {{QStringLiteral("bundle"), bundle}});
    transaction.commit();
}
