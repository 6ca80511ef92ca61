#pragma once

#include "modules/fulfilment/zupsm_global.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A refund document being built from the refund terminal's rows (by the terminal's column names),
// in the order they were selected: the buyer and the memo of the header, one document row per
// platform refund. A refund selected twice gives one row.
class ZUPSM_EXPORT RefundDraft
{
public:
    // Why the rows cannot become one document, checked in order ("请先选择对应的商品" for a row
    // without commodity, the buyers' refusal for a row of another buyer than the first); empty when
    // they can. No rows gives the selection's refusal.
    static QString refusal(const QList<QVariantMap> &lines);

    explicit RefundDraft(const QList<QVariantMap> &lines);

    QString buyer() const { return m_buyer; }
    // Each reason text ("reason:desc1", the reason trimmed) once, in the order first met, each
    // followed by a line feed and a carriage return; cut to the memo column's width.
    QString memo() const;
    // Refund detail columns of each refund: refund_num the line's quantity when goods come back,
    // else 0; cost_price the commodity's cost times the line's quantity.
    const QList<QVariantMap> &rows() const { return m_rows; }

    // The width of zu_refund_master.memo.
    static constexpr int memoWidth = 1000;

private:
    QString m_buyer;
    QStringList m_reasons;
    QList<QVariantMap> m_rows;
};
