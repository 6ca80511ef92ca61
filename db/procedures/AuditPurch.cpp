#include "db/procedures/AuditPurch.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/ProcedureRegistry.h"
#include "db/SqlStatement.h"
#include "db/procedures/DocumentStates.h"
#include "db/procedures/StockMovement.h"
#include "db/procedures/SupplierAccount.h"


namespace {

const ProcedureRegistration registration(AuditPurch::name, &AuditPurch::run);

} // namespace

void AuditPurch::run(const QSqlDatabase &db, const QString &purchId)
{
    // Joins the caller's transaction; called on its own it still books all or nothing.
    DbTransaction transaction(db);
    // The statements read the receipt themselves and book it only in state 2: the stock first
    // (a missing commodity is refused there), then the supplier's account, which gives back the
    // purchase order the receipt was filled from.
    StockMovement::Source source{QStringLiteral("zu_purch_master"), QStringLiteral("zu_purch_detail"),
                                 QStringLiteral("purch_id"), QStringLiteral("purch_num")};
    source.requiredState = 2;
    source.stateColumn = QStringLiteral("purch_state");
    StockMovement::apply(db, source, purchId, StockMovement::Direction::In, true);
    SupplierAccount::addFrom(
        db, {SupplierAccount::Column::Purchases},
        QStringLiteral("select supplier_code,purch_money amount_0 from zu_purch_master "
                       "where purch_id=:id and purch_state=2"),
        {{QStringLiteral("id"), purchId}},
        QStringLiteral("(select order_id from zu_purch_master where purch_id=:id)"),
        [db, purchId](const std::optional<QVariant> &order) {
            if (!order)
                refuse(db, purchId);
            // A receipt filled from a purchase order receives it: the order goes from audited to
            // received once, so a second receipt of the same order fails here and books nothing.
            if (!order->toString().isEmpty()) {
                DocumentStates::move(
                    db, {QStringLiteral("zu_order_master"), QStringLiteral("order_id"), QStringLiteral("order_state")},
                    2, 3, {order->toString()}, {}, {}, QStringLiteral("订货单 %1 未审核或已进货,不能再进货！"));
            }
        });
    transaction.commit();
}

void AuditPurch::refuse(const QSqlDatabase &db, const QString &purchId)
{
    // Nothing was booked: the receipt is missing, in another state, or names no supplier.
    DocumentStates::read(db, {QStringLiteral("zu_purch_master"), QStringLiteral("purch_id"), QStringLiteral("purch_state")},
                         purchId, 2, {QStringLiteral("supplier_code")}, QStringLiteral("进货单 %1 不存在！"),
                         QStringLiteral("进货单 %1 不是已审核状态,不能记入库存！"));
    throw AppError(QStringLiteral("单据没有供应商,不能记入供应商往来！"));
}
