/*
 * Carries a stocktaking batch through its states, 0 new, 1 frozen and 2 finished, and reads its
 * results. freeze() moves the batch on and copies the stock, collect() brings in the counted
 * sheets, adjustmentRows() reads the differences, and finish() closes the batch. Each writing
 * method opens its own transaction and commits at its end, so an exception on the way leaves its
 * work uncommitted. Callers ask frozenRefusal() before collecting or generating, because those
 * methods do not test the batch state themselves.
 */
#include "modules/stock/StocktakeService.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "db/procedures/StockMovement.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString idParam = QStringLiteral("id");

// Makes an SQL text literal by doubling each apostrophe: A'1 becomes 'A''1' with its outer quotes.
// The copy is needed because replace() changes the string in place.
QString quoted(const QString &value)
{
    QString text = value;
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

} // namespace

StocktakeService::StocktakeService(const QSqlDatabase &db)
    : m_db(db)
{
}

int StocktakeService::batchState(const QString &takeId) const
{
    const QVariant state =
        Sql::scalar(m_db, QStringLiteral("select take_state from zu_take_stock where take_id=:id"), {{idParam, takeId}});
    return state.isNull() ? -1 : state.toInt();
}

QString StocktakeService::latestFrozenBatch() const
{
    // Batch numbers are decimal counter values without leading zeros: the longer text is the
    // higher number, and among equal lengths the text order is the number order.
    return Sql::scalar(m_db, QStringLiteral("select take_id from zu_take_stock where take_state=1 "
                                            "order by length(take_id) desc,take_id desc limit 1"))
        .toString();
}

void StocktakeService::freeze(const QString &takeId)
{
    DbTransaction transaction(m_db);
    // The state is tested and changed by one statement, and the affected row count tells whether
    // it was this call that did it. A batch that is missing or no longer new gives 0 and is
    // refused.
    const int changed =
        Sql::exec(m_db, QStringLiteral("update zu_take_stock set take_state=1 where take_id=:id and take_state=0"),
                  {{idParam, takeId}})
            .numRowsAffected();
    if (changed != 1)
        throw AppError(QStringLiteral("此【盘点批次】不是新建状态！"));
    // Runs only after the state change has succeeded, so a batch gets its snapshot once. Null
    // stock figures are stored as 0, which keeps the later subtractions from becoming null.
    Sql::exec(m_db,
              QStringLiteral("insert into zu_take_stock_item(take_id,storage_id,commodity_code,stock_num,"
                             "stock_cmoney,stock_smoney,check_num,check_cmoney,check_smoney,isadjust) "
                             "select :id,storage_id,commodity_code,coalesce(stock,0),coalesce(stock_cmoney,0),"
                             "coalesce(stock_smoney,0),0,0,0,0 from zu_stock"),
              {{idParam, takeId}});
    transaction.commit();
}

void StocktakeService::finish(const QString &takeId)
{
    DbTransaction transaction(m_db);
    // The same guard as in freeze(), one state further: a batch that is new, finished or missing
    // changes no row.
    const int changed =
        Sql::exec(m_db, QStringLiteral("update zu_take_stock set take_state=2 where take_id=:id and take_state=1"),
                  {{idParam, takeId}})
            .numRowsAffected();
    if (changed != 1)
        throw AppError(QStringLiteral("此【盘点批次】不是已冻结状态！"));
    transaction.commit();
}

bool StocktakeService::removeBatch(const QString &takeId)
{
    DbTransaction transaction(m_db);
    // The state condition sits in the delete itself, so a batch frozen in the meantime stays. No
    // matching row is reported as false, not as an exception.
    const int removed =
        Sql::exec(m_db, QStringLiteral("delete from zu_take_stock where take_id=:id and take_state=0"),
                  {{idParam, takeId}})
            .numRowsAffected();
    transaction.commit();
    return removed == 1;
}

QString StocktakeService::frozenRefusal(const QString &takeId) const
{
    // Any stored state other than 0 and 1 counts as finished, except -1, which stands for a
    // missing batch.
    switch (batchState(takeId)) {
    case -1:
        return QStringLiteral("本盘点批次不存在！");
    case 0:
        return QStringLiteral("本盘点批次还没有冻结商品库存！");
    case 1:
        return {};
    default:
        return QStringLiteral("本盘点批次已经完成！");
    }
}

void StocktakeService::collect(const QString &takeId, const QStringList &checkIds)
{
    DbTransaction transaction(m_db);
    // A sheet of another batch, or one already collected, matches no row and is passed over
    // without an error. The marks are set before the procedure runs and in the same transaction,
    // so it sees them and both are committed together.
    SqlStatement mark(m_db, QStringLiteral("update zu_check_master set check_state=1 "
                                           "where check_id=:id and take_id=:take_id and check_state=0"));
    for (const QString &id : checkIds)
        mark.exec({{idParam, id}, {QStringLiteral("take_id"), takeId}});
    // The batch number is part of the statement text here, not a bound value, hence quoted().
    Sql::exec(m_db, QStringLiteral("exec zu_check_collect ") + quoted(takeId));
    transaction.commit();
}

QList<StocktakeService::AdjustmentRow>
StocktakeService::adjustmentRows(const QString &takeId, int storageId, const QSet<QString> &ticked) const
{
    // Counted 7 against book 10 gives stock_num -3 and stock 10; with cost amounts of 70 and 100
    // the price is -30 / -3 = 10. Leaving out equal quantities also keeps the divisor from being
    // 0.
    QSqlQuery query = Sql::exec(
        m_db,
        QStringLiteral(
            "select i.commodity_code,c.bar,g.goods_name,c.style,c.color,i.check_num-i.stock_num stock_num,"
            "i.stock_num stock,%1 cost_price,%2 sales_price from zu_take_stock_item i "
            "inner join zu_commodity c on c.commodity_code=i.commodity_code "
            "left join zu_goods g on g.goods_code=c.goods_code "
            "where i.take_id=:take_id and i.storage_id=:storage_id and coalesce(i.isadjust,0)=0 "
            "and i.check_num<>i.stock_num order by i.commodity_code")
            .arg(StockMovement::average(QStringLiteral("(i.check_cmoney-i.stock_cmoney)"),
                                        QStringLiteral("(i.check_num-i.stock_num)")),
                 StockMovement::average(QStringLiteral("(i.check_smoney-i.stock_smoney)"),
                                        QStringLiteral("(i.check_num-i.stock_num)"))),
        {{QStringLiteral("take_id"), takeId}, {QStringLiteral("storage_id"), storageId}});
    QList<AdjustmentRow> rows;
    const QSqlRecord record = query.record();
    while (query.next()) {
        // Relies on commodity_code being the first selected column.
        const QString code = Sql::value(query, 0).toString();
        // The ticks are applied here and not in the statement, so an empty set gives no rows.
        if (!ticked.contains(code))
            continue;
        AdjustmentRow row;
        // Keys are lowercased so that lookups do not depend on the case in which the driver
        // reports column names.
        for (int i = 0; i < record.count(); ++i)
            row.values.insert(record.fieldName(i).toLower(), Sql::value(query, i));
        rows.append(row);
    }
    return rows;
}

QString StocktakeService::differenceSelect()
{
    // "where 1=1" lets callers append each condition with "and". The batch is not restricted here,
    // so its condition has to be among them.
    return QStringLiteral(
        "select zu_take_stock_item.isadjust adjust,zu_take_stock_item.*,zu_goods.group_id,zu_goods.goods_name,"
        "zu_storage.storage_name,zu_commodity.style,zu_commodity.color,zu_commodity.bar "
        "from zu_take_stock_item inner join zu_commodity "
        "on zu_take_stock_item.commodity_code=zu_commodity.commodity_code "
        "inner join zu_storage on zu_take_stock_item.storage_id=zu_storage.storage_id "
        "inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code where 1=1");
}
