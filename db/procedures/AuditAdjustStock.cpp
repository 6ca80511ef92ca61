/*
 * Books a stock adjustment and, where it stems from a stocktaking, claims the differences it
 * settles. run() reads the master row, moves the stock, then marks the snapshot, all in one
 * transaction, so a refusal at the last step leaves the stock movement uncommitted too.
 */
#include "db/procedures/AuditAdjustStock.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/ProcedureRegistry.h"
#include "db/SqlStatement.h"
#include "db/procedures/AuditedDocument.h"
#include "db/procedures/StockMovement.h"

namespace {

// Built during static initialisation, which is how an exec text with this name reaches run().
const ProcedureRegistration registration(AuditAdjustStock::name, &AuditAdjustStock::run);

// Marks the snapshot rows of the adjustment's commodities, only where they are not marked yet: a
// second adjustment of the same differences (or one audited at the same moment on another
// connection) updates fewer rows than it has and is refused, naming the commodity.
void markAdjusted(const QSqlDatabase &db, const QString &id, const QVariant &takeId, const QVariant &storage)
{
    const QVariantMap params{{QStringLiteral("id"), id},
                             {QStringLiteral("take_id"), takeId.toString()},
                             {QStringLiteral("storage_id"), storage}};
    // Test and mark are one statement, so no other connection can slip in between them. A null
    // flag counts as not marked.
    const int marked =
        Sql::run(db,
                  QStringLiteral("update zu_take_stock_item set isadjust=1 where take_id=:take_id "
                                 "and storage_id=:storage_id and coalesce(isadjust,0)=0 and commodity_code in "
                                 "(select commodity_code from zu_adjust_stock_detail where adjust_stock_id=:id)"),
                  params)
            .numRowsAffected();
    const int rows = Sql::scalar(db,
                                 QStringLiteral("select count(*) from zu_adjust_stock_detail "
                                                "where adjust_stock_id=:id"),
                                 {{QStringLiteral("id"), id}})
                         .toInt();
    // With three detail rows and one commodity marked earlier, 2 is compared with 3 and the audit
    // is refused. A commodity absent from the snapshot, or entered on two detail rows, falls short
    // as well.
    if (marked == rows)
        return;
    const QVariant commodity = Sql::scalar(
        db,
        QStringLiteral("select d.commodity_code from zu_adjust_stock_detail d left join zu_take_stock_item i "
                       "on i.take_id=:take_id and i.storage_id=:storage_id and i.commodity_code=d.commodity_code "
                       "where d.adjust_stock_id=:id and (i.commodity_code is null or i.isadjust=1) "
                       "order by d.seq"),
        params);
    throw AppError(QStringLiteral("商品 %1 的盘点差异已经调整过,不能再调整！").arg(commodity.toString()));
}

} // namespace

void AuditAdjustStock::run(const QSqlDatabase &db, const QString &adjustId)
{
    DbTransaction transaction(db);
    const QVariantMap master = AuditedDocument::require(
        db,
        {QStringLiteral("zu_adjust_stock_master"), QStringLiteral("adjust_stock_id"),
         QStringLiteral("adjust_stock_state"), QStringLiteral("库存调整单")},
        adjustId);
    // The direction is In for gains and losses alike, as the sign of stock_num decides: a row of
    // -5 lowers the stock by 5.
    StockMovement::apply(db,
                         {QStringLiteral("zu_adjust_stock_master"), QStringLiteral("zu_adjust_stock_detail"),
                          QStringLiteral("adjust_stock_id"), QStringLiteral("stock_num")},
                         adjustId, StockMovement::Direction::In, false);
    const QString takeId = master.value(QStringLiteral("take_id")).toString().trimmed();
    // Both conditions are needed: a null type reads as 0, and a blank batch number leaves nothing
    // to mark.
    if (master.value(QStringLiteral("stock_type")).toInt() == 1 && !takeId.isEmpty())
        markAdjusted(db, adjustId, takeId, master.value(QStringLiteral("storage_id")));
    transaction.commit();
}
