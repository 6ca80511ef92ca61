/*
 * Seeds the tables the fulfilment tests work on and reads single values back from them. The add
 * functions only insert, with values either fixed in the SQL or bound by name, on the connection
 * the caller passes. They neither open a transaction nor clear anything, so the caller supplies a
 * fresh database and decides how long the rows live. The reading functions all pass through
 * scalar() and turn its result into a mark or a count that a test can compare.
 */
#include "PickingFixture.h"

#include "db/SqlStatement.h"

namespace PickingFixture {

void addMasterData(const QSqlDatabase &db)
{
    Sql::exec(db, QStringLiteral("insert into zu_goods(goods_code,group_id,goods_name,brand_id,units,state) "
                                 "values('10001',1,'纯棉T恤',1,'件',0)"));
    // Both commodities hang on the goods row above through goods_code 10001. Their prices, stock
    // and presell values differ, so a test can tell which of the two it got.
    Sql::exec(db, QStringLiteral("insert into zu_commodity(commodity_code,goods_code,style,color,cost_price,"
                                 "sales_price,bar,state,stock,presell) values"
                                 "('10001001','10001','M','白',20,59,'690001',0,10,1),"
                                 "('10001002','10001','L','黑',22,69,'690002',0,5,0)"));
    // SF alone carries isdefault 1. The batch picking test relies on this when it expects courier
    // SF and fee 12 on a new document.
    Sql::exec(db, QStringLiteral("insert into tb_logistics(logistics_code,logistics_name,logistics_state,"
                                 "logistics_fee,isdefault) values('SF','顺丰速运',0,12,1),('YT','圆通速递',0,8,0)"));
}

void addSku(const QSqlDatabase &db, const QString &numIid, const QString &skuId, const QString &commodity)
{
    // An empty commodity is bound as a null value, so the SKU row exists but its commodity_code is
    // NULL and not an empty text. Price 0 and quantity 1 are the same for every SKU added here.
    Sql::exec(db,
              QStringLiteral("insert into tb_sku(commodity_code,sku_id,num_iid,price,quantity,properties) "
                             "values(:c,:s,:n,0,1,'')"),
              {{QStringLiteral("c"), commodity.isEmpty() ? QVariant() : QVariant(commodity)},
               {QStringLiteral("s"), skuId},
               {QStringLiteral("n"), numIid}});
}

// Writes one tb_trade row and then one tb_order row per line, tied together by the trade's tid.
// The freight is stored on the trade only, so code that adds it up per line would count it
// repeatedly. An empty list of lines leaves a trade without orders.
void addTrade(const QSqlDatabase &db, const Trade &trade, const QList<Line> &lines)
{
    Sql::exec(db,
              QStringLiteral("insert into tb_trade(tid,buyer_nick,seller_nick,receiver_name,address,receiver_zip,"
                             "receiver_mobile,receiver_phone,post_fee,buyer_message,seller_memo,buyer_email,created,"
                             "status) values(:tid,:buyer,:seller,:receiver,:address,'310000','13800000000','',"
                             ":fee,:message,'',:email,:created,:status)"),
              {{QStringLiteral("tid"), trade.tid},
               {QStringLiteral("buyer"), trade.buyer},
               {QStringLiteral("seller"), trade.seller},
               {QStringLiteral("receiver"), trade.receiver},
               {QStringLiteral("address"), trade.address},
               {QStringLiteral("fee"), trade.postFee},
               {QStringLiteral("message"), trade.message},
               {QStringLiteral("email"), trade.buyer + QStringLiteral("@example.com")},
               {QStringLiteral("created"), trade.created},
               {QStringLiteral("status"), trade.status}});
    for (const Line &line : lines) {
        // total_fee is derived here and not taken from the caller: a line with num 2 and price 59
        // is stored with 118.
        Sql::exec(db,
                  QStringLiteral("insert into tb_order(tid,oid,num_iid,sku_id,title,sku_properties_name,num,price,"
                                 "total_fee,status,refund_status) values(:tid,:oid,:num_iid,:sku_id,:title,'颜色:白',"
                                 ":num,:price,:total,:status,:refund)"),
                  {{QStringLiteral("tid"), trade.tid},
                   {QStringLiteral("oid"), line.oid},
                   {QStringLiteral("num_iid"), line.numIid},
                   {QStringLiteral("sku_id"), line.skuId},
                   {QStringLiteral("title"), line.title},
                   {QStringLiteral("num"), line.num},
                   {QStringLiteral("price"), line.price},
                   {QStringLiteral("total"), line.num * line.price},
                   {QStringLiteral("status"), line.status},
                   {QStringLiteral("refund"), line.refundStatus}});
    }
}

// Writes the purchase order, its sub-orders and the SKU rows they refer to. Each inner list is
// read by position, at(0) to at(4), so it needs at least five entries in the order the header
// gives.
void addPurchaseOrder(const QSqlDatabase &db, const QString &fenxiaoId, const QString &id, const QString &address,
                      const QString &distributor, double postFee, const QList<QStringList> &lines)
{
    // The order's own tc_order_id is the id with a T in front, so P100 becomes TP100. It differs
    // from the tc_order_id of the sub-orders, which comes from the caller's lines.
    Sql::exec(db,
              QStringLiteral("insert into fx_PurchaseOrder(fenxiao_id,id,status,buyer_nick,memo,supplier_memo,"
                             "tc_order_id,rece_name,phone,mobile_phone,zip,fulladdress,supplier_username,"
                             "distributor_username,created,post_fee,trade_type) values(:f,:id,"
                             "'WAIT_SELLER_SEND_GOODS','','留言','','T'||:id,'李四','','13900000000','200000',:address,"
                             "'好店',:d,'2026-12-17 10:00:00',:fee,'AGENT')"),
              {{QStringLiteral("f"), fenxiaoId},
               {QStringLiteral("id"), id},
               {QStringLiteral("address"), address},
               {QStringLiteral("d"), distributor},
               {QStringLiteral("fee"), postFee}});
    for (const QStringList &line : lines) {
        Sql::exec(db,
                  QStringLiteral("insert into fx_SubPurchaseOrder(pfenxiao_id,fenxiao_id,status,id,tc_order_id,"
                                 "item_id,sku_properties,num,title,price,distributor_payment,buyer_payment) "
                                 "values(:p,:f,'WAIT_SELLER_SEND_GOODS',:id,:tc,:item,:sku,1,'分销品',:pay,:pay,:pay)"),
                  {{QStringLiteral("p"), fenxiaoId},
                   {QStringLiteral("f"), line.at(0)},
                   {QStringLiteral("id"), id},
                   {QStringLiteral("tc"), line.at(1)},
                   {QStringLiteral("item"), line.at(2)},
                   {QStringLiteral("sku"), line.at(3)},
                   {QStringLiteral("pay"), line.at(4).toDouble()}});
        // Two lines may name the same item and SKU, so the row is looked up before it is inserted.
        // A stored NULL name counts as an empty one in this comparison.
        if (!Sql::exists(db, QStringLiteral("select 1 from fx_Sku where pid=:p and coalesce(name,'')=:n"),
                         {{QStringLiteral("p"), line.at(2)}, {QStringLiteral("n"), line.at(3)}})) {
            // The id joins item and name, so item 901 with 红色 gets 901-红色. Every SKU added here
            // maps to commodity 10001001, which addMasterData() creates.
            Sql::exec(db,
                      QStringLiteral("insert into fx_Sku(pid,id,name,commodity_code) values(:p,:id,:n,'10001001')"),
                      {{QStringLiteral("p"), line.at(2)},
                       {QStringLiteral("id"), line.at(2) + QStringLiteral("-") + line.at(3)},
                       {QStringLiteral("n"), line.at(3)}});
        }
    }
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantMap &params)
{
    return Sql::scalar(db, sql, params);
}

// A NULL dbstatus is read as an empty text, so a line that was never marked compares equal to an
// empty QString.
QString mark(const QSqlDatabase &db, const QString &oid)
{
    return scalar(db, QStringLiteral("select coalesce(dbstatus,'') from tb_order where oid=:o"),
                  {{QStringLiteral("o"), oid}})
        .toString();
}

// Looks the sub-order up by tc_order_id, the second entry of a line given to addPurchaseOrder(),
// and reads NULL as empty just as mark() does.
QString fxMark(const QSqlDatabase &db, const QString &tcOrderId)
{
    return scalar(db, QStringLiteral("select coalesce(dbstatus,'') from fx_SubPurchaseOrder where tc_order_id=:o"),
                  {{QStringLiteral("o"), tcOrderId}})
        .toString();
}

// Counts distinct documents and not detail rows: a line entered twice in one document still gives
// 1, while a line in two documents gives 2.
int documentsHolding(const QSqlDatabase &db, const QString &oid)
{
    return scalar(db, QStringLiteral("select count(distinct picking_id) from zu_picking_detail where oid=:o"),
                  {{QStringLiteral("o"), oid}})
        .toInt();
}

} // namespace PickingFixture
