/*
 * Describes the picking document to the general document mechanism: one DocumentKind with its
 * columns, texts and audit procedure, and the queries for its master, detail and component data
 * sets. masterColumns() and detailColumns() list what is written back to the two tables; whatever
 * else the queries select is there for reading. The detail query also depends on the OrderSource,
 * because the statuses live in different tables for the two order types.
 */
#include "modules/fulfilment/PickingDocument.h"

#include "framework/SqlDataSet.h"
#include "framework/document/DocumentKind.h"
#include "framework/document/DocumentStatements.h"
#include "modules/fulfilment/TerminalDocumentKind.h"

namespace {

DocumentKind makeKind()
{
    DocumentKind k = TerminalDocumentKind::make(QStringLiteral("发货单"), QStringLiteral("FH"), QStringLiteral("picking"));
    // picking_money is a master column and the three names after it are detail columns; all four
    // also stand in the column lists below, which decide what is saved.
    k.moneyColumn = QStringLiteral("picking_money");
    k.quantityColumn = QStringLiteral("num");
    k.priceColumn = QStringLiteral("price");
    k.amountColumn = QStringLiteral("total_fee");
    // A row carries its own identity (id), which no edit changes.
    k.rowsByKey = true;
    k.requiredFields = {
        {QStringLiteral("post"), QStringLiteral("【物流公司】不能为空！"),
         QStringLiteral("cxDBLookupComboBox1")},
        {QStringLiteral("receiver_name"), QStringLiteral("【收货人】不能为空！"),
         QStringLiteral("cxDBTextEdit3")},
        {QStringLiteral("receiver_mobile"), QStringLiteral("【收货人手机】不能为空！"),
         QStringLiteral("cxDBTextEdit4")},
        {QStringLiteral("address"), QStringLiteral("【收货地址】不能为空！"),
         QStringLiteral("cxDBTextEdit6")},
        {QStringLiteral("receiver_zip"), QStringLiteral("【邮政编码】不能为空！"),
         QStringLiteral("cxDBTextEdit7")},
    };
    // PickingBatchWrites::auditAll calls the same procedure by name, so the two places have to
    // change together.
    k.procedure = QStringLiteral("zu_audit_picking");
    k.printTemplate = QStringLiteral("RMTrade.rmf");
    k.laterStates = {{3, QStringLiteral("已收款"), QStringLiteral("此单已收款,不能再发货！"), QString()}};
    k.messages.auditQuestion = QStringLiteral("真的要【发送减库存】吗！");
    k.messages.auditAudited = QStringLiteral("此单已发货,不能再发货！");
    return k;
}

} // namespace

const DocumentKind &PickingDocument::kind()
{
    // Built on the first call and shared afterwards. makeKind() must not call kind() or
    // stateName(), since the static would then be entered again while still being initialised.
    static const DocumentKind picking = makeKind();
    return picking;
}

QString PickingDocument::stateName(int state)
{
    return TerminalDocumentKind::stateName(kind(), state, QStringLiteral("已发货"));
}

const QStringList &PickingDocument::masterColumns()
{
    // The text is split at each comma and not trimmed, so a space after a comma would become part
    // of a column name.
    static const QStringList columns =
        QStringLiteral(
            "picking_id,picking_state,order_type,buyer_nick,"
            "receiver_name,address,receiver_zip,receiver_mobile,"
            "receiver_phone,post,post_no,logistics_fee,freight,"
            "picking_money,isprint,buyer_message,seller_memo,"
            "buyer_email,input_ren,input_time,audit_ren,audit_time")
            .split(QLatin1Char(','));
    return columns;
}

const QStringList &PickingDocument::detailColumns()
{
    // The row's id is left out because it serves as the key; bar, stock and the statuses are left
    // out because they come from other tables.
    static const QStringList columns =
        QStringLiteral("picking_id,seq,tid,oid,commodity_code,num,price,total_fee,cost_price,num_iid,sku_id,"
                       "title,sku_properties_name,nick")
            .split(QLatin1Char(','));
    return columns;
}

void PickingDocument::prepareMaster(SqlDataSet &master)
{
    // Left joins keep the document readable when its post or order_type has no match; the joined
    // name is then null.
    master.setSql(QStringLiteral(
        "select zu_picking_master.*,tb_logistics.logistics_name,zu_order_type.name as ordertype "
        "from zu_picking_master "
        "left join tb_logistics on tb_logistics.logistics_code=zu_picking_master.post "
        "left join zu_order_type on zu_order_type.id=zu_picking_master.order_type "
        "where zu_picking_master.picking_id=:picking_id"));
    // ispick belongs to the shipping upload: the window reads it and never writes it back.
    DocumentStatements::setTableUpdates(master, QStringLiteral("zu_picking_master"), masterColumns(),
                                        {QStringLiteral("picking_id")}, {QStringLiteral("ispick")});
    DocumentStatements::addStateName(master, QStringLiteral("picking_state"), &stateName);
}

void PickingDocument::prepareDetail(SqlDataSet &detail, const OrderSource &source)
{
    // The order's and the line's statuses as scalar reads: a purchase-order number may stand in
    // more than one mirror row, and a join would then repeat the document's row.
    const QString statuses =
        source.orderType == 2
            ? QStringLiteral(
                  "(select max(status) from fx_PurchaseOrder where id=zu_picking_detail.tid) as status,"
                  "(select max(status) from fx_SubPurchaseOrder "
                  "where tc_order_id=zu_picking_detail.oid) as Sub_Status ")
            : QStringLiteral("(select max(status) from tb_trade where tid=zu_picking_detail.tid) as status,"
                             "(select max(refund_status) from tb_order "
                             "where oid=zu_picking_detail.oid) as refund_status ");
    // The commodity is left joined and both numbers are coalesced, so a row whose commodity is not
    // found still shows, with stock 0; with stock 10 and presell 3 it shows 7. Each statuses text
    // ends in a space because the from clause follows it directly. Rows with equal seq fall back
    // to id, which keeps their order stable.
    detail.setSql(
        QStringLiteral("select zu_picking_detail.*,zu_commodity.bar,"
                       "coalesce(zu_commodity.stock,0)-coalesce(zu_commodity.presell,0) as stock,") +
        statuses +
        QStringLiteral(
            "from zu_picking_detail "
            "left join zu_commodity on zu_commodity.commodity_code=zu_picking_detail.commodity_code "
            "where zu_picking_detail.picking_id=:picking_id "
            "order by zu_picking_detail.seq,zu_picking_detail.id"));
    DocumentStatements::setTableUpdates(detail, QStringLiteral("zu_picking_detail"), detailColumns(),
                                        {QStringLiteral("id")});
}

void PickingDocument::prepareSubDetail(SqlDataSet &subDetail)
{
    // Inner joins drop a component that lacks its commodity, goods or brand row. The stock here is
    // the plain figure, without the pre-sold quantity taken off as in the detail query.
    subDetail.setSql(QStringLiteral(
        "select zu_group_commodity.sub_commodity_code,zu_goods.goods_name,zu_commodity.stock,"
        "zu_commodity.color,zu_commodity.style,zu_commodity.cost_price,zu_commodity.sales_price,"
        "zu_goods.units,zu_goods.num_iid,zu_brand.brand_name from zu_group_commodity "
        "inner join zu_commodity on zu_commodity.commodity_code=zu_group_commodity.sub_commodity_code "
        "inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
        "inner join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
        "where zu_group_commodity.commodity_code=:commodity_code "
        "order by zu_group_commodity.sub_commodity_code"));
}
