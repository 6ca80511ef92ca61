/*
 * Books a counter sale into stock and, when it names a member card, into that card's totals. The
 * master is read first for the card number, stock moves next, and the card is checked and
 * increased last. No sale state is tested here, so the caller must run it once per sale: a second
 * run would add the same totals again.
 */
#include "db/procedures/AuditSales.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/ProcedureRegistry.h"
#include "db/SqlStatement.h"
#include "db/procedures/SalesStorage.h"
#include "db/procedures/StockMovement.h"

#include <QSqlQuery>

namespace {

const ProcedureRegistration registration(AuditSales::name, &AuditSales::run);

} // namespace

void AuditSales::run(const QSqlDatabase &db, const QString &salesId)
{
    // Joins the caller's transaction; called on its own it still books all or nothing.
    DbTransaction transaction(db);
    const QVariantMap params{{QStringLiteral("id"), salesId}};
    QSqlQuery &master = Sql::run(
        db, QStringLiteral("select coalesce(vip_id,'') from zu_sales_master where sales_id=:id"), params);
    const bool found = master.next();
    // A sale without a card gives an empty text here, which skips the whole member part below.
    const QString card = found ? Sql::value(master, 0).toString() : QString();
    master.finish();
    if (!found)
        throw AppError(QStringLiteral("销售单 %1 不存在！").arg(salesId));

    StockMovement::Source source{QStringLiteral("zu_sales_master"), QStringLiteral("zu_sales_detail"),
                                 QStringLiteral("sales_id"), QStringLiteral("sales_num")};
    source.storageId = SalesStorage::id;
    source.pricesFromCommodity = true;
    // Stock goes before the card because AuditVipSwap::run locks its rows in that order too;
    // turning it round here could let a sale and a redemption of one card deadlock.
    StockMovement::apply(db, source, salesId, StockMovement::Direction::Out, false);

    // The sale's totals are added in a single upsert. A card holding 120 points gains 30 and has
    // 150, while a card without a row starts at 30. swap_integral is set to 0 only for a new row,
    // so points already redeemed stay counted.
    if (!card.isEmpty()) {
        const QVariant known =
            Sql::scalar(db, QStringLiteral("select vip_code from zu_vipcard where vip_code=:card"),
                        {{QStringLiteral("card"), card}});
        // This refusal comes after the stock movement, so it relies on the transaction not being
        // committed to keep that movement from standing.
        if (!known.isValid() || known.isNull())
            throw AppError(QStringLiteral("没有此会员信息！"));
        // One row per card: added with this sale's totals, else increased by them.
        Sql::run(db,
                  QStringLiteral("insert into zu_vipvalues(vip_code,integral,swap_integral,sales_money,"
                                 "dis_money) select vip_id,coalesce(integral,0),0,coalesce(sales_money,0),"
                                 "coalesce(dis_money,0) "
                                 "from zu_sales_master where sales_id=:id "
                                 "on conflict(vip_code) do update set "
                                 "integral=coalesce(zu_vipvalues.integral,0)+excluded.integral,"
                                 "sales_money=coalesce(zu_vipvalues.sales_money,0)+excluded.sales_money,"
                                 "dis_money=coalesce(zu_vipvalues.dis_money,0)+excluded.dis_money"),
                  params);
    }
    transaction.commit();
}
