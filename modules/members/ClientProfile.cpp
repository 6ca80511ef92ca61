/*
 * Gives the customer profile's queries their SQL and the columns computed from their rows. The
 * methods only set up the SqlDataSet passed in; the caller sets the parameter and runs it
 * afterwards. Nothing is kept between calls except the status table in statusName, which
 * preparePurchases uses for its status_name column. Platform orders and counter sales come out in
 * one column layout, so a single grid can show both.
 */
#include "modules/members/ClientProfile.h"

#include "framework/SqlDataSet.h"

// Both joins are left joins, so a card without totals or without a type still gives its row, with
// nulls in the joined columns.
void ClientProfile::prepareCard(SqlDataSet &card)
{
    card.setSql(QStringLiteral(
        "select zu_vipcard.*,zu_vipvalues.integral,zu_vipvalues.swap_integral,zu_vipvalues.sales_money,"
        "zu_vipvalues.dis_money,zu_viptype.viptype_name,zu_viptype.integral_tax,zu_viptype.discount_tax "
        "from zu_vipcard left join zu_vipvalues on zu_vipvalues.vip_code=zu_vipcard.vip_code "
        "left join zu_viptype on zu_viptype.type_id=zu_vipcard.type_id where zu_vipcard.vip_code=:vip_code"));
    // A null total reads as 0; 500 earned and 120 redeemed give 380.
    card.addCalculatedField(QStringLiteral("sy_integral"), QMetaType(QMetaType::Double), [](const SqlDataSet::Row &row) {
        return QVariant(row.value(QStringLiteral("integral")).toDouble() -
                        row.value(QStringLiteral("swap_integral")).toDouble());
    });
    card.addCalculatedField(QStringLiteral("state_name"), QMetaType(QMetaType::QString), [](const SqlDataSet::Row &row) {
        return QVariant(row.value(QStringLiteral("vip_state")).toInt() != 0 ? QStringLiteral("禁用")
                                                                            : QStringLiteral("正常"));
    });
}

// The two halves must match in number, order and type of columns, and the first half names them.
// Counter lines get their amount computed, (50 - 5) * 3 = 135 for price 50, discount 5 and
// quantity 3, and a fixed TRADE_FINISHED so that status_name works for them too. Union all keeps
// equal lines, and the closing order by sorts the whole union.
void ClientProfile::preparePurchases(SqlDataSet &purchases)
{
    purchases.setSql(QStringLiteral(
        "select tb_trade.tid,tb_trade.receiver_name,tb_trade.receiver_mobile,tb_trade.created as pay_time,"
        "tb_order.total_fee,tb_order.num_iid,tb_order.title,tb_order.num,tb_order.status "
        "from tb_trade inner join tb_order on tb_order.tid=tb_trade.tid where tb_trade.buyer_nick=:key "
        "union all "
        "select zu_sales_master.sales_id as tid,zu_vipcard.vip_name as receiver_name,"
        "zu_vipcard.mobile as receiver_mobile,zu_sales_master.input_time as pay_time,"
        "(zu_sales_detail.sales_price-zu_sales_detail.dis_price)*zu_sales_detail.sales_num as total_fee,"
        "zu_sales_detail.commodity_code as num_iid,zu_goods.goods_name as title,"
        "zu_sales_detail.sales_num as num,'TRADE_FINISHED' as status "
        "from zu_sales_master "
        "inner join zu_sales_detail on zu_sales_detail.sales_id=zu_sales_master.sales_id "
        "inner join zu_commodity on zu_commodity.commodity_code=zu_sales_detail.commodity_code "
        "inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
        "left join zu_vipcard on zu_vipcard.vip_code=zu_sales_master.vip_id "
        "where zu_sales_master.vip_id=:key order by pay_time"));
    purchases.addCalculatedField(QStringLiteral("status_name"), QMetaType(QMetaType::QString),
                                 [](const SqlDataSet::Row &row) {
                                     return QVariant(statusName(row.value(QStringLiteral("status")).toString()));
                                 });
}

void ClientProfile::prepareRedemptions(SqlDataSet &redemptions)
{
    redemptions.setSql(QStringLiteral(
        "select * from zu_vipswap_master where vipswap_state=2 and vip_code=:vip_code order by vipswap_id"));
}

void ClientProfile::prepareChats(SqlDataSet &chats)
{
    chats.setSql(QStringLiteral("select * from tb_chatpeer where uid=:buyer_nick order by service_date"));
}

// The table is built on the first call and shared by later ones.
QString ClientProfile::statusName(const QString &status)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("TRADE_NO_CREATE_PAY"), QStringLiteral("没有创建支付宝交易")},
        {QStringLiteral("WAIT_BUYER_PAY"), QStringLiteral("等待买家付款")},
        {QStringLiteral("WAIT_SELLER_SEND_GOODS"), QStringLiteral("等待卖家发货")},
        {QStringLiteral("WAIT_BUYER_CONFIRM_GOODS"), QStringLiteral("等待买家确认收货")},
        {QStringLiteral("TRADE_BUYER_SIGNED"), QStringLiteral("买家已签收")},
        {QStringLiteral("TRADE_FINISHED"), QStringLiteral("交易成功")},
        {QStringLiteral("TRADE_CLOSED"), QStringLiteral("交易自动关闭")},
        {QStringLiteral("TRADE_CLOSED_BY_TAOBAO"), QStringLiteral("主动关闭交易")},
    };
    return names.value(status);
}
