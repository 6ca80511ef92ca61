#include "db/procedures/StockMovement.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"

#include <QSqlQuery>

namespace {

const QString idParam = QStringLiteral("id");

// The first text of each returned row's first column, each once.
QStringList returned(QSqlQuery &query)
{
    QStringList codes;
    while (query.next())
        codes.append(Sql::value(query, 0).toString());
    query.finish();
    codes.sort();
    codes.removeDuplicates();
    return codes;
}

} // namespace

QString StockMovement::average(const QString &value, const QString &quantity)
{
    return QStringLiteral("round(%1*1.0/nullif(%2,0),4)").arg(value, quantity);
}

void StockMovement::applyRows(const QSqlDatabase &db, const QString &rowsSelect, const QVariantMap &params,
                              bool lastCost)
{
    // One row per storage and commodity: added when missing, else increased. The rows are taken
    // in key order, so two audits of the same commodities lock them in one order and wait for
    // each other instead of deadlocking; the commodities' totals below are only reached by an
    // audit that holds their stock rows.
    const QStringList stocked = returned(Sql::run(
        db,
        QStringLiteral("insert into zu_stock(storage_id,commodity_code,stock,stock_cmoney,stock_smoney) "
                       "select r.storage_id,r.commodity_code,sum(r.quantity),sum(r.cmoney),sum(r.smoney) "
                       "from (%1) r where 1=1 group by r.storage_id,r.commodity_code "
                       "order by r.storage_id,r.commodity_code "
                       "on conflict(storage_id,commodity_code) do update set "
                       "stock=coalesce(zu_stock.stock,0)+excluded.stock,"
                       "stock_cmoney=coalesce(zu_stock.stock_cmoney,0)+excluded.stock_cmoney,"
                       "stock_smoney=coalesce(zu_stock.stock_smoney,0)+excluded.stock_smoney "
                       "returning commodity_code")
            .arg(rowsSelect),
        params));

    const QStringList counted = returned(Sql::run(
        db,
        QStringLiteral("update zu_commodity set stock=coalesce(zu_commodity.stock,0)+m.quantity,"
                       "stock_money=coalesce(zu_commodity.stock_money,0)+m.cmoney%2 "
                       "from (select r.commodity_code,sum(r.quantity) quantity,sum(r.cmoney) cmoney%3 "
                       "from (%1) r group by r.commodity_code) m "
                       "where m.commodity_code=zu_commodity.commodity_code "
                       "returning zu_commodity.commodity_code")
            .arg(rowsSelect, lastCost ? QStringLiteral(",last_cost_price=m.last_cost") : QString(),
                 lastCost ? QStringLiteral(",max(r.last_cost) last_cost") : QString()),
        params));

    // Every row must name a commodity that exists: otherwise a storage would hold stock that no
    // commodity total shows. The stock written for one that does not stays in this transaction
    // only: the refusal ends it, and a caller's guard cannot commit it.
    if (counted.size() == stocked.size())
        return;
    for (const QString &code : stocked) {
        if (!counted.contains(code))
            throw AppError(QStringLiteral("商品 %1 不存在,不能记入库存！").arg(code));
    }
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
    // A receipt records each row's cost price as the commodity's last cost price, with the
    // totals: a commodity stands once in a receipt.
    const QString columns =
        QStringLiteral("%1 storage_id,d.commodity_code,%2 quantity,%2*coalesce(%3,0) cmoney,%2*coalesce(%4,0) smoney")
            .arg(storage, quantity, cost, sales) +
        (recordLastCost ? QStringLiteral(",d.cost_price last_cost") : QString());
    const QString rows =
        QStringLiteral("select %1 from %2 d inner join %3 m on m.%4=d.%4%5 where d.%4=:id%6")
            .arg(columns, source.detailTable, source.masterTable, source.keyColumn, commodityJoin, filter);
    applyRows(db, rows, params, recordLastCost);
}
