#include "db/procedures/AuditSettle.h"

#include "db/DbTransaction.h"
#include "db/ProcedureRegistry.h"
#include "db/SqlStatement.h"
#include "db/procedures/DocumentStates.h"
#include "db/procedures/SupplierAccount.h"

#include <QHash>

namespace {
const ProcedureRegistration registration(AuditSettle::name, &AuditSettle::run);
}

void AuditSettle::run(const QSqlDatabase &db, const QString &settleId)
{
    DbTransaction transaction(db);
    // The settlement with its vouchers, read once: receipts and returns move by their numbers.
    QList<QVariantList> voucherRows;
    const QVariantMap master = DocumentStates::readWithRows(
        db, {QStringLiteral("zu_settle_master"), QStringLiteral("settle_id"), QStringLiteral("settle_state")},
        settleId, 2,
        {QStringLiteral("supplier_code"), QStringLiteral("settle_money"), QStringLiteral("outlay_money")},
        QStringLiteral("zu_settle_detail"), {QStringLiteral("voucher_id"), QStringLiteral("voucher_type")},
        &voucherRows, QStringLiteral("结算单 %1 不存在！"), QStringLiteral("结算单 %1 不是已审核状态！"));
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
    QHash<int, QStringList> held;
    for (const QVariantList &row : std::as_const(voucherRows))
        held[row.at(1).toInt()].append(row.at(0).toString());
    for (const auto &v : vouchers) {
        DocumentStates::move(db, v.table, 2, 3, held.value(v.type), params,
                             QStringLiteral(" and %1.supplier_code=:supplier").arg(v.table.table), v.refusal);
    }
    SupplierAccount::add(
        db, supplier,
        {{SupplierAccount::Column::Settled, Amount::of(master.value(QStringLiteral("settle_money")))},
         {SupplierAccount::Column::Expenses, Amount::of(master.value(QStringLiteral("outlay_money")))}});
    transaction.commit();
}
