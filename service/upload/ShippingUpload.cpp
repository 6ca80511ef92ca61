/*
 * Sends the shipments of picking documents to the platform and then brings the local tables into
 * line. run() reads one row per document and trade, checks that the trade still waits, settles the
 * waybill number, sends, marks the result in a transaction and queues a message if asked. Shop
 * trades and distribution orders live in different tables, so each kind supplies its own
 * statements while the loop stays the same. The order within a row matters: nothing local changes
 * before the platform has accepted the shipment.
 */
#include "service/upload/ShippingUpload.h"

#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "service/download/DownloadHost.h"
#include "service/download/PagedFetch.h"
#include "service/upload/LocalRows.h"
#include "service/upload/PlatformUpdates.h"

#include <QRegularExpression>

namespace {

// The status a trade must have to be sent, and the one it gets afterwards. documentDone tests for
// the waiting status as well, so the marks and the selection depend on the same two texts.
const QString kWaiting = QStringLiteral("WAIT_SELLER_SEND_GOODS");
const QString kShipped = QStringLiteral("WAIT_BUYER_CONFIRM_GOODS");
// The courier code of a shipment without a waybill of its own, and the number sent for it.
const QString kOtherCourier = QStringLiteral("OTHER");
const QString kOtherWaybill = QStringLiteral("F0000000000");
// Order types below this value use the trade tables, this value uses the purchase order tables,
// and higher ones are skipped.
constexpr int kDistributionOrder = 2;
constexpr int kMessageLength = 250;

// A trade can fill several detail lines of a document; distinct reduces them to one row, so it is
// sent once. The left join keeps documents whose courier code is unknown to tb_logistics; their
// logistics_name is NULL.
const QString kShipments = QStringLiteral(
    "select distinct zu_picking_master.picking_id,zu_picking_detail.tid,zu_picking_master.post,"
    "zu_picking_master.post_no,zu_picking_master.receiver_mobile,zu_picking_master.receiver_name,"
    "tb_logistics.logistics_name,zu_picking_master.order_type "
    "from zu_picking_master join zu_picking_detail on "
    "zu_picking_master.picking_id=zu_picking_detail.picking_id "
    "left join tb_logistics on zu_picking_master.post=tb_logistics.logistics_code "
    "where zu_picking_master.picking_state=2 and zu_picking_master.ispick=0 and "
    "zu_picking_detail.nick=:nick "
    "order by zu_picking_master.picking_id,zu_picking_detail.tid");

// The statements of one kind of order: is the trade still waiting, and what marks it shipped.
struct OrderKind
{
    // Returns a row while the trade waits and none otherwise; callers look only at whether there
    // is one.
    QString waiting;
    QStringList shipped;
    QString documentDone; // ispick once no trade of the document waits any more
};

// With trades A and B in one document, marking A leaves ispick at 0 because B still waits; the
// same update after B finds no waiting trade and sets it to 1.
const OrderKind &tradeKind()
{
    static const OrderKind kind{
        QStringLiteral("select 1 from tb_trade where status=:waiting and tid=:tid"),
        {QStringLiteral("update tb_trade set status=:shipped where tid=:tid"),
         QStringLiteral("update tb_order set dbstatus=:shipped where tid=:tid")},
        QStringLiteral(
            "update zu_picking_master set ispick=1 where picking_id=:picking_id and not exists "
            "(select 1 from zu_picking_detail join tb_trade on tb_trade.tid=zu_picking_detail.tid "
            "where zu_picking_detail.picking_id=:picking_id and tb_trade.status=:waiting)")};
    return kind;
}

// Same pattern as tradeKind(), but zu_picking_detail.tid is matched against the id of the purchase
// order.
const OrderKind &distributionKind()
{
    static const OrderKind kind{
        QStringLiteral("select 1 from fx_PurchaseOrder where status=:waiting and id=:tid"),
        {QStringLiteral("update fx_PurchaseOrder set status=:shipped where id=:tid"),
         QStringLiteral("update fx_SubPurchaseOrder set dbstatus=:shipped where id=:tid")},
        QStringLiteral(
            "update zu_picking_master set ispick=1 where picking_id=:picking_id and not exists "
            "(select 1 from zu_picking_detail join fx_PurchaseOrder "
            "on fx_PurchaseOrder.id=zu_picking_detail.tid "
            "where zu_picking_detail.picking_id=:picking_id and fx_PurchaseOrder.status=:waiting)")};
    return kind;
}

const QString kQueueMessage =
    QStringLiteral("insert into zu_sms_send(mobile,content,sendtime,sort,send_count) "
                   "values(:mobile,:content,:sendtime,0,0)");

} // namespace

ShippingUpload::ShippingUpload(DownloadHost &host, PlatformUpdates &updates)
    : m_host(host), m_updates(updates), m_clock([] { return QDateTime::currentDateTime(); })
{}

QString ShippingUpload::messageText(const QString &templateText, const QString &logisticsName,
                                    const QString &waybill, const QString &consignee,
                                    const QString &shopName)
{
    // Only these four names count as placeholders; any other text in braces stays in the message.
    static const QRegularExpression placeholder(
        QStringLiteral("\\{(logisName|logisNum|consignee|shopName)\\}"));
    QString text;
    qsizetype from = 0;
    // One pass over the template, copying the text between matches: "No. {logisNum}!" with waybill
    // 12 adds "No. ", then "12", and the "!" follows after the loop. Inserted values are never
    // searched again.
    for (auto it = placeholder.globalMatch(templateText); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        text += templateText.mid(from, match.capturedStart() - from);
        const QString name = match.captured(1);
        if (name == QLatin1String("logisName"))
            text += logisticsName;
        else if (name == QLatin1String("logisNum"))
            text += waybill;
        else if (name == QLatin1String("consignee"))
            text += consignee;
        else
            text += shopName;
        from = match.capturedEnd();
    }
    return text + templateText.mid(from);
}

void ShippingUpload::run(const Message &message)
{
    LocalRows local(m_host);
    QList<QVariantMap> rows;
    if (!local.read(kShipments, {{QStringLiteral("nick"), m_host.currentNick()}}, rows) || rows.isEmpty())
        return;
    m_host.addLog(QStringLiteral("***********开始同步发货***********"), DownloadHost::Milestone);
    for (const QVariantMap &row : std::as_const(rows)) {
        if (m_host.stopRequested())
            break;
        const QString tid = LocalRows::text(row, "tid");
        const QString post = LocalRows::text(row, "post");
        const int orderType = row.value(QStringLiteral("order_type")).toInt();
        // A NULL order_type converts to 0 and is handled as a shop trade.
        if (orderType > kDistributionOrder)
            continue;
        const OrderKind &kind = orderType == kDistributionOrder ? distributionKind() : tradeKind();
        QList<QVariantMap> waiting;
        // Asked again for each row, as the selection was read before the first request. A trade
        // that stands in two documents is already marked when its second row comes up, and so is
        // not sent twice.
        if (!local.read(kind.waiting, {{QStringLiteral("waiting"), kWaiting}, {QStringLiteral("tid"), tid}},
                        waiting) ||
            waiting.isEmpty())
            continue;
        // For the courier "OTHER" the fixed number replaces whatever post_no holds. With other
        // couriers a NULL or blank number skips the row, and the trade goes on waiting for a later
        // run.
        const QString waybill = post == kOtherCourier ? kOtherWaybill : LocalRows::text(row, "post_no");
        if (waybill.trimmed().isEmpty())
            continue;

        // After a refusal the trade keeps its waiting status and the document its ispick=0, so the
        // next run selects them again.
        if (!m_updates.SendLogistics(tid, post, waybill))
            continue;

        // The platform has the shipment: the trade, its lines and, when it was the last one
        // waiting, the document are marked together or not at all.
        const QVariantMap values{{QStringLiteral("tid"), tid},
                                 {QStringLiteral("picking_id"), row.value(QStringLiteral("picking_id"))},
                                 {QStringLiteral("waiting"), kWaiting},
                                 {QStringLiteral("shipped"), kShipped}};
        try {
            const QSqlDatabase db = m_host.database();
            DbTransaction transaction(db);
            // The trade has to be marked before documentDone runs: that statement looks for
            // waiting trades of the document and would otherwise still find this one.
            for (const QString &statement : kind.shipped)
                Sql::exec(db, statement, values);
            Sql::exec(db, kind.documentDone, values);
            transaction.commit();
        } catch (const std::exception &error) {
            // Each row has its own transaction, so an error here leaves the marks of earlier rows
            // intact, and the run goes on.
            m_host.addLog(PagedFetch::messageOf(error), DownloadHost::Error);
        }

        if (message.queue) {
            // The cut to 250 characters comes after the replacement, so long names and numbers
            // count towards the limit.
            const QString text =
                messageText(message.templateText, LocalRows::text(row, "logistics_name"), waybill,
                            LocalRows::text(row, "receiver_name"), message.shopName)
                    .left(kMessageLength);
            // Queued outside the transaction above: a failed insert is logged but does not undo
            // the shipped marks.
            local.exec(kQueueMessage, {{QStringLiteral("mobile"), LocalRows::text(row, "receiver_mobile")},
                                       {QStringLiteral("content"), text},
                                       {QStringLiteral("sendtime"), m_clock()}});
        }
        m_host.addLog(QStringLiteral("同步发货 ") + tid + QStringLiteral(" 现在订单状态:") + kShipped,
                      DownloadHost::Progress);
    }
    // Also written when a stop request ended the loop early.
    m_host.addLog(QStringLiteral("***********完成同步发货***********"), DownloadHost::Milestone);
}
