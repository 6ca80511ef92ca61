#include "db/procedures/StockMovement.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/PreparedStatements.h"
#include "db/SqlStatement.h"

#include <QSqlQuery>

#include <memory>

namespace {

const QString idParam = QStringLiteral("id");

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
    // Held inside a transaction that sends its statements together: the counts are compared
    // once both have run.
    const auto stocked = std::make_shared<int>(0);
    PreparedStatements::of(db)
        .statement(QStringLiteral("insert into zu_stock(storage_id,commodity_code,stock,stock_cmoney,stock_smoney) "
                                  "select r.storage_id,r.commodity_code,sum(r.quantity),sum(r.cmoney),sum(r.smoney) "
                                  "from (%1) r where 1=1 group by r.storage_id,r.commodity_code "
                                  "order by r.storage_id,r.commodity_code "
                                  "on conflict(storage_id,commodity_code) do update set "
                                  "stock=coalesce(zu_stock.stock,0)+excluded.stock,"
                                  "stock_cmoney=coalesce(zu_stock.stock_cmoney,0)+excluded.stock_cmoney,"
                                  "stock_smoney=coalesce(zu_stock.stock_smoney,0)+excluded.stock_smoney")
                       .arg(rowsSelect))
        .execHeld(params, [stocked](const DbResult &result) { *stocked = result.affected; });

    PreparedStatements::of(db)
        .statement(QStringLiteral("update zu_commodity set stock=coalesce(zu_commodity.stock,0)+m.quantity,"
                                  "stock_money=coalesce(zu_commodity.stock_money,0)+m.cmoney%2 "
                                  "from (select r.commodity_code,sum(r.quantity) quantity,sum(r.cmoney) cmoney%3 "
                                  "from (%1) r group by r.commodity_code) m "
                                  "where m.commodity_code=zu_commodity.commodity_code")
                       .arg(rowsSelect, lastCost ? QStringLiteral(",last_cost_price=m.last_cost") : QString(),
                            lastCost ? QStringLiteral(",max(r.last_cost) last_cost") : QString()))
        .execHeld(params, [db, stocked, rowsSelect, params](const DbResult &counted) {
            // Every row must name a commodity that exists: otherwise a storage would hold stock
            // that no commodity total shows. Rows of one storage give as many stock rows as
            // commodity totals, so only a difference (a commodity missing, or rows of several
            // storages) asks which one is missing. The stock written for it stays in this
            // transaction only: the refusal ends it, and a caller's guard cannot commit it.
            if (counted.affected == *stocked)
                return;
            QSqlQuery &missing = Sql::run(db,
                                          QStringLiteral("select r.commodity_code from (%1) r where not exists "
                                                         "(select 1 from zu_commodity c where c.commodity_code=r.commodity_code) "
                                                         "order by r.commodity_code")
                                              .arg(rowsSelect),
                                          params);
            const QString code = missing.next() ? Sql::value(missing, 0).toString() : QString();
            missing.finish();
            if (!code.isNull())
                throw AppError(QStringLiteral("商品 %1 不存在,不能记入库存！").arg(code));
        });
}

void StockMovement::apply(const QSqlDatabase &db, const Source &source, const QString &documentId,
                          Direction direction, bool recordLastCost)
{
    const QString sign = direction == Direction::In ? QStringLiteral("") : QStringLiteral("-");
    const QString quantity = QStringLiteral("%1coalesce(d.%2,0)").arg(sign, source.quantityColumn);
    QVariantMap params{{idParam, documentId}};
    // The master is read once by the statement (not joined to every row): its storage, and
    // whether it may still be booked.
    QString storage = QStringLiteral("(select m.%1 from %2 m where m.%3=:id)")
                          .arg(source.storageColumn, source.masterTable, source.keyColumn);
    if (source.storageId) {
        storage = QStringLiteral("cast(:storage as integer)");
        params.insert(QStringLiteral("storage"), *source.storageId);
    }
    QString condition =
        source.rowFilter.isEmpty() ? QString() : QStringLiteral(" and (%1)").arg(source.rowFilter);
    if (source.requiredState) {
        condition += QStringLiteral(" and exists(select 1 from %1 m where m.%2=:id and m.%3=:state)")
                         .arg(source.masterTable, source.keyColumn, source.stateColumn);
        params.insert(QStringLiteral("state"), *source.requiredState);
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
    // A receipt records each row's cost price as the commodity's last cost price, with the
    // totals: a commodity stands once in a receipt.
    const QString columns =
        QStringLiteral("%1 storage_id,d.commodity_code,%2 quantity,%2*coalesce(%3,0) cmoney,%2*coalesce(%4,0) smoney")
            .arg(storage, quantity, cost, sales) +
        (recordLastCost ? QStringLiteral(",d.cost_price last_cost") : QString());
    const QString rows = QStringLiteral("select %1 from %2 d%3 where d.%4=:id%5")
                             .arg(columns, source.detailTable, commodityJoin, source.keyColumn, condition);
    applyRows(db, rows, params, recordLastCost);
}
