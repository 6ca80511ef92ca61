#include "db/procedures/StockMovement.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"

namespace {

const QString idParam = QStringLiteral("id");

// Names the first row whose commodity does not exist (asked only once the move found one).
void refuseMissingCommodity(const QSqlDatabase &db, const StockMovement::Source &source, const QString &id)
{
    const QVariant missing = Sql::scalar(
        db,
        QStringLiteral("select d.commodity_code from %1 d left join zu_commodity c "
                       "on c.commodity_code=d.commodity_code where d.%2=:id and c.commodity_code is null%3")
            .arg(source.detailTable, source.keyColumn,
                 source.rowFilter.isEmpty() ? QString() : QStringLiteral(" and (%1)").arg(source.rowFilter)),
        {{idParam, id}});
    throw AppError(QStringLiteral("商品 %1 不存在,不能记入库存！").arg(missing.toString()));
}

} // namespace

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

    // The document's rows summed per commodity: one stock row and one commodity total each, also
    // where a commodity stands in several rows (an upsert may not touch a row twice).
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
        QStringLiteral("select %1 as storage_id,d.commodity_code,sum(%2) as qty,"
                       "sum(%2*coalesce(%3,0)) as cmoney,sum(%2*coalesce(%4,0)) as smoney,"
                       "max(%3) as last_cost "
                       "from %5 d inner join %6 m on m.%7=d.%7%8 where d.%7=:id%9 group by 1,2")
            .arg(storage, quantity, cost, sales, source.detailTable, source.masterTable, source.keyColumn,
                 commodityJoin, filter);

    // One row per storage and commodity: added when missing, else increased.
    const int moved =
        Sql::exec(db,
                  QStringLiteral("insert into zu_stock(storage_id,commodity_code,stock,stock_cmoney,stock_smoney) "
                                 "select g.storage_id,g.commodity_code,g.qty,g.cmoney,g.smoney from (%1) g "
                                 "where true "
                                 "on conflict(storage_id,commodity_code) do update set "
                                 "stock=coalesce(zu_stock.stock,0)+excluded.stock,"
                                 "stock_cmoney=coalesce(zu_stock.stock_cmoney,0)+excluded.stock_cmoney,"
                                 "stock_smoney=coalesce(zu_stock.stock_smoney,0)+excluded.stock_smoney")
                      .arg(rows),
                  params)
            .numRowsAffected();

    const QString lastCost = recordLastCost ? QStringLiteral(",last_cost_price=g.last_cost") : QString();
    const int counted =
        Sql::exec(db,
                  QStringLiteral("update zu_commodity set stock=coalesce(zu_commodity.stock,0)+g.qty,"
                                 "stock_money=coalesce(zu_commodity.stock_money,0)+g.cmoney%1 "
                                 "from (%2) g where g.commodity_code=zu_commodity.commodity_code")
                      .arg(lastCost, rows),
                  params)
            .numRowsAffected();
    // Every row must name a commodity that exists: otherwise the storage would hold stock that no
    // commodity total shows. The caller's rollback takes the stock rows back.
    if (counted != moved)
        refuseMissingCommodity(db, source, documentId);
}
