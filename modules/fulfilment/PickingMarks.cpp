/*
 * Records in the mirror's line table which order lines are picked, through updates that carry
 * their own condition. The table and key column come from the order source. A batch goes through
 * change(), which merges gained and lost lines into one key-ordered run and hands them one by one
 * to the single-line take() or to release().
 */
#include "modules/fulfilment/PickingMarks.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"

#include <QSqlQuery>

#include <algorithm>

PickingMarks::PickingMarks(const OrderSource &source, const QSqlDatabase &db)
    : m_source(source)
    , m_db(db)
{
}

void PickingMarks::take(const QString &tid, const QString &oid) const
{
    if (oid.isEmpty())
        return;
    const QVariantMap params{{QStringLiteral("oid"), oid}, {QStringLiteral("mark"), waitPicking}};
    // The count is what the update must reach. A line the mirror lacks gives 0 against 0 and
    // passes; a line already marked gives 1 against 0 and throws.
    const int lines = Sql::scalar(m_db,
                                  QStringLiteral("select count(*) from %1 where %2=:oid")
                                      .arg(m_source.lineTable, m_source.lineKey),
                                  params)
                          .toInt();
    const int marked = Sql::exec(m_db,
                                 QStringLiteral("update %1 set dbstatus=:mark where %2=:oid "
                                                "and coalesce(dbstatus,'')=''")
                                     .arg(m_source.lineTable, m_source.lineKey),
                                 params)
                           .numRowsAffected();
    if (marked != lines) {
        throw AppError(QStringLiteral("订单 %1 的明细 %2 已被其他拣货单拣货,不能重复拣货！").arg(tid, oid));
    }
}

void PickingMarks::take(QList<Line> lines) const
{
    change(std::move(lines), {});
}

void PickingMarks::change(QList<Line> taken, const QStringList &released) const
{
    // take points into the taken list, so that list must stay unchanged while the steps are in
    // use.
    struct Step
    {
        QString oid;
        const Line *take = nullptr; // nullptr: give the line back
    };
    QList<Step> steps;
    for (const Line &line : std::as_const(taken))
        steps.append({line.oid, &line});
    for (const QString &oid : released)
        steps.append({oid, nullptr});
    // Takes are queued before releases and the sort is stable, so for an equal oid the take runs
    // first. Taken B, A and released C, A run as take A, release A, take B, release C.
    std::stable_sort(steps.begin(), steps.end(), [](const Step &a, const Step &b) { return a.oid < b.oid; });
    for (const Step &step : std::as_const(steps)) {
        if (step.take)
            take(step.take->tid, step.take->oid);
        else
            release(step.oid);
    }
}

void PickingMarks::release(const QString &oid) const
{
    if (oid.isEmpty())
        return;
    // The detail table is consulted as it stands now, so the document's own row has to be deleted
    // before this runs; otherwise that row still counts as a holder and the mark stays. Documents
    // of another order type do not count.
    Sql::exec(
        m_db,
        QStringLiteral("update %1 set dbstatus='' where %2=:oid and dbstatus=:mark "
                       "and not exists (select 1 from zu_picking_detail d inner join zu_picking_master m "
                       "on m.picking_id=d.picking_id where d.oid=:oid and m.order_type=:type)")
            .arg(m_source.lineTable, m_source.lineKey),
        {{QStringLiteral("oid"), oid},
         {QStringLiteral("mark"), waitPicking},
         {QStringLiteral("type"), m_source.orderType}});
}
