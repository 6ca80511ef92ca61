/*
 * Runs the state check of a purchase order for its refusals alone: the values read are dropped and
 * nothing is written, so no transaction is opened here.
 */
#include "db/procedures/AuditOrder.h"

#include "db/ProcedureRegistry.h"
#include "db/procedures/DocumentStates.h"

namespace {
const ProcedureRegistration registration(AuditOrder::name, &AuditOrder::run);
}

void AuditOrder::run(const QSqlDatabase &db, const QString &orderId)
{
    DocumentStates::read(
        db, {QStringLiteral("zu_order_master"), QStringLiteral("order_id"), QStringLiteral("order_state")},
        orderId, 2, {QStringLiteral("supplier_code")}, QStringLiteral("订货单 %1 不存在！"),
        QStringLiteral("订货单 %1 不是已审核状态！"));
}
