/*
 * Sends goods back to a supplier in three steps: read and check the return, take its quantities
 * out of stock, then add its money to the supplier's account. Supplier and money come from the
 * same read that checks the state, and one DbTransaction holds the steps together.
 */
#include "db/procedures/AuditReject.h"

#include "db/DbTransaction.h"
#include "db/ProcedureRegistry.h"
#include "db/procedures/DocumentStates.h"
#include "db/procedures/StockMovement.h"
#include "db/procedures/SupplierAccount.h"

namespace {
const ProcedureRegistration registration(AuditReject::name, &AuditReject::run);
}

void AuditReject::run(const QSqlDatabase &db, const QString &rejectId)
{
    DbTransaction transaction(db);
    const QVariantMap master = DocumentStates::read(
        db, {QStringLiteral("zu_reject_master"), QStringLiteral("reject_id"), QStringLiteral("reject_state")},
        rejectId, 2, {QStringLiteral("supplier_code"), QStringLiteral("reject_money")},
        QStringLiteral("退货单 %1 不存在！"), QStringLiteral("退货单 %1 不是已审核状态,不能出库！"));
    // No storageId is set, unlike in the sales procedures: the goods leave the storage of the
    // return, not the sales storage. Stock is booked before the supplier's account, the same order
    // as in AuditPurch::run.
    StockMovement::apply(db,
                         {QStringLiteral("zu_reject_master"), QStringLiteral("zu_reject_detail"),
                          QStringLiteral("reject_id"), QStringLiteral("reject_num")},
                         rejectId, StockMovement::Direction::Out, false);
    SupplierAccount::add(db, master.value(QStringLiteral("supplier_code")).toString(),
                         SupplierAccount::Column::Returns, master.value(QStringLiteral("reject_money")));
    transaction.commit();
}
