/*
 * Builds the two fixed descriptions of where picking lines come from and answers questions about
 * them. Column names pass through lineColumn(), so code written against the picking column names,
 * such as PickingDraft, can read either kind of line. The orderType set in each description steers
 * the other choices: the SKU table, the SKU key and how stock is reckoned. Each description is
 * built on first use and then shared as a constant, so references and pointers to it stay valid.
 */
#include "modules/fulfilment/OrderSource.h"

#include "db/SqlStatement.h"
#include "dialogs/SkuMapping.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"

#include <QSqlQuery>

namespace {

OrderSource makeTaobao()
{
    OrderSource s;
    s.orderType = 1;
    s.lineTable = QStringLiteral("tb_order");
    s.lineKey = QStringLiteral("oid");
    s.orderTable = QStringLiteral("tb_trade");
    s.orderKey = QStringLiteral("tid");
    s.ordersName = QStringLiteral("淘宝订单");
    s.pickingClass = QStringLiteral("TfrmPicking");
    // Every other picking column falls through lineColumn() unchanged, so the map holds just the
    // exception.
    s.lineColumns = {{QStringLiteral("nick"), QStringLiteral("seller_nick")}};
    return s;
}

OrderSource makeDistribution()
{
    OrderSource s;
    s.orderType = 2;
    s.lineTable = QStringLiteral("fx_SubPurchaseOrder");
    s.lineKey = QStringLiteral("tc_order_id");
    s.orderTable = QStringLiteral("fx_PurchaseOrder");
    s.orderKey = QStringLiteral("id");
    s.ordersName = QStringLiteral("分销订单");
    s.pickingClass = QStringLiteral("TfrmFxPicking");
    // Every path takes the purchase order's id as tid and the line's tc_order_id as oid, so that
    // the marks, the picking document's joins and the shipping upload all find the same lines.
    s.lineColumns = {
        {QStringLiteral("tid"), QStringLiteral("id")},
        {QStringLiteral("oid"), QStringLiteral("tc_order_id")},
        {QStringLiteral("buyer_nick"), QStringLiteral("distributor_username")},
        {QStringLiteral("receiver_name"), QStringLiteral("rece_name")},
        {QStringLiteral("address"), QStringLiteral("fulladdress")},
        {QStringLiteral("receiver_zip"), QStringLiteral("zip")},
        {QStringLiteral("receiver_mobile"), QStringLiteral("mobile_phone")},
        {QStringLiteral("receiver_phone"), QStringLiteral("phone")},
        {QStringLiteral("buyer_message"), QStringLiteral("memo")},
        {QStringLiteral("seller_memo"), QStringLiteral("supplier_memo")},
        {QStringLiteral("buyer_email"), QString()},
        {QStringLiteral("total_fee"), QStringLiteral("distributor_payment")},
        {QStringLiteral("num_iid"), QStringLiteral("item_id")},
        {QStringLiteral("sku_properties_name"), QStringLiteral("sku_properties")},
        {QStringLiteral("nick"), QStringLiteral("supplier_username")},
    };
    return s;
}

} // namespace

QString OrderSource::lineColumn(const QString &pickingColumn) const
{
    // An entry mapped to an empty name still counts as mapped: buyer_email gives an empty string
    // for distribution lines, but buyer_email itself for platform ones. PickingDraft takes the
    // empty name to mean that no column feeds it.
    return lineColumns.value(pickingColumn, pickingColumn);
}

const OrderSource &OrderSource::taobao()
{
    static const OrderSource source = makeTaobao();
    return source;
}

const OrderSource &OrderSource::distribution()
{
    static const OrderSource source = makeDistribution();
    return source;
}

const OrderSource &OrderSource::forOrderType(int orderType)
{
    // Any number other than 2 falls back to the platform source, so a further order type needs its
    // own branch here and in the other tests of orderType.
    return orderType == 2 ? distribution() : taobao();
}

SkuMappingTarget OrderSource::skuTarget() const
{
    return orderType == 2 ? SkuMappingTarget::distributionSku() : SkuMappingTarget::platformSku();
}

QVariantMap OrderSource::skuKey(const SqlDataSet &lines) const
{
    // A distribution line names its SKU by the product (item_id) and the SKU row's id.
    if (orderType == 2)
        return {{QStringLiteral("pid"), lines.value(QStringLiteral("item_id"))},
                {QStringLiteral("id"), lines.value(QStringLiteral("sku_id"))}};
    // Both branches read the list's current row, so the caller has to position it first.
    return {{QStringLiteral("num_iid"), lines.value(QStringLiteral("num_iid"))},
            {QStringLiteral("sku_id"), lines.value(QStringLiteral("sku_id"))}};
}

QVariantMap OrderSource::commodityColumns(const QString &code) const
{
    QSqlQuery query = Sql::exec(Session::database(),
                                QStringLiteral("select bar,coalesce(stock,0),coalesce(presell,0) from zu_commodity "
                                               "where commodity_code=:code"),
                                {{QStringLiteral("code"), code}});
    // The empty map lets a caller tell an unknown code from a commodity whose stock is 0.
    if (!query.next())
        return {};
    const double stock = Sql::value(query, 1).toDouble() - (orderType == 2 ? 0 : Sql::value(query, 2).toDouble());
    return {{QStringLiteral("commodity_code"), code},
            {QStringLiteral("bar"), Sql::value(query, 0)},
            {QStringLiteral("stock"), stock}};
}
