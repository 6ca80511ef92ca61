/*
 * Composes the SQL that lists order lines for picking, for two kinds of order source: distribution
 * orders and Taobao trades. A statement is a fixed select followed by a condition and the user's
 * search terms, joined as plain text. The selects therefore end in a where clause, and the
 * conditions made here are either empty or begin with " and ". Whether a line is picked is read
 * from the mark in the source's line table, and an empty mark means not picked.
 */
#include "modules/fulfilment/OrderLineQuery.h"

#include "framework/find/SearchConditions.h"

namespace {

// Statuses in which a line can still count as picked or unpicked work; the closed ones are left
// out. The parentheses are part of the text, ready to follow "in".
const QString liveStatuses =
    QStringLiteral("('WAIT_SELLER_SEND_GOODS','WAIT_BUYER_CONFIRM_GOODS','TRADE_FINISHED')");
// Adds the two closed statuses to the live ones. A line in a status not listed here, such as one
// waiting for payment, does not appear under conditions that use it.
const QString allStatuses = QStringLiteral("('WAIT_SELLER_SEND_GOODS','WAIT_BUYER_CONFIRM_GOODS',"
                                           "'TRADE_CLOSED','TRADE_CLOSED_BY_TAOBAO','TRADE_FINISHED')");

QString taobaoSelect()
{
    // The status and SKU tables are inner-joined, so a line without a matching row in one of them
    // is not listed. The commodity is left-joined: a SKU not tied to a commodity stays in the list
    // with stock 0. Stock is shown less presold pieces, so 10 in stock with 3 presold reads 7, and
    // it can fall below zero. The closing 1=1 gives the appended conditions something to follow.
    return QStringLiteral(
        "select tb_trade.tid,tb_trade.buyer_nick,tb_trade.seller_nick,tb_trade.buyer_message,tb_trade.seller_memo,"
        "tb_trade.receiver_name,tb_trade.address,tb_trade.receiver_zip,tb_trade.receiver_mobile,"
        "tb_trade.receiver_phone,tb_trade.buyer_email,tb_trade.created,tb_order.oid,tb_order.total_fee,"
        "tb_order.title,tb_order.price,tb_order.sku_properties_name,tb_order.num_iid,tb_order.sku_id,"
        "tb_order.num,tb_sku.commodity_code,zu_commodity.bar,zu_commodity.cost_price,"
        "coalesce(zu_commodity.stock,0)-coalesce(zu_commodity.presell,0) as stock,"
        "tb_trade_status.status_name,tb_refund_status.status_name as refund_status_name "
        "from tb_trade inner join tb_order on tb_order.tid=tb_trade.tid "
        "inner join tb_trade_status on tb_trade_status.status=tb_trade.status "
        "inner join tb_refund_status on tb_refund_status.status=tb_order.refund_status "
        "inner join tb_sku on tb_sku.num_iid=tb_order.num_iid and tb_sku.sku_id=tb_order.sku_id "
        "left join zu_commodity on zu_commodity.commodity_code=tb_sku.commodity_code "
        "where 1=1");
}

// Both order tables have a fenxiao_id, so the line's own is returned as line_id. A SKU is matched
// by product and by its name against the line's properties, so two SKUs of one product with the
// same name would list the line twice. Stock is given here without taking off presold pieces,
// unlike in taobaoSelect.
QString distributionSelect()
{
    // A product without SKUs has its one SKU row with an empty name, and its lines carry no
    // properties: both sides are compared as empty texts then.
    return QStringLiteral(
        "select fx_PurchaseOrder.fenxiao_id,fx_PurchaseOrder.id,fx_SubPurchaseOrder.tc_order_id,"
        "fx_SubPurchaseOrder.fenxiao_id as line_id,fx_PurchaseOrder.trade_type,fx_PurchaseOrder.supplier_memo,"
        "fx_PurchaseOrder.memo,fx_PurchaseOrder.rece_name,fx_PurchaseOrder.phone,fx_PurchaseOrder.mobile_phone,"
        "fx_PurchaseOrder.fulladdress,fx_PurchaseOrder.zip,fx_PurchaseOrder.supplier_username,"
        "fx_PurchaseOrder.distributor_username,fx_PurchaseOrder.created,fx_SubPurchaseOrder.refund_fee,"
        "fx_SubPurchaseOrder.item_id,fx_SubPurchaseOrder.sku_properties,fx_SubPurchaseOrder.title,"
        "fx_SubPurchaseOrder.num,fx_SubPurchaseOrder.distributor_payment,fx_SubPurchaseOrder.buyer_payment,"
        "fx_SubPurchaseOrder.price,fx_Sku.commodity_code,fx_Sku.id as sku_id,zu_commodity.cost_price,"
        "zu_commodity.sales_price,zu_commodity.bar,coalesce(zu_commodity.stock,0) as stock,"
        "fx_order_status.status_name "
        "from fx_PurchaseOrder "
        "inner join fx_SubPurchaseOrder on fx_SubPurchaseOrder.pfenxiao_id=fx_PurchaseOrder.fenxiao_id "
        "inner join fx_Sku on fx_Sku.pid=fx_SubPurchaseOrder.item_id "
        "and coalesce(fx_Sku.name,'')=coalesce(fx_SubPurchaseOrder.sku_properties,'') "
        "inner join fx_order_status on fx_order_status.status=fx_PurchaseOrder.status "
        "left join zu_commodity on zu_commodity.commodity_code=fx_Sku.commodity_code "
        "where fx_PurchaseOrder.id<>'0' and coalesce(fx_PurchaseOrder.buyer_nick,'')=''");
}

// Order type 2 is the distribution source; every other value is handled as Taobao.
bool isDistribution(const OrderSource &source)
{
    return source.orderType == 2;
}

// A null mark and an empty one are made equal, so a plain comparison with '' finds every unmarked
// line.
QString lineMark(const OrderSource &source)
{
    return QStringLiteral("coalesce(%1.dbstatus,'')").arg(source.lineTable);
}

} // namespace

// The first caption, all orders, has no case of its own in tabCondition and is served by the
// default branches.
QStringList OrderLineQuery::tabCaptions()
{
    return {QStringLiteral("所有订单"),   QStringLiteral("未发货订单"), QStringLiteral("已发货订单"),
            QStringLiteral("未拣货订单"), QStringLiteral("已拣货订单"), QStringLiteral("交易成功订单"),
            QStringLiteral("交易关闭订单"), QStringLiteral("退款订单")};
}

// Nothing is inserted between the parts, so condition and search must each be empty or start with
// a space and "and".
QString OrderLineQuery::statement(const OrderSource &source, const QString &condition, const QString &search)
{
    return (isDistribution(source) ? distributionSelect() : taobaoSelect()) + condition + search;
}

// Distribution tabs test the status of the whole purchase order, apart from refunds, which are
// read from its lines. Taobao tabs test the line's own status, so lines of one trade can fall
// under different tabs.
QString OrderLineQuery::tabCondition(const OrderSource &source, int tab)
{
    if (isDistribution(source)) {
        // Added only to the two picking tabs, so that orders still waiting for payment are neither
        // offered as unpicked nor shown as picked.
        const QString open = QStringLiteral(" and fx_PurchaseOrder.status<>'WAIT_BUYER_PAY'");
        switch (tab) {
        case NotShipped:
            return QStringLiteral(" and fx_PurchaseOrder.status='WAIT_SELLER_SEND_GOODS'");
        case Shipped:
            return QStringLiteral(" and fx_PurchaseOrder.status='WAIT_BUYER_CONFIRM_GOODS'");
        case NotPicked:
            return QStringLiteral(" and ") + lineMark(source) + QStringLiteral("=''") + open;
        case Picked:
            return QStringLiteral(" and ") + lineMark(source) + QStringLiteral("<>''") + open;
        case Finished:
            return QStringLiteral(" and fx_PurchaseOrder.status='TRADE_FINISHED'");
        case Closed:
            return QStringLiteral(" and fx_PurchaseOrder.status='TRADE_CLOSED'");
        case Refunds:
            return QStringLiteral(" and fx_SubPurchaseOrder.status in ('TRADE_REFUNDED','TRADE_REFUNDING')");
        // No condition at all: this tab also lists orders that are waiting for payment, while the
        // Taobao default below is limited to allStatuses.
        default:
            return {};
        }
    }
    switch (tab) {
    case NotShipped:
        return QStringLiteral(" and tb_order.status='WAIT_SELLER_SEND_GOODS'");
    case Shipped:
        return QStringLiteral(" and tb_order.status='WAIT_BUYER_CONFIRM_GOODS'");
    case NotPicked:
        return QStringLiteral(" and tb_order.status in ") + liveStatuses + QStringLiteral(" and ") +
               lineMark(source) + QStringLiteral("=''");
    case Picked:
        return QStringLiteral(" and tb_order.status in ") + liveStatuses + QStringLiteral(" and ") +
               lineMark(source) + QStringLiteral("<>''");
    case Finished:
        return QStringLiteral(" and tb_order.status='TRADE_FINISHED'");
    case Closed:
        return QStringLiteral(" and tb_order.status in ('TRADE_CLOSED','TRADE_CLOSED_BY_TAOBAO')");
    case Refunds:
        // Named by exclusion: any refund status other than these two puts the line on this tab,
        // including one added later.
        return QStringLiteral(" and tb_order.refund_status not in ('CLOSED','NO_REFUND')");
    default:
        return QStringLiteral(" and tb_order.status in ") + allStatuses;
    }
}

// For Taobao both the trade and the line must be live, so an open trade's closed lines do not show
// at first. For distribution, opening the list and searching use the same condition.
QString OrderLineQuery::openingCondition(const OrderSource &source)
{
    if (isDistribution(source))
        return searchCondition(source);
    return QStringLiteral(" and tb_trade.status in ") + liveStatuses + QStringLiteral(" and tb_order.status in ") +
           liveStatuses + QStringLiteral(" and ") + lineMark(source) + QStringLiteral("=''");
}

// Wider than the opening condition for Taobao: closed lines are included and the trade's status is
// not tested, but picked lines stay out in both cases.
QString OrderLineQuery::searchCondition(const OrderSource &source)
{
    if (isDistribution(source))
        return QStringLiteral(" and ") + lineMark(source) +
               QStringLiteral("='' and fx_PurchaseOrder.status<>'WAIT_BUYER_PAY'");
    return QStringLiteral(" and tb_order.status in ") + allStatuses + QStringLiteral(" and ") + lineMark(source) +
           QStringLiteral("=''");
}

// The table name is put in front because the statement joins several tables; it has to be one that
// the select for this source contains.
QString OrderLineQuery::createdColumn(const OrderSource &source)
{
    return source.orderTable + QStringLiteral(".created");
}

// An invalid date adds no term and leaves the range open at this end. The day counts from its
// first moment, so an order created at midnight is included.
void OrderLineQuery::addCreatedFrom(SearchConditions &conditions, const OrderSource &source, const QDate &from)
{
    if (from.isValid())
        conditions.addTerm(createdColumn(source) + QStringLiteral(">=%1"), from.startOfDay());
}

// With 31 March entered, the term is created before 1 April 00:00, so an order from 23:59:59.9 on
// the 31st is still found. An invalid date leaves the end open.
void OrderLineQuery::addCreatedTo(SearchConditions &conditions, const OrderSource &source, const QDate &to)
{
    // The day itself is wanted: everything before the start of the next day.
    if (to.isValid())
        conditions.addTerm(createdColumn(source) + QStringLiteral("<%1"), to.addDays(1).startOfDay());
}
