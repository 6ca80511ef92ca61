#include "db/procedures/AuditSettle.h"

#include "db/DbTransaction.h"
#include "db/ProcedureRegistry.h"
#include "db/procedures/DocumentStates.h"
#include "db/procedures/SupplierAccount.h"

namespace {
const ProcedureRegistration registration(AuditSettle::name, &AuditSettle::run);
}

void AuditSettle::run(const QSqlDatabase &db, const QString &settleId)
{
    DbTransaction transaction(db);
    const QVariantMap master = DocumentStates::read(
        db, {QStringLiteral("zu_settle_master"), QStringLiteral("settle_id"), QStringLiteral("settle_state")},
        settleId, 2,
        {QStringLiteral("supplier_code"), QStringLiteral("settle_money"), QStringLiteral("outlay_money")},
        QStringLiteral("结算单 %1 不存在！"), QStringLiteral("结算单 %1 不是已审核状态！"));
    const QString supplier = master.value(QStringLiteral("supplier_code")).toString();
    const QVariantMap params{{QStringLiteral("id"), settleId}, {QStringLiteral("supplier"), supplier}};
    const struct
    {
        int type;
        DocumentStates::Table table;
        QString refusal;
    } vouchers[] = {
        {1,
         {QStringLiteral("zu_purch_master"), QStringLiteral("purch_id"), QStringLiteral("purch_state")},
         QStringLiteral("进货单 %1 不是此供应商的已审核单据或已结算,不能结算！")},
        {2,
         {QStringLiteral("zu_reject_master"), QStringLiteral("reject_id"), QStringLiteral("reject_state")},
         QStringLiteral("退货单 %1 不是此供应商的已审核单据或已结算,不能结算！")},
    };
    for (const auto &v : vouchers) {
        DocumentStates::moveAll(
            db, v.table, 2, 3,
            QStringLiteral("select voucher_id as member_id from zu_settle_detail where settle_id=:id "
                           "and voucher_type=%1")
                .arg(v.type),
            params, QStringLiteral(" and %1.supplier_code=:supplier").arg(v.table.table), v.refusal);
    }
    SupplierAccount::add(
        db, supplier,
        {{SupplierAccount::Column::Settled, Amount::of(master.value(QStringLiteral("settle_money")))},
         {SupplierAccount::Column::Expenses, Amount::of(master.value(QStringLiteral("outlay_money")))}});
    transaction.commit();
}
