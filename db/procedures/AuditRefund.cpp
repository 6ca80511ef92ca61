/*
 * Brings the goods of an audited refund back into stock. After the state check it looks for a
 * returned row without a commodity, then passes the document to StockMovement::apply. The check
 * and the booking share the filter returnedRows, so they cover the same rows; the filter uses the
 * alias d, which a query containing it must give to the detail table.
 */
#include "db/procedures/AuditRefund.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/ProcedureRegistry.h"
#include "db/SqlStatement.h"
#include "db/procedures/SalesStorage.h"
#include "db/procedures/StockMovement.h"

#include <QSqlQuery>

namespace {

const ProcedureRegistration registration(AuditRefund::name, &AuditRefund::run);

// Only rows with goods returned move stock; the others are money refunds.
const QString returnedRows = QStringLiteral("coalesce(d.refund_num,0)<>0");

} // namespace

void AuditRefund::run(const QSqlDatabase &db, const QString &refundId)
{
    // Joins the caller's transaction; called on its own it still books all or nothing.
    DbTransaction transaction(db);
    const QVariantMap params{{QStringLiteral("id"), refundId}};
    QSqlQuery &master = Sql::run(
        db, QStringLiteral("select refund_state from zu_refund_master where refund_id=:id"), params);
    const bool found = master.next();
    // A null state becomes 0 and so fails the test for state 2.
    const int state = found ? Sql::value(master, 0).toInt() : 0;
    master.finish();
    if (!found)
        throw AppError(QStringLiteral("退款单 %1 不存在！").arg(refundId));
    if (state != 2)
        throw AppError(QStringLiteral("退款单 %1 不是已审核状态,不能加库存！").arg(refundId));

    // A row with refund_num 0 or null may lack a commodity, as it moves nothing; a row with
    // refund_num 2 and no commodity stops the audit.
    QSqlQuery &unmapped =
        Sql::run(db,
                  QStringLiteral("select seq,refund from zu_refund_detail d where d.refund_id=:id "
                                 "and coalesce(d.commodity_code,'')='' and %1 order by seq")
                      .arg(returnedRows),
                  params);
    if (unmapped.next()) {
        // Both values are copied out before finish() ends the result they are read from.
        const QString seq = Sql::value(unmapped, 0).toString();
        const QString refund = Sql::value(unmapped, 1).toString();
        unmapped.finish();
        throw AppError(
            QStringLiteral("退款单 %1 第 %2 行(退款编号 %3)没有对应的商品,不能加库存！").arg(refundId, seq, refund));
    }
    unmapped.finish();

    StockMovement::Source source{QStringLiteral("zu_refund_master"), QStringLiteral("zu_refund_detail"),
                                 QStringLiteral("refund_id"), QStringLiteral("refund_num")};
    source.storageId = SalesStorage::id;
    // The refund rows are not asked for prices; the value comes from the commodity, as in
    // AuditSales::run.
    source.pricesFromCommodity = true;
    // Without this filter the rows that are money refunds would be handed to the booking too,
    // including those without a commodity.
    source.rowFilter = returnedRows;
    StockMovement::apply(db, source, refundId, StockMovement::Direction::In, false);
    transaction.commit();
}
