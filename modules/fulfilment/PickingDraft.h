#pragma once

#include "modules/fulfilment/OrderSource.h"
#include "modules/fulfilment/zupsm_global.h"

#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>

// A picking document being built from order lines (a terminal's or an order window's rows, by
// their own column names): the header from the line that opened it, one row per line, the
// buyers' messages and the receivers' names collected once each, the amount and the trades the
// freight is summed over. The single pick fills a picking window with it; the batch writes it.
class ZUPSM_EXPORT PickingDraft
{
public:
    // The courier every new document gets: the default one, with its fee (none: empty and 0).
    struct Courier
    {
        QString code;
        double fee = 0;
    };
    static Courier defaultCourier(const QSqlDatabase &db);

    // headerColumns: the picking header columns taken from the opening line.
    PickingDraft(const OrderSource &source, const QVariantMap &firstLine, const QStringList &headerColumns);

    void addLine(const QVariantMap &line);

    const OrderSource &source() const { return *m_source; }
    // The header: the opening line's columns, then buyer_message (each kept message followed by a
    // line feed and a carriage return), receiver_name (the kept names joined with ";") and
    // picking_money (the sum of the rows' amounts).
    QVariantMap header() const;
    // Picking detail columns (and bar and stock) of each line, in the order added.
    const QList<QVariantMap> &rows() const { return m_rows; }
    // The trades of the lines, each once.
    const QStringList &trades() const { return m_trades; }
    // The text of the line the group is keyed by (the delivery address).
    QString address() const { return m_header.value(QStringLiteral("address")).toString(); }

    // The freight the buyers paid: post_fee summed over the trades, each trade once.
    static double freight(const OrderSource &source, const QSqlDatabase &db, const QStringList &trades);

    // The header columns of the single pick and of the batch.
    static const QStringList &singleHeader();
    static const QStringList &batchHeader();
    static const QStringList &rowColumns();

private:
    QVariant lineValue(const QVariantMap &line, const QString &pickingColumn) const;

    const OrderSource *m_source;
    QVariantMap m_header;
    QList<QVariantMap> m_rows;
    QStringList m_messages;
    QStringList m_names;
    QStringList m_trades;
};
