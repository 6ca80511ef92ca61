/*
 * Fetches trades and refunds from the platform and mirrors them into tb_trade, tb_order, tb_refund
 * and tb_PromotionDetail. The paged trade listing yields only ids; fetchTrade then requests each
 * trade whole into a TradeRecord, which is stored either for the whole page at once or by
 * writeTrade. Requests fill records in memory first, and writing starts only afterwards, so a
 * transaction does not wait for the platform. Refunds come as rows of their own paged list, whose
 * table is left to PagedFetch, or singly through fetchRefund, which a trade's last order line can
 * also trigger. The trade path and the single downloads share MirrorTable objects that are created
 * on first use.
 */
#include "service/download/TradeDownload.h"

#include "service/AppFormats.h"
#include "service/download/DownloadHost.h"
#include "service/download/ReplyDocument.h"

namespace {

// Sent exactly so, buyer_email twice included.
const QString kTradeFields = QStringLiteral(
    "seller_nick,buyer_nick,title,type,created,tid,seller_rate,buyer_flag,buyer_rate,status,payment,"
    "adjust_fee,post_fee,total_fee,pay_time,end_time,modified,consign_time,buyer_obtain_point_fee,point_fee,"
    "real_point_fee,received_payment,commission_fee,buyer_memo,seller_memo,alipay_no,buyer_message,pic_path,"
    "num_iid,num,price,buyer_alipay_no,receiver_name,receiver_state,receiver_city,receiver_district,"
    "receiver_address,receiver_zip,receiver_mobile,receiver_phone,buyer_email,seller_flag,seller_alipay_no,"
    "seller_mobile,seller_phone,seller_name,seller_email,available_confirm_fee,has_post_fee,"
    "timeout_action_time,snapshot_url,cod_fee,cod_status,shipping_type,trade_memo,is_3D,buyer_email,"
    "buyer_area,trade_from,orders,promotion_details");
// Sent by both the refund list and the single refund request, so that refundFields() can read the
// rows of either reply.
const QString kRefundFields = QStringLiteral(
    "refund_id,tid,title,buyer_nick,seller_nick,total_fee,status,created,refund_fee,oid,good_status,"
    "company_name,sid,payment,reason,desc,has_good_return,modified,order_status");
// Stored in place of an empty refund_status, and compared again in fetchTrade to decide whether a
// refund has to be requested.
const QString kNoRefund = QStringLiteral("NO_REFUND");

// Read for every row: built once.
const ReplyFields &tradeFields()
{
    using F = ReplyField;
    // The column takes the element's name unless a third value is given: only "type" is stored
    // under another one, type1. Ids such as tid and num_iid are read as text, so no number
    // conversion touches their digits.
    static const ReplyFields fields{{QStringLiteral("adjust_fee"), F::Money2},
            {QStringLiteral("alipay_no")},
            {QStringLiteral("available_confirm_fee"), F::Money2},
            {QStringLiteral("buyer_alipay_no")},
            {QStringLiteral("buyer_area")},
            {QStringLiteral("buyer_email")},
            {QStringLiteral("buyer_message")},
            {QStringLiteral("buyer_memo")},
            {QStringLiteral("buyer_nick")},
            {QStringLiteral("buyer_obtain_point_fee"), F::Money2},
            {QStringLiteral("buyer_rate"), F::Flag},
            {QStringLiteral("cod_fee"), F::Money2},
            {QStringLiteral("cod_status")},
            {QStringLiteral("created"), F::DateTime},
            {QStringLiteral("has_post_fee"), F::Flag},
            {QStringLiteral("is_3D"), F::Flag},
            {QStringLiteral("modified"), F::DateTime},
            {QStringLiteral("num"), F::Integer},
            {QStringLiteral("num_iid")},
            {QStringLiteral("payment"), F::Money2},
            {QStringLiteral("pic_path")},
            {QStringLiteral("point_fee"), F::Money2},
            {QStringLiteral("post_fee"), F::Money2},
            {QStringLiteral("price"), F::Money2},
            {QStringLiteral("real_point_fee"), F::Money2},
            {QStringLiteral("received_payment"), F::Money2},
            {QStringLiteral("receiver_address")},
            {QStringLiteral("receiver_city")},
            {QStringLiteral("receiver_district")},
            {QStringLiteral("receiver_mobile")},
            {QStringLiteral("receiver_name")},
            {QStringLiteral("receiver_phone")},
            {QStringLiteral("receiver_state")},
            {QStringLiteral("receiver_zip")},
            {QStringLiteral("seller_flag"), F::Integer},
            {QStringLiteral("seller_nick")},
            {QStringLiteral("seller_memo")},
            {QStringLiteral("seller_rate"), F::Flag},
            {QStringLiteral("shipping_type")},
            {QStringLiteral("snapshot_url")},
            {QStringLiteral("status")},
            {QStringLiteral("tid")},
            {QStringLiteral("timeout_action_time"), F::DateTime},
            {QStringLiteral("title")},
            {QStringLiteral("total_fee"), F::Money2},
            {QStringLiteral("trade_from")},
            {QStringLiteral("type"), F::Text, QStringLiteral("type1")}};
    return fields;
}

// Derives a table's columns from the same list that reads the reply, so a field added there
// reaches both the row's keys and the table description. A renamed field appears under its column:
// "type" gives type1.
QStringList columnsOf(const ReplyFields &fields)
{
    QStringList columns;
    for (const ReplyField &field : fields)
        columns.append(field.columnName());
    return columns;
}

// "address" is appended by hand because it is no element of the reply; fetchTrade composes it. The
// last filled list names the columns that a later download of the same tid refreshes, mostly
// states, memos and times that change during a trade's life.
MirrorTable::Description tradeTable()
{
    return {
        QStringLiteral("tb_trade"),
        {QStringLiteral("tid")},
        columnsOf(tradeFields()) << QStringLiteral("address"),
        QStringLiteral("buyer_message,buyer_memo,seller_memo,available_confirm_fee,buyer_obtain_point_fee,"
                       "received_payment,buyer_rate,seller_rate,cod_status,modified,shipping_type,status,"
                       "timeout_action_time,seller_flag")
            .split(QLatin1Char(',')),
        {}};
}

const ReplyFields &orderFields()
{
    using F = ReplyField;
    // There is no tid here: fetchTrade takes it from the enclosing trade, and orderTable() adds
    // its column.
    static const ReplyFields fields{{QStringLiteral("adjust_fee"), F::Money2},
            {QStringLiteral("buyer_rate"), F::Flag},
            {QStringLiteral("cid")},
            {QStringLiteral("discount_fee"), F::Money2},
            {QStringLiteral("is_oversold"), F::Flag},
            {QStringLiteral("num"), F::Integer},
            {QStringLiteral("num_iid")},
            {QStringLiteral("oid")},
            {QStringLiteral("payment"), F::Money2},
            {QStringLiteral("pic_path")},
            {QStringLiteral("price"), F::Money2},
            {QStringLiteral("refund_status")},
            {QStringLiteral("seller_rate"), F::Flag},
            {QStringLiteral("seller_type")},
            {QStringLiteral("sku_id")},
            {QStringLiteral("sku_properties_name")},
            {QStringLiteral("snapshot_url")},
            {QStringLiteral("status")},
            {QStringLiteral("timeout_action_time"), F::DateTime},
            {QStringLiteral("title")},
            {QStringLiteral("total_fee"), F::Money2},
            {QStringLiteral("refund_id")}};
    return fields;
}

// Keyed by oid, so one trade can have several rows that share a tid. A repeated download refreshes
// only the rating, oversold, refund, status and timeout columns.
MirrorTable::Description orderTable()
{
    return {QStringLiteral("tb_order"),
            {QStringLiteral("oid")},
            QStringList{QStringLiteral("tid")} + columnsOf(orderFields()),
            QStringLiteral(
                "buyer_rate,is_oversold,seller_rate,refund_status,refund_id,status,timeout_action_time")
                .split(QLatin1Char(',')),
            {}};
}

const ReplyFields &promotionFields()
{
    using F = ReplyField;
    // discount_fee is read as Money and so keeps all its decimals, unlike the Money2 amounts of
    // trades and order lines. A missing gift_item_num becomes 0.
    static const ReplyFields fields{{QStringLiteral("id")},
            {QStringLiteral("promotion_name")},
            {QStringLiteral("discount_fee"), F::Money},
            {QStringLiteral("gift_item_name")},
            {QStringLiteral("gift_item_id")},
            {QStringLiteral("gift_item_num"), F::Integer},
            {QStringLiteral("promotion_desc")},
            {QStringLiteral("promotion_id")}};
    return fields;
}

// Inserted once: of several promotions that share an id the first one stored stays.
MirrorTable::Description promotionTable()
{
    return {
        QStringLiteral("tb_PromotionDetail"), {QStringLiteral("id")}, columnsOf(promotionFields()), {}, {}};
}

const ReplyFields &refundFields()
{
    using F = ReplyField;
    // The amounts keep the precision received: 12.346 stays 12.346 here, while a Money2 field of a
    // trade would give 12.35. The element "desc" goes to the column desc1.
    static const ReplyFields fields{{QStringLiteral("refund_id")},
            {QStringLiteral("tid")},
            {QStringLiteral("oid")},
            {QStringLiteral("total_fee"), F::Money},
            {QStringLiteral("buyer_nick")},
            {QStringLiteral("seller_nick")},
            {QStringLiteral("created"), F::DateTime},
            {QStringLiteral("modified"), F::DateTime},
            {QStringLiteral("order_status")},
            {QStringLiteral("status")},
            {QStringLiteral("good_status")},
            {QStringLiteral("has_good_return"), F::Flag},
            {QStringLiteral("refund_fee"), F::Money},
            {QStringLiteral("payment"), F::Money},
            {QStringLiteral("reason")},
            {QStringLiteral("desc"), F::Text, QStringLiteral("desc1")},
            {QStringLiteral("title")},
            {QStringLiteral("num"), F::Money},
            {QStringLiteral("company_name")},
            {QStringLiteral("sid")}};
    return fields;
}

// All columns except the key are refreshed, so a refund that arrives again, from the list, with
// its trade or singly, replaces the stored values as a whole.
MirrorTable::Description refundTable()
{
    QStringList update = columnsOf(refundFields());
    update.removeOne(QStringLiteral("refund_id"));
    return {
        QStringLiteral("tb_refund"), {QStringLiteral("refund_id")}, columnsOf(refundFields()), update, {}};
}

// A column that is absent or holds NULL gives an empty text, so callers can test isEmpty() without
// checking first whether the column exists.
QString text(const QVariantMap &row, const QString &column)
{
    return row.value(column).toString();
}

} // namespace

// Gives the text sent as the "status" filter of the trade listing. The switch has no default,
// which lets a compiler warn when an enumerator has no case.
QString tradeStatusName(TTrade_Status status)
{
    switch (status) {
    case TTrade_Status::WAIT_BUYER_PAY: return QStringLiteral("WAIT_BUYER_PAY");
    case TTrade_Status::WAIT_SELLER_SEND_GOODS: return QStringLiteral("WAIT_SELLER_SEND_GOODS");
    case TTrade_Status::WAIT_BUYER_CONFIRM_GOODS: return QStringLiteral("WAIT_BUYER_CONFIRM_GOODS");
    case TTrade_Status::TRADE_BUYER_SIGNED: return QStringLiteral("TRADE_BUYER_SIGNED");
    case TTrade_Status::TRADE_FINISHED: return QStringLiteral("TRADE_FINISHED");
    case TTrade_Status::TRADE_CLOSED: return QStringLiteral("TRADE_CLOSED");
    case TTrade_Status::ALL_WAIT_PAY: return QStringLiteral("ALL_WAIT_PAY");
    case TTrade_Status::ALL_CLOSED: return QStringLiteral("ALL_CLOSED");
    }
    // Reached only by a value outside the cases above; the result is then a null text.
    return {};
}

TradeDownload::TradeDownload(DownloadHost &host) : m_host(host) {}

TradeDownload::~TradeDownload() = default;

MirrorTable &TradeDownload::table(std::unique_ptr<MirrorTable> &slot,
                                  const MirrorTable::Description &description)
{
    // The description counts only on the first call for a slot; later calls return the existing
    // table and ignore it. Each slot must therefore be passed with the same description
    // everywhere.
    if (!slot)
        slot = std::make_unique<MirrorTable>(m_host.database(), description);
    return *slot;
}

// ---- trades

FetchDescription TradeDownload::tradesDescription(TTrade_Status status, const QDateTime &from,
                                                  const QDateTime &to)
{
    // The description's table stays unset because a listed row holds nothing but its tid; the
    // callbacks below do all the writing. They capture this, so the TradeDownload must outlive any
    // PagedFetch that runs the description.
    FetchDescription routine;
    routine.method = QStringLiteral("taobao.trades.sold.get");
    routine.pageParameter = QStringLiteral("page_no");
    routine.pageSize = 100;
    routine.fields = QStringLiteral("tid");
    routine.filters = {{QStringLiteral("start_created"), AppFormats::formatDateTime(from)},
                       {QStringLiteral("end_created"), AppFormats::formatDateTime(to)},
                       {QStringLiteral("use_has_next"), QStringLiteral("true")},
                       {QStringLiteral("status"), tradeStatusName(status)}};
    // Names all seven parameters set above: fields, the page and its size, and the four filters.
    // Keep it in step when a filter is added or renamed.
    routine.parameterOrder =
        QStringLiteral("fields,start_created,end_created,page_no,page_size,use_has_next,status")
            .split(QLatin1Char(','));
    routine.listElement = QStringLiteral("trades");
    // Belongs with the use_has_next filter above: a true has_next in the reply makes the fetch go
    // on to another page.
    routine.hasNextElement = QStringLiteral("has_next");
    routine.rowFields = {{QStringLiteral("tid")}};
    routine.progressWords = QStringLiteral("正在下载订单信息.第");
    routine.endLine = QStringLiteral("本次订单信息下载完成!");
    // Nothing of the listed trade is stored: each one is fetched whole and written with its page.
    routine.prepareRow = [this](FetchedRow &row) {
        // Runs before the page's transaction, so the requests for the full trade and its refund
        // hold no lock on the database. Returning false leaves just this trade out of the page; an
        // unreadable reply leaves as an exception instead.
        TradeRecord record;
        if (!fetchTrade(text(row.values, QStringLiteral("tid")), record))
            return false;
        // Stored as exactly a TradeRecord. afterWrite and writeAll cast back to that type, and
        // std::any_cast throws std::bad_any_cast for any other.
        row.extra = record;
        return true;
    };
    routine.afterWrite = [this](const FetchedRow &row) {
        // Does the row's entire write when rows go one by one, inside that row's savepoint. The
        // cast to a reference avoids copying the record.
        writeTrade(std::any_cast<const TradeRecord &>(row.extra));
    };
    // A page's trades, their lines, refunds and promotions in one statement each.
    routine.writeAll = [this](const QList<FetchedRow> &rows) {
        // Must have the same effect as writeTrade for each row, because the page falls back to
        // that path when this one fails. The four upserts share one savepoint, so an exception in
        // the last also undoes the first three before the rows are tried singly.
        QList<QVariantMap> trades;
        QList<QVariantMap> orders;
        QList<QVariantMap> refunds;
        QList<QVariantMap> promotions;
        for (const FetchedRow &row : rows) {
            const auto &record = std::any_cast<const TradeRecord &>(row.extra);
            trades.append(record.trade);
            // Appending a list joins its elements: trades with one and three lines leave four
            // entries in orders, not two.
            orders.append(record.orders);
            // Filled only when fetchTrade found a refund on the trade's last line, so refunds can
            // be shorter than trades or empty.
            if (record.refund)
                refunds.append(*record.refund);
            promotions.append(record.promotions);
        }
        table(m_trades, tradeTable()).upsertAll(trades);
        table(m_orders, orderTable()).upsertAll(orders);
        table(m_refunds, refundTable()).upsertAll(refunds);
        table(m_promotions, promotionTable()).upsertAll(promotions);
    };
    return routine;
}

// page is the first page requested, and the run continues from there. False means that a call, a
// row or a write failed somewhere, though other pages may already be stored.
bool TradeDownload::DownloadTrades(TTrade_Status status, int page, const QDateTime &from,
                                   const QDateTime &to)
{
    return PagedFetch(m_host, tradesDescription(status, from, to)).run(page);
}

// Fetches and stores one trade outside any paged run, with the same record and the same writer as
// the listing. False covers a failed request, a reply without the trade, unreadable data and a
// failed write.
bool TradeDownload::DownloadTrade(const QString &tid)
{
    TradeRecord record;
    // fetchTrade throws AppError for a reply that is not XML or a number that is not one. No
    // PagedFetch surrounds this call, so the failure is logged here.
    try {
        if (!fetchTrade(tid, record))
            return false;
    } catch (const std::exception &error) {
        m_host.addLog(PagedFetch::messageOf(error), DownloadHost::Error);
        return false;
    }
    // One row, so the index is ignored. writeRows may run the callback a second time after a
    // transaction failed as a whole; that works because writeTrade leaves the record unchanged and
    // only upserts.
    return PagedFetch::writeRows(m_host, 1, [&](qsizetype) { writeTrade(record); });
}

// Fills record from one full-info request and, where the last line calls for it, one refund
// request; nothing is written to the database. False means the call failed or brought no trade.
// Unreadable XML or numbers in the trade itself throw, and the callers have to expect that.
bool TradeDownload::fetchTrade(const QString &tid, TradeRecord &record)
{
    const QString method = QStringLiteral("taobao.trade.fullinfo.get");
    Tapi_params params{{QStringLiteral("tid"), tid}, {QStringLiteral("fields"), kTradeFields}};
    QString reply;
    if (!m_host.callApi(method, params, reply))
        return false;
    const ReplyDocument document(reply);
    const QDomElement trade = document.root().firstChildElement(QStringLiteral("trade"));
    // A successful call can still bring a reply without a trade element. It is reported and
    // treated as a failure, since there would be no tid to store anything under.
    if (trade.isNull()) {
        m_host.addLog(method + QStringLiteral(" 没有返回订单信息: ") + tid, DownloadHost::Error);
        return false;
    }

    // One malformed number, such as a payment of "abc", throws here and abandons the whole trade,
    // before its lines are looked at.
    record.trade = ReplyDocument::readRow(trade, tradeFields());
    // A reference, so the address inserted next lands in record.trade itself.
    QVariantMap &values = record.trade;
    // City, district and street are joined without separators, and the state is left out: "杭州市",
    // "西湖区" and "1号" give "杭州市西湖区1号". A missing part adds nothing.
    values.insert(QStringLiteral("address"), text(values, QStringLiteral("receiver_city"))
                                                 + text(values, QStringLiteral("receiver_district"))
                                                 + text(values, QStringLiteral("receiver_address")));
    m_host.addLog(QStringLiteral("订单号：") + text(values, QStringLiteral("tid"))
                      + QStringLiteral("　订购时间:") + text(values, QStringLiteral("created"))
                      + QStringLiteral("  买家:") + text(values, QStringLiteral("buyer_nick"))
                      + QStringLiteral("  状态：") + text(values, QStringLiteral("status")),
                  DownloadHost::Progress);

    // A trade without an "orders" element gives a null element, which has no children, so the list
    // is empty and the loop is skipped.
    const QList<QDomElement> orders =
        ReplyDocument::children(trade.firstChildElement(QStringLiteral("orders")));
    for (const QDomElement &element : orders) {
        // A stop ends the reading of lines but not the method: the record keeps the lines read so
        // far and the result is still true.
        if (m_host.stopRequested())
            break;
        QVariantMap order = ReplyDocument::readRow(element, orderFields());
        // The tid comes from the trade, as orderFields() does not read one; it ties the line to
        // its tb_trade row.
        order.insert(QStringLiteral("tid"), values.value(QStringLiteral("tid")));
        // A line without a SKU is keyed like the item's one SKU row: sku_id = num_iid.
        if (text(order, QStringLiteral("sku_id")).isEmpty())
            order.insert(QStringLiteral("sku_id"), order.value(QStringLiteral("num_iid")));
        // An empty status becomes NO_REFUND, so the stored column is not left empty and the check
        // of the last line below needs to know only one spelling of "none".
        if (text(order, QStringLiteral("refund_status")).isEmpty())
            order.insert(QStringLiteral("refund_status"), kNoRefund);
        record.orders.append(order);
        // Counts the lines in the reply, not those read so far, so the first of several is logged
        // too, while a trade's single line is not listed separately.
        if (orders.size() > 1)
            m_host.addLog(QString(17, QLatin1Char(' ')) + QStringLiteral("子订单号：")
                              + text(order, QStringLiteral("oid")),
                          DownloadHost::Progress);
    }

    // Only the last line decides; refunds of the other lines come with the refund download.
    if (!record.orders.isEmpty() && !m_host.stopRequested()) {
        // constLast() needs a non-empty list, which the condition above ensures. The reference
        // stays valid during the refund request because that fills only record.refund.
        const QVariantMap &last = record.orders.constLast();
        const QString refundId = text(last, QStringLiteral("refund_id"));
        // Both a status other than NO_REFUND and an id are needed. With a refund on the first of
        // two lines and NO_REFUND on the second, no request is made here.
        if (text(last, QStringLiteral("refund_status")) != kNoRefund && !refundId.isEmpty()) {
            // A refund that cannot be read must not cost the trade. The exception ends here and a
            // false result is ignored; in both cases record.refund stays empty and the trade is
            // stored without it.
            try {
                fetchRefund(refundId, record.refund);
            } catch (const std::exception &error) {
                m_host.addLog(PagedFetch::messageOf(error), DownloadHost::Error);
            }
        }
    }

    const QList<QDomElement> promotions =
        ReplyDocument::children(trade.firstChildElement(QStringLiteral("promotion_details")));
    for (const QDomElement &element : promotions) {
        if (m_host.stopRequested())
            break;
        // Not caught here, unlike the refund: a promotion with a malformed number makes the whole
        // fetch throw.
        record.promotions.append(ReplyDocument::readRow(element, promotionFields()));
    }
    return true;
}

// Opens no transaction of its own. Both callers run it inside a row's savepoint, which is what
// keeps a trade, its lines, refund and promotions together: an exception from any upsert undoes
// them all.
void TradeDownload::writeTrade(const TradeRecord &record)
{
    table(m_trades, tradeTable()).upsert(record.trade);
    for (const QVariantMap &order : record.orders)
        table(m_orders, orderTable()).upsert(order);
    if (record.refund)
        table(m_refunds, refundTable()).upsert(*record.refund);
    for (const QVariantMap &promotion : record.promotions)
        table(m_promotions, promotionTable()).upsert(promotion);
}

// ---- refunds

bool TradeDownload::DownloadRefunds(int page, const QDateTime &from, const QDateTime &to)
{
    // The list already carries every refund in full, so unlike the trades no further request per
    // row is needed. The table is set and there are no write callbacks, which lets PagedFetch try
    // a page's rows together first.
    FetchDescription routine;
    routine.method = QStringLiteral("taobao.refunds.receive.get");
    routine.pageParameter = QStringLiteral("page_no");
    routine.pageSize = 40;
    routine.fields = kRefundFields;
    // Selects by time of modification, so a refund that changed since an earlier download is
    // listed again and its stored row refreshed.
    routine.filters = {{QStringLiteral("start_modified"), AppFormats::formatDateTime(from)},
                       {QStringLiteral("end_modified"), AppFormats::formatDateTime(to)}};
    routine.parameterOrder =
        QStringLiteral("fields,start_modified,end_modified,page_no,page_size").split(QLatin1Char(','));
    // No has-next element is set for this list, so the number of pages rests on the description's
    // default, total_results.
    routine.listElement = QStringLiteral("refunds");
    routine.rowFields = refundFields();
    routine.table = refundTable();
    routine.progressWords = QStringLiteral("正在下载退货信息.第");
    routine.endLine = QStringLiteral("本次退货信息下载完成!");
    // Serves only to log each refund before the page is written; returning true keeps the row.
    routine.prepareRow = [this](FetchedRow &row) {
        logRefund(row.values);
        return true;
    };
    return PagedFetch(m_host, routine).run(page);
}

// Stores one refund by its id. An answer without a refund counts as success with nothing written;
// false is kept for a failed call, unreadable data or a failed write.
bool TradeDownload::DownloadRefund(const QString &refundId)
{
    std::optional<QVariantMap> refund;
    try {
        if (!fetchRefund(refundId, refund))
            return false;
    } catch (const std::exception &error) {
        m_host.addLog(PagedFetch::messageOf(error), DownloadHost::Error);
        return false;
    }
    if (!refund)
        return true;
    return PagedFetch::writeRows(m_host, 1,
                                 [&](qsizetype) { table(m_refunds, refundTable()).upsert(*refund); });
}

// Leaves refund unset and returns true when the reply holds none, so callers must test the
// optional as well as the result. Unreadable replies throw AppError, which both callers catch and
// log.
bool TradeDownload::fetchRefund(const QString &refundId, std::optional<QVariantMap> &refund)
{
    Tapi_params params{{QStringLiteral("fields"), kRefundFields}, {QStringLiteral("refund_id"), refundId}};
    QString reply;
    if (!m_host.callApi(QStringLiteral("taobao.refund.get"), params, reply))
        return false;
    const ReplyDocument document(reply);
    const QDomElement element = document.root().firstChildElement(QStringLiteral("refund"));
    if (element.isNull())
        return true;
    // Assigned only after the whole row has been read, so an exception from a malformed number
    // leaves refund as it was.
    refund = ReplyDocument::readRow(element, refundFields());
    logRefund(*refund);
    return true;
}

// Takes a row already read by refundFields(), so the list and the single request produce the same
// progress line. A missing value shows as empty text.
void TradeDownload::logRefund(const QVariantMap &refund)
{
    m_host.addLog(QStringLiteral("退货单号：") + text(refund, QStringLiteral("refund_id"))
                      + QStringLiteral("  买家:") + text(refund, QStringLiteral("buyer_nick"))
                      + QStringLiteral("  状态：") + text(refund, QStringLiteral("status")),
                  DownloadHost::Progress);
}
