#include "db/procedures/StockMovement.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"

#include <QSqlQuery>

namespace {

const QString idParam = QStringLiteral("id");

// Every row must name a commodity that exists: otherwise a storage would hold stock that no
// commodity total shows.
void refuseMissingCommodity(const QSqlDatabase &db, const QString &rowsSelect, const QVariantMap &params)
{
    QSqlQuery &query = Sql::run(
        db,
        QStringLiteral("select r.commodity_code from (%1) r left join zu_commodity c "
                       "on c.commodity_code=r.commodity_code where c.commodity_code is null")
            .arg(rowsSelect),
        params);
    const QVariant missing = query.next() ? Sql::value(query, 0) : QVariant();
    query.finish();
    if (!missing.isNull())
        throw AppError(QStringLiteral("商品 %1 不存在,不能记入库存！").arg(missing.toString()));
}

} // namespace

QString StockMovement::average(const QString &value, const QString &quantity)
{
    return QStringLiteral("round(%1*1.0/nullif(%2,0),4)").arg(value, quantity);
}

void StockMovement::applyRows(const QSqlDatabase &db, const QString &rowsSelect, const QVariantMap &params)
{
    refuseMissingCommodity(db, rowsSelect, params);

    // One row per storage and commodity: added when missing, else increased. The rows are taken
    // in key order, so two audits of the same commodities lock them in one order and wait for
    // each other instead of deadlocking; the commodities' totals below are only reached by an
    // audit that holds their stock rows.
    Sql::run(db,
              QStringLiteral("insert into zu_stock(storage_id,commodity_code,stock,stock_cmoney,stock_smoney) "
                             "select r.storage_id,r.commodity_code,sum(r.quantity),sum(r.cmoney),sum(r.smoney) "
                             "from (%1) r where 1=1 group by r.storage_id,r.commodity_code "
                             "order by r.storage_id,r.commodity_code "
                             "on conflict(storage_id,commodity_code) do update set "
                             "stock=coalesce(zu_stock.stock,0)+excluded.stock,"
                             "stock_cmoney=coalesce(zu_stock.stock_cmoney,0)+excluded.stock_cmoney,"
                             "stock_smoney=coalesce(zu_stock.stock_smoney,0)+excluded.stock_smoney")
                  .arg(rowsSelect),
              params);

    Sql::run(db,
              QStringLiteral("update zu_commodity set stock=coalesce(zu_commodity.stock,0)+m.quantity,"
                             "stock_money=coalesce(zu_commodity.stock_money,0)+m.cmoney "
                             "from (select r.commodity_code,sum(r.quantity) quantity,sum(r.cmoney) cmoney "
                             "from (%1) r group by r.commodity_code) m "
                             "where m.commodity_code=zu_commodity.commodity_code")
                  .arg(rowsSelect),
              params);
}

void StockMovement::apply(const QSqlDatabase &db, const Source &source, const QString &documentId,
                          Direction direction, bool recordLastCost)
{
    const QString sign = direction == Direction::In ? QStringLiteral("") : QStringLiteral("-");
    const QString quantity = QStringLiteral("%1coalesce(d.%2,0)").arg(sign, source.quantityColumn);
    QVariantMap params{{idParam, documentId}};
    QString storage = QStringLiteral("m.") + source.storageColumn;
    if (source.storageId) {
        storage = QStringLiteral("cast(:storage as integer)");
        params.insert(QStringLiteral("storage"), *source.storageId);
    }
    // Rows valued at the row's own prices, or at the commodity's where the rows carry none; the
    // general form sums them per storage and commodity.
    const QString cost =
        source.pricesFromCommodity ? QStringLiteral("c.cost_price") : QStringLiteral("d.cost_price");
    const QString sales = source.pricesFromCommodity ? QStringLiteral("c.sales_price")
                                                     : QStringLiteral("d.") + source.salesPriceColumn;
    const QString commodityJoin =
        source.pricesFromCommodity
            ? QStringLiteral(" left join zu_commodity c on c.commodity_code=d.commodity_code")
            : QString();
    const QString filter =
        source.rowFilter.isEmpty() ? QString() : QStringLiteral(" and (%1)").arg(source.rowFilter);
    const QString rows =
        QStringLiteral("select %1 storage_id,d.commodity_code,%2 quantity,%2*coalesce(%3,0) cmoney,"
                       "%2*coalesce(%4,0) smoney from %5 d inner join %6 m on m.%7=d.%7%8 where d.%7=:id%9")
            .arg(storage, quantity, cost, sales, source.detailTable, source.masterTable, source.keyColumn,
                 commodityJoin, filter);
    applyRows(db, rows, params);

    if (recordLastCost) {
        Sql::run(db,
                  QStringLiteral("update zu_commodity set last_cost_price=d.cost_price from %1 d "
                                 "where d.%2=:id and d.commodity_code=zu_commodity.commodity_code")
                      .arg(source.detailTable, source.keyColumn),
                  {{idParam, documentId}});
    }
}
