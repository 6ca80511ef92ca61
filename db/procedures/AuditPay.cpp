/*
 * Books a supplier payment by walking from the payment to its settlements and on to their
 * vouchers. One joined read supplies the rows for both moves: the settlements change state first,
 * then their vouchers, and the supplier's account is increased last. The steps share one
 * DbTransaction, so a refusal in a later step leaves none of the earlier ones booked.
 */
#include "db/procedures/AuditPay.h"

#include "db/DbTransaction.h"
#include "db/ProcedureRegistry.h"
#include "db/SqlStatement.h"
#include "db/procedures/DocumentStates.h"
#include "db/procedures/SupplierAccount.h"
#include "db/procedures/SupplierVouchers.h"

namespace {
const ProcedureRegistration registration(AuditPay::name, &AuditPay::run);
}

void AuditPay::run(const QSqlDatabase &db, const QString &payId)
{
    DbTransaction transaction(db);
    // The payment with the settlements it pays and their vouchers, read once: a row per voucher
    // (a settlement without vouchers stands once, with none).
    QList<QVariantList> paid;
    // The column order matters: position 0 is the settlement, 1 the voucher number and 2 the
    // voucher type, and the code below addresses the rows by these positions. The left join keeps
    // a settlement that has no vouchers, so it still becomes paid.
    const QVariantMap master = DocumentStates::readWithRows(
        db, {QStringLiteral("zu_pay_master"), QStringLiteral("pay_id"), QStringLiteral("pay_state")}, payId, 2,
        {QStringLiteral("supplier_code"), QStringLiteral("receive_money")}, QStringLiteral("zu_pay_detail"),
        {QStringLiteral("settle_id"), QStringLiteral("v.voucher_id"), QStringLiteral("v.voucher_type")}, &paid,
        QStringLiteral("付款单 %1 不存在！"), QStringLiteral("付款单 %1 不是已审核状态！"),
        QStringLiteral(" left join zu_settle_detail v on v.settle_id=r.settle_id"));
    QStringList settlements;
    // A settlement with three vouchers is appended three times, because the join gives a row per
    // voucher.
    for (const QVariantList &row : std::as_const(paid))
        settlements.append(row.at(0).toString());
    const QString supplier = master.value(QStringLiteral("supplier_code")).toString();
    const QVariantMap params{{QStringLiteral("id"), payId}, {QStringLiteral("supplier"), supplier}};
    DocumentStates::move(
        db, {QStringLiteral("zu_settle_master"), QStringLiteral("settle_id"), QStringLiteral("settle_state")},
        2, 3,
        settlements,
        params, QStringLiteral(" and zu_settle_master.supplier_code=:supplier"),
        QStringLiteral("结算单 %1 不是此供应商的已审核结算单或已付款,不能付款！"));
    // The vouchers of the paid settlements move from settled to paid by their numbers.
    SupplierVouchers::move(db, paid, 1, 2, 3, 4, params, {}, QStringLiteral(" 不是已结算状态,不能付款！"));
    // The amount is the payment's own receive_money, not a sum over its settlements.
    SupplierAccount::add(db, supplier, SupplierAccount::Column::Paid,
                         master.value(QStringLiteral("receive_money")));
    transaction.commit();
}
