/*
 * Plays the shop platform for a load run: it invents trades and refunds turn by turn and answers
 * the service's calls from them. The constructor ties five API methods to handlers, and advance()
 * moves the turn on and adds the new work. The list handlers page through what exists, tradeInfo
 * gives the full trade, and shipped() and quantity() record what the service uploads. A confirmed
 * trade leaves the waiting state, which makes room for new ones at the next advance. Trades and
 * refunds are appended and not removed, so a position in their lists remains valid.
 */
#include "LoadPlatform.h"

#include "LoadShared.h"

#include <QDateTime>

#include <algorithm>

namespace {

const QString waitSend = QStringLiteral("WAIT_SELLER_SEND_GOODS");
const QString waitConfirm = QStringLiteral("WAIT_BUYER_CONFIRM_GOODS");

// Linear search, first match wins; an absent name gives an empty string, which reads as 0 when
// converted to a number.
QString field(const Xml::Fields &fields, const QString &name)
{
    for (const auto &[key, value] : fields) {
        if (key == name)
            return value;
    }
    return {};
}

// Replaces the value in place, so the order of the fields is kept and no name is entered twice; a
// new name goes to the end.
void setField(Xml::Fields &fields, const QString &name, const QString &value)
{
    for (auto &entry : fields) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    fields.append({name, value});
}

QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// One page of rows as the platform's list methods answer.
template <typename T>
QList<T> pageOf(const QList<T> &rows, const QUrlQuery &query, bool &hasNext)
{
    // Page numbers start at 1, and the lower bound of 1 turns a value that is not a number into
    // the first page and a size of one row. With 95 rows and a size of 40, page 2 gives rows 41 to
    // 80 and hasNext is true, since 80 < 95. Page 3 gives the last 15 with hasNext false, and a
    // page beyond the end is empty.
    const int number = std::max(1, FakePlatform::value(query, QStringLiteral("page_no")).toInt());
    const int size = std::max(1, FakePlatform::value(query, QStringLiteral("page_size")).toInt());
    hasNext = number * size < rows.size();
    return rows.mid((number - 1) * size, size);
}

// Refunds are listed by the time they changed: a refund asked this turn or in the two before.
constexpr int kRefundTurnsListed = 3;

} // namespace

// The seed fixes the sequence of random draws for trade lines and refunds. The handlers capture
// this, so the object has to stay at its address while the platform can call them.
LoadPlatform::LoadPlatform(quint32 seed) : m_random(seed)
{
    m_platform.setKeepAlive(true);
    m_platform.on(QStringLiteral("taobao.trades.sold.get"), [this](const QUrlQuery &q) { return tradesSold(q); });
    m_platform.on(QStringLiteral("taobao.trade.fullinfo.get"), [this](const QUrlQuery &q) { return tradeInfo(q); });
    m_platform.on(QStringLiteral("taobao.refunds.receive.get"),
                  [this](const QUrlQuery &q) { return refundsReceived(q); });
    m_platform.on(QStringLiteral("taobao.logistics.offline.send"), [this](const QUrlQuery &q) { return shipped(q); });
    m_platform.on(QStringLiteral("taobao.item.quantity.update"), [this](const QUrlQuery &q) { return quantity(q); });
}

void LoadPlatform::advance(int openGoal, int perTurn, int refundsPerTurn)
{
    // The turn moves first because addRefund() takes lines from trades whose turn is lower than
    // the current one. In the first turn there are none, so no refund is made.
    ++m_turn;
    // Refunds of lines sold in an earlier turn, which the mirror already holds.
    for (int n = 0; n < refundsPerTurn; ++n)
        addRefund();
    // Counts the trades still waiting to be shipped, so the supply follows the pace of the staff.
    const auto open = std::count_if(m_trades.cbegin(), m_trades.cend(),
                                    [](const Trade &trade) { return trade.status == waitSend; });
    // Tops up towards openGoal without exceeding perTurn. With a goal of 40 and 12 per turn, 10
    // open trades get 12 more and 35 get 5; at 40 or above the limit is zero or negative and the
    // loop does not run.
    for (int n = 0; n < std::min<int>(perTurn, openGoal - int(open)); ++n)
        addTrade();
    // Every call is kept until now; only what the checks need is remembered.
    m_platform.clearCalls();
}

void LoadPlatform::addTrade()
{
    Trade trade;
    const int number = int(m_trades.size());
    // The number is the trade's position in the list, so the trade number is unique and needs no
    // counter of its own.
    trade.tid = QString::number(900000000000LL + number);
    // The names repeat after 15 trades, so the same buyer comes back with several trades.
    trade.buyer = QStringLiteral("买家%1").arg(number % 15);
    trade.status = waitSend;
    trade.turn = m_turn;
    const int lines = 1 + int(m_random.bounded(3));
    for (int n = 1; n <= lines; ++n) {
        // Lines are drawn independently, so one trade can hold the same commodity twice; the
        // suffix in oid still tells the lines apart.
        const int c = int(m_random.bounded(LoadShared::kCommodities));
        const int num = 1 + int(m_random.bounded(2));
        // The price follows from the commodity index: index 5 costs 25.00, and two pieces give a
        // fee of 50.00. Equal commodities therefore have the same price in different trades.
        const QString price = QString::number(20 + c) + QStringLiteral(".00");
        const QString fee = QString::number(num * (20 + c)) + QStringLiteral(".00");
        trade.orders.append({{QStringLiteral("oid"), trade.tid + QLatin1Char('-') + QString::number(n)},
                             {QStringLiteral("num_iid"), LoadShared::numIid(c)},
                             {QStringLiteral("sku_id"), LoadShared::skuId(c)},
                             {QStringLiteral("title"), QStringLiteral("衬衫 %1").arg(c)},
                             {QStringLiteral("num"), QString::number(num)},
                             {QStringLiteral("price"), price},
                             {QStringLiteral("payment"), fee},
                             {QStringLiteral("total_fee"), fee},
                             {QStringLiteral("refund_status"), QStringLiteral("NO_REFUND")},
                             {QStringLiteral("status"), waitSend}});
    }
    // Must come before the append, while the size is still the position the new trade will get.
    m_tradeIndex.insert(trade.tid, int(m_trades.size()));
    m_trades.append(trade);
}

// Refunds one whole order line picked at random, at most once per line. If no line qualifies
// nothing is added, so a turn can bring fewer refunds than asked for.
void LoadPlatform::addRefund()
{
    // Rebuilt on each call as pairs of trade and line positions, since the call before may have
    // used up a line. Choosing from the finished list gives each remaining line the same chance.
    QList<QPair<int, int>> candidates;
    for (int t = 0; t < m_trades.size(); ++t) {
        if (m_trades.at(t).turn >= m_turn)
            continue;
        for (int o = 0; o < m_trades.at(t).orders.size(); ++o) {
            if (!m_refundedLines.contains(field(m_trades.at(t).orders.at(o), QStringLiteral("oid"))))
                candidates.append({t, o});
        }
    }
    if (candidates.isEmpty())
        return;
    const auto [t, o] = candidates.at(int(m_random.bounded(int(candidates.size()))));
    const Trade &trade = m_trades.at(t);
    const Xml::Fields &order = trade.orders.at(o);
    const QString oid = field(order, QStringLiteral("oid"));
    // Used as a set: the key counts, and the value is not looked at here.
    m_refundedLines.insert(oid, true);
    const int number = int(m_refunds.size());
    // The fields are a snapshot taken now. The order_status keeps the trade's status at this
    // moment, even if the trade is shipped later.
    m_refunds.append({{QStringLiteral("refund_id"), QString::number(800000000000LL + number)},
                      {QStringLiteral("tid"), trade.tid},
                      {QStringLiteral("oid"), oid},
                      {QStringLiteral("title"), field(order, QStringLiteral("title"))},
                      {QStringLiteral("buyer_nick"), trade.buyer},
                      {QStringLiteral("seller_nick"), LoadShared::shop},
                      {QStringLiteral("total_fee"), field(order, QStringLiteral("total_fee"))},
                      {QStringLiteral("payment"), field(order, QStringLiteral("payment"))},
                      {QStringLiteral("refund_fee"), field(order, QStringLiteral("total_fee"))},
                      {QStringLiteral("status"), QStringLiteral("WAIT_SELLER_AGREE")},
                      {QStringLiteral("created"), now()},
                      {QStringLiteral("modified"), now()},
                      {QStringLiteral("reason"), QStringLiteral("尺码不合适")},
                      {QStringLiteral("desc"), QStringLiteral("退货 %1").arg(oid)},
                      // Every other refund sends the goods back.
                      {QStringLiteral("has_good_return"), number % 2 ? QStringLiteral("false") : QStringLiteral("true")},
                      {QStringLiteral("num"), field(order, QStringLiteral("num"))},
                      {QStringLiteral("order_status"), trade.status}});
    // Runs parallel to m_refunds, one turn per refund at the same index. Both must be appended
    // together, or refundsReceived() would judge refunds by the wrong turn.
    m_refundTurns.append(m_turn);
}

// Lists trade numbers without details; a caller gets the rest through tradeInfo(). An empty status
// selects the trades in whatever state they are.
QByteArray LoadPlatform::tradesSold(const QUrlQuery &query) const
{
    const QString status = FakePlatform::value(query, QStringLiteral("status"));
    // Newest first, as the platform lists them.
    QList<QString> listed;
    for (auto trade = m_trades.crbegin(); trade != m_trades.crend(); ++trade) {
        if (status.isEmpty() || trade->status == status)
            listed.append(trade->tid);
    }
    // Set by pageOf() in the loop header and read when the response is put together, so the rows
    // have to be built first.
    bool hasNext = false;
    QString rows;
    for (const QString &tid : pageOf(listed, query, hasNext))
        rows += Xml::node(QStringLiteral("trade"), {{QStringLiteral("tid"), tid}});
    // The total counts the matches over all pages, not the rows of this one. The trades element is
    // left out when the page is empty.
    return Xml::response(QStringLiteral("trades_sold_get_response"),
                         Xml::element(QStringLiteral("total_results"), QString::number(listed.size()))
                             + Xml::element(QStringLiteral("has_next"), hasNext ? QStringLiteral("true")
                                                                                : QStringLiteral("false"))
                             + (rows.isEmpty() ? QString() : QStringLiteral("<trades>") + rows + QStringLiteral("</trades>")));
}

// Builds the full trade at the time of the call, so status and sums reflect the present state.
QString LoadPlatform::tradeXml(const Trade &trade) const
{
    const int number = m_tradeIndex.value(trade.tid);
    double payment = 0;
    QString orders;
    // The line is taken by value on purpose: the stored one keeps the status it was created with,
    // and the copy gets the trade's current status. A shipped trade thus shows the new status on
    // its lines too.
    for (Xml::Fields order : trade.orders) {
        payment += field(order, QStringLiteral("payment")).toDouble();
        setField(order, QStringLiteral("status"), trade.status);
        orders += Xml::node(QStringLiteral("order"), order);
    }
    const Xml::Fields fields{{QStringLiteral("tid"), trade.tid},
                             {QStringLiteral("seller_nick"), LoadShared::shop},
                             {QStringLiteral("buyer_nick"), trade.buyer},
                             {QStringLiteral("status"), trade.status},
                             {QStringLiteral("type"), QStringLiteral("fixed")},
                             {QStringLiteral("created"), QStringLiteral("2026-12-18 08:00:00")},
                             {QStringLiteral("modified"), QStringLiteral("2026-12-18 08:00:00")},
                             {QStringLiteral("payment"), QString::number(payment + 10, 'f', 2)},
                             {QStringLiteral("total_fee"), QString::number(payment, 'f', 2)},
                             {QStringLiteral("post_fee"), QStringLiteral("10.00")},
                             {QStringLiteral("receiver_name"), QStringLiteral("收货人%1").arg(number % 15)},
                             {QStringLiteral("receiver_state"), QStringLiteral("浙江省")},
                             {QStringLiteral("receiver_city"), QStringLiteral("杭州市")},
                             {QStringLiteral("receiver_district"), QStringLiteral("西湖区")},
                             {QStringLiteral("receiver_address"), QStringLiteral("文三路%1号").arg(number)},
                             {QStringLiteral("receiver_zip"), QStringLiteral("310000")},
                             {QStringLiteral("receiver_mobile"), QStringLiteral("13800000000")},
                             {QStringLiteral("buyer_message"), QStringLiteral("请尽快发货")}};
    return Xml::node(QStringLiteral("trade"), fields,
                     QStringLiteral("<orders>") + orders + QStringLiteral("</orders><promotion_details></promotion_details>"));
}

QByteArray LoadPlatform::tradeInfo(const QUrlQuery &query) const
{
    // The index maps the trade number to its position, which avoids a search through the list; an
    // unknown number is answered with an error.
    const auto found = m_tradeIndex.constFind(FakePlatform::value(query, QStringLiteral("tid")));
    if (found == m_tradeIndex.cend())
        return Xml::error(560, QStringLiteral("trade not found"));
    return Xml::response(QStringLiteral("trade_fullinfo_get_response"), tradeXml(m_trades.at(found.value())));
}

QByteArray LoadPlatform::refundsReceived(const QUrlQuery &query) const
{
    // Newest first, as the platform lists them.
    QList<Xml::Fields> listed;
    for (int n = int(m_refunds.size()) - 1; n >= 0; --n) {
        // In turn 5 this lists the refunds of turns 3, 4 and 5. A refund the service did not fetch
        // within that window is no longer offered, and the final turn, which does not advance,
        // sees the same window as the one before.
        if (m_refundTurns.at(n) > m_turn - kRefundTurnsListed)
            listed.append(m_refunds.at(n));
    }
    bool hasNext = false;
    QString rows;
    for (const Xml::Fields &refund : pageOf(listed, query, hasNext))
        rows += Xml::node(QStringLiteral("refund"), refund);
    return Xml::response(QStringLiteral("refunds_receive_get_response"),
                         Xml::element(QStringLiteral("total_results"), QString::number(listed.size()))
                             + (rows.isEmpty() ? QString() : QStringLiteral("<refunds>") + rows + QStringLiteral("</refunds>")));
}

// Accepts a shipment once per trade: the first call moves it from waiting to confirmed, and a
// second is refused because the status no longer fits.
QByteArray LoadPlatform::shipped(const QUrlQuery &query)
{
    const QString tid = FakePlatform::value(query, QStringLiteral("tid"));
    // Counted before the checks below, so refused calls and unknown trade numbers are recorded as
    // well. Moving it down would hide repeated confirmations from the checks after the run.
    ++m_confirmations[tid];
    const auto found = m_tradeIndex.constFind(tid);
    if (found == m_tradeIndex.cend())
        return Xml::error(15, QStringLiteral("trade not found"));
    Trade &trade = m_trades[found.value()];
    if (trade.status != waitSend)
        return Xml::error(15, QStringLiteral("trade status does not allow shipping"));
    // From here on advance() no longer counts the trade as open, and tradesSold() leaves it out of
    // the waiting list.
    trade.status = waitConfirm;
    return Xml::response(QStringLiteral("logistics_offline_send_response"),
                         Xml::node(QStringLiteral("shipping"), {{QStringLiteral("is_success"), QStringLiteral("true")}}));
}

// The last value per item and SKU wins, while the counter goes up with each call, so it can exceed
// the number of entries. The pair is not compared with known goods, so an upload for an unexpected
// SKU is stored too.
QByteArray LoadPlatform::quantity(const QUrlQuery &query)
{
    const QString numIid = FakePlatform::value(query, QStringLiteral("num_iid"));
    const QString sku = FakePlatform::value(query, QStringLiteral("sku_id"));
    m_quantities.insert(numIid + QLatin1Char(':') + sku, FakePlatform::value(query, QStringLiteral("quantity")).toInt());
    ++m_quantityUpdates;
    return Xml::response(QStringLiteral("item_quantity_update_response"),
                         Xml::node(QStringLiteral("item"), {{QStringLiteral("num_iid"), numIid}}));
}
