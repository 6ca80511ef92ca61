#include "db/procedures/AuditPay.h"

#include "db/DbTransaction.h"
#include "db/ProcedureRegistry.h"
#include "db/SqlStatement.h"
#include "db/procedures/DocumentStates.h"
#include "db/procedures/SupplierAccount.h"

#include <QHash>
#include <QSqlQuery>

namespace {
const ProcedureRegistration registration(AuditPay::name, &AuditPay::run);
}

void AuditPay::run(const QSqlDatabase &db, const QString &payId)
{
    DbTransaction transaction(db);
    // The payment with the settlements it pays, read once.
    QList<QVariantList> paid;
    const QVariantMap master = DocumentStates::readWithRows(
        db, {QStringLiteral("zu_pay_master"), QStringLiteral("pay_id"), QStringLiteral("pay_state")}, payId, 2,
        {QStringLiteral("supplier_code"), QStringLiteral("receive_money")}, QStringLiteral("zu_pay_detail"),
        {QStringLiteral("settle_id")}, &paid, QStringLiteral("付款单 %1 不存在！"),
        QStringLiteral("付款单 %1 不是已审核状态！"));
    QStringList settlements;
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
    const struct
    {
        int type;
        DocumentStates::Table table;
        QString refusal;
    } vouchers[] = {
        {1,
         {QStringLiteral("zu_purch_master"), QStringLiteral("purch_id"), QStringLiteral("purch_state")},
         QStringLiteral("进货单 %1 不是已结算状态,不能付款！")},
        {2,
         {QStringLiteral("zu_reject_master"), QStringLiteral("reject_id"), QStringLiteral("reject_state")},
         QStringLiteral("退货单 %1 不是已结算状态,不能付款！")},
    };
    // The vouchers of the paid settlements, read once, move from settled to paid by their numbers.
    QHash<int, QStringList> held;
    QSqlQuery &rows = Sql::run(db,
                               QStringLiteral("select d.voucher_id,d.voucher_type from zu_settle_detail d "
                                              "inner join zu_pay_detail p on p.settle_id=d.settle_id "
                                              "where p.pay_id=:id"),
                               params);
    while (rows.next())
        held[Sql::value(rows, 1).toInt()].append(Sql::value(rows, 0).toString());
    rows.finish();
    for (const auto &v : vouchers)
        DocumentStates::move(db, v.table, 3, 4, held.value(v.type), params, {}, v.refusal);
    SupplierAccount::add(db, supplier, SupplierAccount::Column::Paid,
                         master.value(QStringLiteral("receive_money")));
    transaction.commit();
}
