/*
 * Turns the refunds selected in the terminal into the header texts and rows of one refund
 * document. refusal() is a separate check that the constructor does not repeat, so it belongs
 * before construction: without it, rows of several buyers would end up under the first one's name.
 * The constructor gathers everything in one pass, and the accessors only read the result.
 */
#include "modules/fulfilment/RefundDraft.h"

#include <QSet>

namespace {

QVariant field(const QVariantMap &line, const char *name)
{
    return line.value(QString::fromLatin1(name));
}

// The platform sends has_good_return as true/false; the mirror may hold it as 1/0 or as text.
bool goodsReturned(const QVariant &value)
{
    // Other text, including the empty text of a null value, counts as goods not returned.
    const QString text = value.toString().trimmed().toLower();
    return text == QLatin1String("1") || text == QLatin1String("true");
}

} // namespace

QString RefundDraft::refusal(const QList<QVariantMap> &lines)
{
    if (lines.isEmpty())
        return QStringLiteral("请选择需退货的【淘宝退款单】！");
    const QString firstBuyer = field(lines.first(), "buyer_nick").toString();
    for (const QVariantMap &line : lines) {
        // The first faulty row in selection order decides the text; within one row the missing
        // commodity is reported before the differing buyer.
        if (field(line, "commodity_code").toString().isEmpty())
            return QStringLiteral("请先选择对应的商品");
        if (field(line, "buyer_nick").toString() != firstBuyer)
            return QStringLiteral("【退款人】不同，不能生成同一张退款单！");
    }
    return {};
}

RefundDraft::RefundDraft(const QList<QVariantMap> &lines)
{
    QSet<QString> taken;
    for (const QVariantMap &line : lines) {
        const QString refund = field(line, "refund_id").toString();
        // Skipped before anything is collected, so a repeated refund adds neither a reason nor a
        // row.
        if (taken.contains(refund))
            continue;
        taken.insert(refund);
        if (m_rows.isEmpty())
            m_buyer = field(line, "buyer_nick").toString();
        // The colon stays even when a part is empty: " damaged " with "box" gives "damaged:box",
        // and without a description "damaged:".
        const QString reason = field(line, "reason").toString().trimmed() + QLatin1Char(':') +
                               field(line, "desc1").toString();
        if (!m_reasons.contains(reason))
            m_reasons.append(reason);
        const double num = field(line, "num").toDouble();
        QVariantMap row;
        row.insert(QStringLiteral("refund"), refund);
        for (const char *name : {"tid", "oid", "commodity_code", "bar", "refund_fee", "num_iid", "title", "sku_id",
                                 "sku_properties_name"})
            row.insert(QString::fromLatin1(name), field(line, name));
        row.insert(QStringLiteral("refund_num"), goodsReturned(field(line, "has_good_return")) ? num : 0.0);
        // Uses the quantity even when no goods come back: 3 pieces at cost 10 without return give
        // refund_num 0 and cost_price 30.
        row.insert(QStringLiteral("cost_price"), field(line, "cost_price").toDouble() * num);
        m_rows.append(row);
    }
}

QString RefundDraft::memo() const
{
    QString text;
    for (const QString &reason : m_reasons)
        text += reason + QStringLiteral("\n\r");
    // The cut counts characters, not reasons, so the last reason kept may be incomplete.
    return text.left(memoWidth);
}
