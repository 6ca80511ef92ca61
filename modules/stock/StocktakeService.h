#pragma once

#include "modules/stock/zubrm_global.h"

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

// The steps of a stocktaking on one connection: batches change state only from the state they
// are expected in, in the statement itself, so that two windows freezing (or finishing) one
// batch at once give one snapshot; the freeze copies the book stock of every storage in the same
// transaction; collecting marks the ticked sheets and recomputes the snapshot's counted figures;
// the generation turns the differences of one storage into rows of a stock adjustment.
// Refusals and database failures throw AppError; nothing is written then.
class ZUBRM_EXPORT StocktakeService
{
public:
    explicit StocktakeService(const QSqlDatabase &db);

    // The stored state of a batch, -1 when there is none.
    int batchState(const QString &takeId) const;
    // The frozen batch with the highest number (10 after 9), empty when none is frozen.
    QString latestFrozenBatch() const;

    // 0 -> 1 with the snapshot of every zu_stock row (counted figures 0, not adjusted).
    void freeze(const QString &takeId);
    // 1 -> 2.
    void finish(const QString &takeId);
    // Deletes a new (state 0) batch; false when the batch is not new (nothing happens then).
    bool removeBatch(const QString &takeId);
    // The refusal for collecting or generating from a batch in its state; empty when frozen.
    QString frozenRefusal(const QString &takeId) const;
    // Marks the sheets (still uncollected) as collected and runs zu_check_collect for the batch,
    // in one transaction.
    void collect(const QString &takeId, const QStringList &checkIds);

    // One row of a generated adjustment.
    struct AdjustmentRow
    {
        QVariantMap values; // commodity_code, bar, goods_name, style, color, stock_num, stock,
                            // cost_price, sales_price
    };
    // The storage's unadjusted differences (counted - book, not 0) among the commodities the
    // user ticked, read with one statement; prices are the differences' averages.
    QList<AdjustmentRow> adjustmentRows(const QString &takeId, int storageId,
                                        const QSet<QString> &tickedCommodities) const;

    // The difference report's statement before its conditions (every storage's snapshot rows of
    // a batch with their names); brand and group conditions add to it.
    static QString differenceSelect();

private:
    QSqlDatabase m_db;
};
