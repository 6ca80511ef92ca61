/*
 * Settles a supplier's receipts and returns and carries the amounts into the supplier's account.
 * One read checks the settlement's state and fetches its vouchers, these then change state, and
 * the account is increased last. All of it is committed together, so a voucher that cannot be
 * settled also keeps the money from being booked.
 */
#include "db/procedures/AuditSettle.h"

#include "db/DbTransaction.h"
#include "db/ProcedureRegistry.h"
#include "db/SqlStatement.h"
#include "db/procedures/DocumentStates.h"
#include "db/procedures/SupplierAccount.h"
#include "db/procedures/SupplierVouchers.h"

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
    // 0 and 1 are the positions of voucher_id and voucher_type in each row, 2 and 3 the states
    // before and after; AuditPay::run passes 1 and 2 because its rows begin with the settlement.
    // The supplier condition keeps another supplier's voucher out of this settlement.
    SupplierVouchers::move(db, voucherRows, 0, 1, 2, 3, {{QStringLiteral("supplier"), supplier}},
                           QStringLiteral(" and %1.supplier_code=:supplier"),
                           QStringLiteral(" 不是此供应商的已审核单据或已结算,不能结算！"));
    // Settled money and fees go into separate columns of the account, given in one call.
    SupplierAccount::add(
        db, supplier,
        {{SupplierAccount::Column::Settled, Amount::of(master.value(QStringLiteral("settle_money")))},
         {SupplierAccount::Column::Expenses, Amount::of(master.value(QStringLiteral("outlay_money")))}});
    transaction.commit();
}
