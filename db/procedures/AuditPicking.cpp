/*
 * Takes the goods of a shipped picking document out of stock. It reads the state, then looks for a
 * row without a commodity, and only then describes the document to StockMovement::apply, which
 * books the rows. Both checks stand before the booking, so a refused document has not touched
 * stock at all.
 */
#include "db/procedures/AuditPicking.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/ProcedureRegistry.h"
#include "db/SqlStatement.h"
#include "db/procedures/SalesStorage.h"
#include "db/procedures/StockMovement.h"

#include <QSqlQuery>

namespace {

const ProcedureRegistration registration(AuditPicking::name, &AuditPicking::run);

const QString idParam = QStringLiteral("id");

} // namespace

void AuditPicking::run(const QSqlDatabase &db, const QString &pickingId)
{
    // Joins the caller's transaction; called on its own it still books all or nothing.
    DbTransaction transaction(db);
    const QVariantMap params{{idParam, pickingId}};
    QSqlQuery &master = Sql::run(
        db, QStringLiteral("select picking_state from zu_picking_master where picking_id=:id"), params);
    const bool found = master.next();
    // A null state converts to 0 and is refused below like other wrong states; found keeps a
    // missing document apart, so that it gets its own message.
    const int state = found ? Sql::value(master, 0).toInt() : 0;
    master.finish();
    if (!found)
        throw AppError(QStringLiteral("发货单 %1 不存在！").arg(pickingId));
    if (state != 2)
        throw AppError(QStringLiteral("发货单 %1 不是已发货状态,不能减库存！").arg(pickingId));

    // Null and empty codes both count as missing. Ordering by seq makes the message name the first
    // such row.
    QSqlQuery &unmapped = Sql::run(db,
                                   QStringLiteral("select seq,tid,oid from zu_picking_detail "
                                                  "where picking_id=:id and coalesce(commodity_code,'')='' "
                                                  "order by seq"),
                                   params);
    if (unmapped.next()) {
        // The message is built before finish(), since the row's values can no longer be read from
        // the query afterwards.
        const QString message =
            QStringLiteral("发货单 %1 第 %2 行(订单号 %3)没有对应的商品,不能减库存！")
                .arg(pickingId, Sql::value(unmapped, 0).toString(), Sql::value(unmapped, 1).toString());
        unmapped.finish();
        throw AppError(message);
    }
    unmapped.finish();

    StockMovement::Source source{QStringLiteral("zu_picking_master"), QStringLiteral("zu_picking_detail"),
                                 QStringLiteral("picking_id"), QStringLiteral("num")};
    // Sales money is taken from the price stored on each picking row, so a later change of the
    // commodity's price does not alter what is booked.
    source.salesPriceColumn = QStringLiteral("price");
    source.storageId = SalesStorage::id;
    StockMovement::apply(db, source, pickingId, StockMovement::Direction::Out, false);
    transaction.commit();
}
