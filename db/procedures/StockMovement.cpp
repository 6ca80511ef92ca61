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
                       "on c.commodity_code=d.commodity_code where d.%2=:id and c.commodity_code is null")
            .arg(source.detailTable, source.keyColumn),
        {{idParam, id}});
    throw AppError(QStringLiteral("商品 %1 不存在,不能记入库存！").arg(missing.toString()));
}

} // namespace

void StockMovement::apply(const QSqlDatabase &db, const Source &source, const QString &documentId,
                          Direction direction, bool recordLastCost)
{
    const QString sign = direction == Direction::In ? QStringLiteral("") : QStringLiteral("-");
    const QString quantity = QStringLiteral("%1coalesce(d.%2,0)").arg(sign, source.quantityColumn);

    // One row per storage and commodity: added when missing, else increased.
    const int moved =
        Sql::exec(
            db,
            QStringLiteral("insert into zu_stock(storage_id,commodity_code,stock,stock_cmoney,stock_smoney) "
                           "select m.%1,d.commodity_code,%2,%2*coalesce(d.cost_price,0),"
                           "%2*coalesce(d.sales_price,0) "
                           "from %3 d, %4 m where m.%5=d.%5 and d.%5=:id "
                           "on conflict(storage_id,commodity_code) do update set "
                           "stock=coalesce(zu_stock.stock,0)+excluded.stock,"
                           "stock_cmoney=coalesce(zu_stock.stock_cmoney,0)+excluded.stock_cmoney,"
                           "stock_smoney=coalesce(zu_stock.stock_smoney,0)+excluded.stock_smoney")
                .arg(source.storageColumn, quantity, source.detailTable, source.masterTable,
                     source.keyColumn),
            {{idParam, documentId}})
            .numRowsAffected();

    const QString lastCost = recordLastCost ? QStringLiteral(",last_cost_price=d.cost_price") : QString();
    const int counted =
        Sql::exec(
            db,
            QStringLiteral("update zu_commodity set stock=coalesce(zu_commodity.stock,0)+%1,"
                           "stock_money=coalesce(zu_commodity.stock_money,0)+%1*coalesce(d.cost_price,0)%2 "
                           "from %3 d where d.%4=:id and d.commodity_code=zu_commodity.commodity_code")
                .arg(quantity, lastCost, source.detailTable, source.keyColumn),
            {{idParam, documentId}})
            .numRowsAffected();
    // Every row must name a commodity that exists: otherwise the storage would hold stock that no
    // commodity total shows. The caller's rollback takes the stock rows back.
    if (counted != moved)
        refuseMissingCommodity(db, source, documentId);
}
