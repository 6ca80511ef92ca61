/*
 * Rebuilds a stocktaking batch's counted figures in one transaction: the batch's state is checked
 * first, then its snapshot rows are zeroed and overwritten with sums from the count sheets.
 */
#include "db/procedures/CheckCollect.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/ProcedureRegistry.h"
#include "db/SqlStatement.h"

namespace {

const ProcedureRegistration registration(CheckCollect::name, &CheckCollect::run);

} // namespace

void CheckCollect::run(const QSqlDatabase &db, const QString &takeId)
{
    DbTransaction transaction(db);
    const QVariantMap id{{QStringLiteral("id"), takeId}};
    const QVariant state =
        Sql::scalar(db, QStringLiteral("select take_state from zu_take_stock where take_id=:id"), id);
    if (state.isNull())
        throw AppError(QStringLiteral("本盘点批次不存在！"));
    if (state.toInt() == 0)
        throw AppError(QStringLiteral("本盘点批次还没有冻结商品库存！"));
    if (state.toInt() != 1)
        throw AppError(QStringLiteral("本盘点批次已经完成！"));

    // Has to come before the next update, which reaches only rows that have a sum: a row no longer
    // on any collected sheet would otherwise keep its earlier figures.
    Sql::run(db,
              QStringLiteral("update zu_take_stock_item set check_num=0,check_cmoney=0,check_smoney=0 "
                             "where take_id=:id"),
              id);
    // Only sheets in check_state 1 count: two of them with 3 and 5 of a commodity in one storage
    // give 8. A counted commodity without a snapshot row in that storage is not added.
    Sql::run(db,
              QStringLiteral("update zu_take_stock_item set check_num=s.check_num,check_cmoney=s.check_cmoney,"
                             "check_smoney=s.check_smoney from (select m.storage_id,d.commodity_code,"
                             "sum(coalesce(d.check_num,0)) check_num,sum(coalesce(d.check_cmoney,0)) check_cmoney,"
                             "sum(coalesce(d.check_smoney,0)) check_smoney "
                             "from zu_check_detail d, zu_check_master m where m.check_id=d.check_id "
                             "and m.take_id=:id and m.check_state=1 group by m.storage_id,d.commodity_code) s "
                             "where zu_take_stock_item.take_id=:id and zu_take_stock_item.storage_id=s.storage_id "
                             "and zu_take_stock_item.commodity_code=s.commodity_code"),
              id);
    transaction.commit();
}
