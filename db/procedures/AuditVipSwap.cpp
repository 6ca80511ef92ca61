#include "db/procedures/AuditVipSwap.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/ProcedureRegistry.h"
#include "db/SqlStatement.h"
#include "db/procedures/SalesStorage.h"
#include "db/procedures/StockMovement.h"

#include <QSqlQuery>

namespace {

const ProcedureRegistration registration(AuditVipSwap::name, &AuditVipSwap::run);

} // namespace

void AuditVipSwap::run(const QSqlDatabase &db, const QString &vipswapId)
{
    DbTransaction transaction(db);
    QSqlQuery &master = Sql::run(
        db,
        QStringLiteral("select vipswap_state,vip_code,vipswap_integral from zu_vipswap_master "
                       "where vipswap_id=:id"),
        {{QStringLiteral("id"), vipswapId}});
    const bool found = master.next();
    const int state = found ? Sql::value(master, 0).toInt() : 0;
    const QString vipCode = found ? Sql::value(master, 1).toString().trimmed() : QString();
    const double points = found ? Sql::value(master, 2).toDouble() : 0;
    master.finish();
    if (!found)
        throw AppError(QStringLiteral("积分兑换单 %1 不存在！").arg(vipswapId));
    if (state != 2)
        throw AppError(QStringLiteral("积分兑换单 %1 不是已审核状态,不能记入积分！").arg(vipswapId));

    if (vipCode.isEmpty())
        throw AppError(QStringLiteral("【会员】不能为空！"));
    if (points < 0)
        throw AppError(QStringLiteral("【兑换积分数】不能为负数！"));
    if (!Sql::exists(db, QStringLiteral("select 1 from zu_vipcard where vip_code=:code"),
                     {{QStringLiteral("code"), vipCode}}))
        throw AppError(QStringLiteral("没有此会员！"));

    // Gifts leave the storage that shipped orders leave, as the picking audit books them. The
    // stock rows are locked before the card's, in the order a counter sale locks them, so a sale
    // and a redemption of one card wait for each other instead of deadlocking.
    StockMovement::Source gifts{QStringLiteral("zu_vipswap_master"), QStringLiteral("zu_vipswap_detail"),
                                QStringLiteral("vipswap_id"), QStringLiteral("vipswap_num")};
    gifts.storageId = SalesStorage::id;
    StockMovement::apply(db, gifts, vipswapId, StockMovement::Direction::Out, false);
    const QVariantMap card{{QStringLiteral("code"), vipCode}};
    Sql::run(db,
              QStringLiteral("insert into zu_vipvalues(vip_code,integral,swap_integral,sales_money,dis_money) "
                             "values(:code,0,0,0,0) on conflict(vip_code) do nothing"),
              card);
    // Check and booking in one statement: a concurrent audit of the same card waits for this
    // row and then sees the points already spent.
    const int booked =
        Sql::run(db,
                  QStringLiteral("update zu_vipvalues set swap_integral=coalesce(swap_integral,0)+:points "
                                 "where vip_code=:code "
                                 "and coalesce(integral,0)-coalesce(swap_integral,0)>=:points"),
                  {{QStringLiteral("code"), vipCode}, {QStringLiteral("points"), points}})
            .numRowsAffected();
    if (booked != 1)
        throw AppError(QStringLiteral("【兑换积分数】不能大于剩余积分！"));

    transaction.commit();
}
