#include "db/procedures/AuditPurch.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/ProcedureRegistry.h"
#include "db/SqlStatement.h"
#include "db/procedures/DocumentStates.h"
#include "db/procedures/StockMovement.h"
#include "db/procedures/SupplierAccount.h"

#include <QSqlQuery>

namespace {

const ProcedureRegistration registration(AuditPurch::name, &AuditPurch::run);

} // namespace

void AuditPurch::run(const QSqlDatabase &db, const QString &purchId)
{
    // Joins the caller's transaction; called on its own it still books all or nothing.
    DbTransaction transaction(db);
    QSqlQuery &master = Sql::run(
        db,
        QStringLiteral(
            "select purch_state,supplier_code,purch_money,order_id from zu_purch_master where purch_id=:id"),
        {{QStringLiteral("id"), purchId}});
    if (!master.next()) {
        master.finish();
        throw AppError(QStringLiteral("进货单 %1 不存在！").arg(purchId));
    }
    if (Sql::value(master, 0).toInt() != 2) {
        master.finish();
        throw AppError(QStringLiteral("进货单 %1 不是已审核状态,不能记入库存！").arg(purchId));
    }
    const QString supplier = Sql::value(master, 1).toString();
    const QVariant money = Sql::value(master, 2);
    const QString order = Sql::value(master, 3).toString();
    master.finish();

    StockMovement::apply(db,
                         {QStringLiteral("zu_purch_master"), QStringLiteral("zu_purch_detail"),
                          QStringLiteral("purch_id"), QStringLiteral("purch_num")},
                         purchId, StockMovement::Direction::In, true);
    SupplierAccount::add(db, supplier, SupplierAccount::Column::Purchases, money);
    // A receipt filled from a purchase order receives it: the order goes from audited to
    // received once, so a second receipt of the same order fails here and books nothing.
    if (!order.isEmpty()) {
        DocumentStates::move(
            db, {QStringLiteral("zu_order_master"), QStringLiteral("order_id"), QStringLiteral("order_state")}, 2,
            3, {order}, {}, {}, QStringLiteral("订货单 %1 未审核或已进货,不能再进货！"));
    }
    transaction.commit();
}
