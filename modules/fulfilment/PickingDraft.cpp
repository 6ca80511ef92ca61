/*
 * Turns order lines into the header and rows of a picking document. The constructor takes the
 * header from the opening line, addLine() then adds rows and collects messages, names and trade
 * ids, and header() merges these with the opening line's values. Line columns are looked up
 * through the OrderSource, so both order types end up under the same picking column names. Static
 * functions supply the column lists, the default courier and the freight.
 */
#include "modules/fulfilment/PickingDraft.h"

#include "db/SqlStatement.h"

#include <QSqlQuery>

namespace {

void keepOnce(QStringList &list, const QString &text)
{
    if (!text.isEmpty() && !list.contains(text))
        list.append(text);
}

} // namespace

PickingDraft::Courier PickingDraft::defaultCourier(const QSqlDatabase &db)
{
    // If several couriers are marked as default, the ordering makes the lowest code win each time.
    QSqlQuery query = Sql::exec(db, QStringLiteral("select logistics_code,logistics_fee from tb_logistics "
                                                   "where isdefault=1 order by logistics_code"));
    Courier courier;
    if (query.next()) {
        courier.code = Sql::value(query, 0).toString();
        courier.fee = Sql::value(query, 1).toDouble();
    }
    return courier;
}

const QStringList &PickingDraft::singleHeader()
{
    static const QStringList columns =
        QStringLiteral("buyer_nick,receiver_name,address,receiver_zip,receiver_mobile,receiver_phone,"
                       "buyer_message,seller_memo,buyer_email")
            .split(QLatin1Char(','));
    return columns;
}

const QStringList &PickingDraft::batchHeader()
{
    // buyer_message can be absent here because header() sets it from the collected messages
    // anyway.
    static const QStringList columns = QStringLiteral("buyer_nick,receiver_name,address,receiver_zip,"
                                                      "receiver_mobile,receiver_phone,buyer_email,seller_memo")
                                           .split(QLatin1Char(','));
    return columns;
}

const QStringList &PickingDraft::rowColumns()
{
    static const QStringList columns =
        QStringLiteral("tid,oid,commodity_code,bar,total_fee,num_iid,num,title,cost_price,price,sku_id,"
                       "sku_properties_name,stock,nick")
            .split(QLatin1Char(','));
    return columns;
}

PickingDraft::PickingDraft(const OrderSource &source, const QVariantMap &firstLine,
                           const QStringList &headerColumns)
    : m_source(&source)
{
    // The opening line gives only the header; it becomes a row when it is passed to addLine() as
    // well. The draft keeps a pointer to the source, which must outlive it.
    for (const QString &column : headerColumns)
        m_header.insert(column, lineValue(firstLine, column));
}

QVariant PickingDraft::lineValue(const QVariantMap &line, const QString &pickingColumn) const
{
    const QString column = m_source->lineColumn(pickingColumn);
    if (column.isEmpty())
        return QString();
    // Keys are compared without regard to case, which a plain map lookup would not do. A column
    // the line lacks gives an invalid QVariant.
    for (auto it = line.cbegin(); it != line.cend(); ++it) {
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

void PickingDraft::addLine(const QVariantMap &line)
{
    QVariantMap row;
    for (const QString &column : rowColumns())
        row.insert(column, lineValue(line, column));
    m_rows.append(row);
    keepOnce(m_messages, lineValue(line, QStringLiteral("buyer_message")).toString());
    keepOnce(m_names, lineValue(line, QStringLiteral("receiver_name")).toString());
    keepOnce(m_trades, row.value(QStringLiteral("tid")).toString());
}

QVariantMap PickingDraft::header() const
{
    QVariantMap header = m_header;
    QString messages;
    for (const QString &message : m_messages)
        messages += message + QStringLiteral("\n\r");
    header.insert(QStringLiteral("buyer_message"), messages);
    // Lines naming X, Y and X give "X;Y". This and the messages replace what the opening line put
    // there, so both are empty until a line is added.
    header.insert(QStringLiteral("receiver_name"), m_names.join(QLatin1Char(';')));
    double money = 0;
    for (const QVariantMap &row : m_rows)
        money += row.value(QStringLiteral("total_fee")).toDouble();
    header.insert(QStringLiteral("picking_money"), money);
    return header;
}

double PickingDraft::freight(const OrderSource &source, const QSqlDatabase &db, const QStringList &trades)
{
    // An empty list would produce "in ()", which standard SQL does not accept.
    if (trades.isEmpty())
        return 0;
    QStringList names;
    QVariantMap params;
    // Each trade gets a bound parameter: two trades give "in (:t0,:t1)", with t0 and t1 in params.
    for (int i = 0; i < trades.size(); ++i) {
        const QString name = QStringLiteral("t%1").arg(i);
        names.append(QLatin1Char(':') + name);
        params.insert(name, trades.at(i));
    }
    return Sql::scalar(db,
                       QStringLiteral("select coalesce(sum(post_fee),0) from %1 where %2 in (%3)")
                           .arg(source.orderTable, source.orderKey, names.join(QLatin1Char(','))),
                       params)
        .toDouble();
}
