/*
 * Builds the search form for platform orders and translates its editors into conditions. The
 * terminal shows it modally and calls conditions() only after it was accepted. Constructor and
 * conditions() are tied together by the editors' object names, which must match in both. The
 * conditions refer to tb_trade and tb_order, so the statement they are added to has to contain
 * both tables.
 */
#include "modules/fulfilment/ufrmSellFind.h"

#include "framework/find/FindFormBuilder.h"
#include "framework/find/SearchConditions.h"
#include "modules/fulfilment/OrderLineQuery.h"

TfrmSellFind::TfrmSellFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmSellFind"));
    setWindowTitle(QStringLiteral("销售订单查询"));
    FindFormBuilder form(this);
    form.addDateRange(QStringLiteral("cxDateEdit1"), QStringLiteral("cxDateEdit2"), QStringLiteral("成交时间："));
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("订单号："));
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("客户名称："));
    form.addText(QStringLiteral("cxTextEdit3"), QStringLiteral("商品名称："));
    form.addText(QStringLiteral("cxTextEdit4"), QStringLiteral("淘宝代码："));
    form.addText(QStringLiteral("cxTextEdit5"), QStringLiteral("收货人："));
    form.addText(QStringLiteral("cxTextEdit6"), QStringLiteral("手机："));
    form.addText(QStringLiteral("cxTextEdit7"), QStringLiteral("电话："));
    // The user picks a status_name, but the status code is the key, and that code is what
    // conditions() compares with the order's column.
    form.addLookup(QStringLiteral("cxLookupComboBox1"), QStringLiteral("订单状态："), QStringLiteral("q_trade_status"),
                   QStringLiteral("select status,status_name from tb_trade_status order by status"),
                   QStringLiteral("status"), QStringLiteral("status_name"));
    form.addLookup(QStringLiteral("cxLookupComboBox2"), QStringLiteral("退款状态："),
                   QStringLiteral("q_refund_status"),
                   QStringLiteral("select status,status_name from tb_refund_status order by status"),
                   QStringLiteral("status"), QStringLiteral("status_name"));
    form.addText(QStringLiteral("cxTextEdit8"), QStringLiteral("买家备注关键字："));
}

void TfrmSellFind::conditions(SearchConditions &c) const
{
    // The source is fixed to the platform's, since the other conditions name its tables directly.
    // It tells OrderLineQuery which orders the two creation dates apply to.
    const OrderSource &source = OrderSource::taobao();
    OrderLineQuery::addCreatedFrom(c, source, value(QStringLiteral("cxDateEdit1")).toDate());
    OrderLineQuery::addCreatedTo(c, source, value(QStringLiteral("cxDateEdit2")).toDate());
    c.addEquals(QStringLiteral("tb_trade.tid"), value(QStringLiteral("cxTextEdit1")));
    c.addEquals(QStringLiteral("tb_trade.buyer_nick"), value(QStringLiteral("cxTextEdit2")));
    // Title and buyer message match any part of the text; the numbers, names and phones have to be
    // equal to what was typed.
    c.addContains(QStringLiteral("tb_order.title"), value(QStringLiteral("cxTextEdit3")).toString());
    c.addEquals(QStringLiteral("tb_order.num_iid"), value(QStringLiteral("cxTextEdit4")));
    c.addEquals(QStringLiteral("tb_trade.receiver_name"), value(QStringLiteral("cxTextEdit5")));
    c.addEquals(QStringLiteral("tb_trade.receiver_mobile"), value(QStringLiteral("cxTextEdit6")));
    c.addEquals(QStringLiteral("tb_trade.receiver_phone"), value(QStringLiteral("cxTextEdit7")));
    c.addEquals(QStringLiteral("tb_trade.status"), value(QStringLiteral("cxLookupComboBox1")));
    // The refund status belongs to the single order line, whereas the order status above belongs
    // to the whole trade, so one trade can be listed with only some of its lines.
    c.addEquals(QStringLiteral("tb_order.refund_status"), value(QStringLiteral("cxLookupComboBox2")));
    c.addContains(QStringLiteral("tb_trade.buyer_message"), value(QStringLiteral("cxTextEdit8")).toString());
}
