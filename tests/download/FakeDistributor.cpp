/*
 * Answers the distribution calls of the fake platform from the object's public lists, and builds
 * ready-made orders and products for tests to put in them. The constructor registers a handler for
 * each method; when a call arrives, the handler picks its rows, often one page of a list, and
 * mostly leaves the wrapping to paged or unpaged. Because the handlers hold this, the object has
 * to stay at its address for as long as calls can come in.
 */
#include "FakeDistributor.h"

namespace {

QString value(const QUrlQuery &query, const char *name)
{
    return FakePlatform::value(query, QString::fromLatin1(name));
}

// total is the full number of entries, which the caller gets from page(), while rows holds only
// the current page. rows is already XML and goes in as it is.
QByteArray paged(const QString &root, const QString &list, const QString &rows, int total)
{
    return Xml::response(root, Xml::element(QStringLiteral("total_results"), QString::number(total)) +
                                   QLatin1Char('<') + list + QLatin1Char('>') + rows +
                                   QStringLiteral("</") + list + QLatin1Char('>'));
}

// Sends no total_results; an empty list still yields the list element, with nothing inside.
QByteArray unpaged(const QString &root, const QString &list, const QString &row,
                   const QList<Xml::Fields> &rows)
{
    QString body;
    for (const Xml::Fields &fields : rows)
        body += Xml::node(row, fields);
    return Xml::response(root, QLatin1Char('<') + list + QLatin1Char('>') + body + QStringLiteral("</") +
                                   list + QLatin1Char('>'));
}

} // namespace

// Reports the full count through total and returns one page: with 5 entries and page_size 2,
// page_no 3 starts at offset 4 and holds the last entry, and page_no 4 is empty.
template <typename T>
QList<T> FakeDistributor::page(const QList<T> &all, const QUrlQuery &query, int &total)
{
    total = int(all.size());
    // Pages count from 1. A missing or unreadable number parses as 0 and is raised to 1; without
    // that bound the offset would be negative.
    const int number = std::max(1, value(query, "page_no").toInt());
    // A request without page_size gets pages of one entry.
    const int size = std::max(1, value(query, "page_size").toInt());
    return all.mid((number - 1) * size, size);
}

FakeDistributor::FakeDistributor(FakePlatform &platform)
{
    platform.on(QStringLiteral("taobao.fenxiao.orders.get"), [this](const QUrlQuery &query) {
        int total = 0;
        QString rows;
        // page() runs once, before the first pass, and sets total even when the page is empty, so
        // the value is ready for the response below.
        for (const FakePurchaseOrder &order : page(orders, query, total))
            rows += orderXml(order);
        return paged(QStringLiteral("fenxiao_orders_get_response"), QStringLiteral("purchase_orders"), rows,
                     total);
    });
    platform.on(QStringLiteral("taobao.fenxiao.login.user.get"), [this](const QUrlQuery &) {
        // Tests for null, not for empty: an empty but non-null userType still sends a login_user
        // element.
        const QString body = userType.isNull()
                                 ? QString()
                                 : Xml::node(QStringLiteral("login_user"),
                                             {{QStringLiteral("user_id"), QStringLiteral("77")},
                                              {QStringLiteral("user_type"), userType}});
        return Xml::response(QStringLiteral("fenxiao_login_user_get_response"), body);
    });
    platform.on(QStringLiteral("taobao.fenxiao.productcats.get"), [this](const QUrlQuery &) {
        return unpaged(QStringLiteral("fenxiao_productcats_get_response"), QStringLiteral("productcats"),
                       QStringLiteral("product_cat"), productCats);
    });
    platform.on(QStringLiteral("taobao.fenxiao.products.get"), [this](const QUrlQuery &query) {
        int total = 0;
        QString rows;
        // Only the product's own fields go out; its SKUs are left for the product.skus.get call.
        for (const FakeFxProduct &product : page(products, query, total))
            rows += Xml::node(QStringLiteral("fenxiao_product"), product.fields);
        return paged(QStringLiteral("fenxiao_products_get_response"), QStringLiteral("products"), rows,
                     total);
    });
    platform.on(QStringLiteral("taobao.fenxiao.product.skus.get"), [this](const QUrlQuery &query) {
        for (const FakeFxProduct &product : std::as_const(products)) {
            // The id is read by position: the first field of a product must be its pid, or the
            // request ends in the error below.
            if (product.fields.value(0).second == value(query, "product_id"))
                return unpaged(QStringLiteral("fenxiao_product_skus_get_response"), QStringLiteral("skus"),
                               QStringLiteral("fenxiao_sku"), product.skus);
        }
        return Xml::error(560, QStringLiteral("product not found"));
    });
    platform.on(QStringLiteral("taobao.fenxiao.cooperation.get"), [this](const QUrlQuery &query) {
        int total = 0;
        QString rows;
        for (const FakeCooperation &cooperation : page(cooperations, query, total)) {
            // Payways become string elements nested in auth_payway, which is handed to Xml::node
            // as ready XML beside the cooperation's plain fields.
            QString payways;
            for (const QString &payway : cooperation.payways)
                payways += Xml::element(QStringLiteral("string"), payway);
            rows += Xml::node(QStringLiteral("cooperation"), cooperation.fields,
                              QStringLiteral("<auth_payway>") + payways + QStringLiteral("</auth_payway>"));
        }
        return paged(QStringLiteral("fenxiao_cooperation_get_response"), QStringLiteral("cooperations"),
                     rows, total);
    });
    platform.on(QStringLiteral("taobao.fenxiao.distributors.get"), [this](const QUrlQuery &query) {
        QList<Xml::Fields> found;
        // Nicks arrive in one comma-separated parameter. The reply follows the order of
        // distributors, not that of the nicks, and a nick without a match is left out without an
        // error.
        const QStringList nicks = value(query, "nicks").split(QLatin1Char(','));
        for (const Xml::Fields &distributor : std::as_const(distributors)) {
            for (const auto &[name, text] : distributor) {
                if (name == QLatin1String("distributor_name") && nicks.contains(text))
                    found.append(distributor);
            }
        }
        return unpaged(QStringLiteral("fenxiao_distributors_get_response"), QStringLiteral("distributors"),
                       QStringLiteral("distributor"), found);
    });
    platform.on(QStringLiteral("taobao.fenxiao.distributor.items.get"), [this](const QUrlQuery &query) {
        int total = 0;
        QString rows;
        // An unknown distributor id gives an empty list and a total of 0, not an error. page()
        // returns a list of its own, so the loop does not depend on the temporary that value()
        // returns.
        for (const Xml::Fields &record :
             page(itemRecords.value(value(query, "distributor_id")), query, total))
            rows += Xml::node(QStringLiteral("fenxiao_item_record"), record);
        return paged(QStringLiteral("fenxiao_distributor_items_get_response"), QStringLiteral("records"),
                     rows, total);
    });
    platform.on(QStringLiteral("taobao.fenxiao.grades.get"), [this](const QUrlQuery &) {
        return unpaged(QStringLiteral("fenxiao_grades_get_response"), QStringLiteral("fenxiao_grades"),
                       QStringLiteral("fenxiao_grade"), grades);
    });
    platform.on(QStringLiteral("taobao.fenxiao.discounts.get"), [this](const QUrlQuery &query) {
        const QString id = value(query, "discount_id");
        // One method, two answers: without discount_id the whole discount list goes out, with it a
        // single discount and its details.
        if (id.isEmpty())
            return unpaged(QStringLiteral("fenxiao_discounts_get_response"), QStringLiteral("discounts"),
                           QStringLiteral("discount"), discounts);
        QString details;
        // An id that is not in the map gives no details, and the reply still holds a discount with
        // that id.
        for (const Xml::Fields &detail : discountDetails.value(id))
            details += Xml::node(QStringLiteral("discount_detail"), detail);
        return Xml::response(
            QStringLiteral("fenxiao_discounts_get_response"),
            QStringLiteral("<discounts>") +
                Xml::node(QStringLiteral("discount"), {{QStringLiteral("discount_id"), id}},
                          QStringLiteral("<details>") + details + QStringLiteral("</details>")) +
                QStringLiteral("</discounts>"));
    });
}

FakePurchaseOrder FakeDistributor::order(const QString &fenxiaoId, int lineCount)
{
    FakePurchaseOrder order;
    // The amounts do not depend on lineCount: distributor_payment 110.5 plus post_fee 10 gives
    // total_fee 120.5, while the total_fee of two lines adds up to 121. A test that compares sums
    // has to set its own values.
    order.fields = {{QStringLiteral("fenxiao_id"), fenxiaoId},
                    {QStringLiteral("id"), QStringLiteral("PO") + fenxiaoId},
                    {QStringLiteral("status"), QStringLiteral("WAIT_SELLER_SEND_GOODS")},
                    {QStringLiteral("supplier_memo"), QStringLiteral("供应商备注")},
                    {QStringLiteral("memo"), QStringLiteral("买家备注")},
                    {QStringLiteral("trade_type"), QStringLiteral("AGENT")},
                    {QStringLiteral("distributor_username"), QStringLiteral("分销商")},
                    {QStringLiteral("created"), QStringLiteral("2024-03-01 10:20:30")},
                    {QStringLiteral("modified"), QStringLiteral("2024-03-01 11:00:00")},
                    {QStringLiteral("total_fee"), QStringLiteral("120.5")},
                    {QStringLiteral("post_fee"), QStringLiteral("10")},
                    {QStringLiteral("distributor_payment"), QStringLiteral("110.5")},
                    {QStringLiteral("logistics_id"), QString()}};
    order.receiver = {{QStringLiteral("name"), QStringLiteral("张三")},
                      {QStringLiteral("phone"), QStringLiteral("0571-1")},
                      {QStringLiteral("mobile_phone"), QStringLiteral("138")},
                      {QStringLiteral("state"), QStringLiteral("浙江省")},
                      {QStringLiteral("city"), QStringLiteral("杭州市")},
                      {QStringLiteral("district"), QStringLiteral("西湖区")},
                      {QStringLiteral("address"), QStringLiteral("文三路1号")},
                      {QStringLiteral("zip"), QStringLiteral("310000")}};
    // Counts from 1, so a lineCount of 0 leaves the order without lines. Within a line, num 2
    // times price 30.25 gives total_fee 60.5.
    for (int n = 1; n <= lineCount; ++n) {
        const QString line = fenxiaoId + QStringLiteral("-") + QString::number(n);
        order.lines.append({{QStringLiteral("fenxiao_id"), line},
                            {QStringLiteral("id"), QStringLiteral("L") + line},
                            {QStringLiteral("status"), QStringLiteral("WAIT_SELLER_SEND_GOODS")},
                            {QStringLiteral("tc_order_id"), QStringLiteral("TC") + line},
                            {QStringLiteral("item_id"), QStringLiteral("P") + QString::number(n)},
                            {QStringLiteral("sku_properties"), QStringLiteral("颜色:红色")},
                            {QStringLiteral("num"), QStringLiteral("2")},
                            {QStringLiteral("price"), QStringLiteral("30.25")},
                            {QStringLiteral("total_fee"), QStringLiteral("60.5")},
                            {QStringLiteral("distributor_payment"), QStringLiteral("55")},
                            {QStringLiteral("buyer_payment"), QStringLiteral("60.5")},
                            {QStringLiteral("created"), QStringLiteral("2024-03-01 10:20:30")}});
    }
    return order;
}

// product("9", 2) gets the SKU ids 901 and 902, cost prices 51 and 52 and quantities 1 and 2; the
// product's own quantity stays 7 whatever the SKUs hold.
FakeFxProduct FakeDistributor::product(const QString &pid, int skuCount)
{
    FakeFxProduct product;
    // pid has to stay first for the product.skus.get handler. properties is filled only when there
    // are SKUs, with the same value as the first SKU's.
    product.fields = {
        {QStringLiteral("pid"), pid},
        {QStringLiteral("name"), QStringLiteral("产品") + pid},
        {QStringLiteral("outer_id"), QStringLiteral("OUT") + pid},
        {QStringLiteral("quantity"), QStringLiteral("7")},
        {QStringLiteral("standard_price"), QStringLiteral("99.9")},
        {QStringLiteral("cost_price"), QStringLiteral("50")},
        {QStringLiteral("dealer_cost_price"), QStringLiteral("45.5")},
        {QStringLiteral("have_invoice"), QStringLiteral("true")},
        {QStringLiteral("trade_type"), QStringLiteral("AGENT")},
        {QStringLiteral("properties"), skuCount > 0 ? QStringLiteral("1627207:28341") : QString()},
        {QStringLiteral("created"), QStringLiteral("2024-01-02 03:04:05")}};
    for (int n = 1; n <= skuCount; ++n) {
        product.skus.append(
            {{QStringLiteral("id"), pid + QStringLiteral("0") + QString::number(n)},
             {QStringLiteral("name"), QStringLiteral("颜色:色") + QString::number(n)},
             {QStringLiteral("properties"), QStringLiteral("1627207:2834") + QString::number(n)},
             {QStringLiteral("standard_price"), QStringLiteral("99.9")},
             {QStringLiteral("cost_price"), QStringLiteral("5") + QString::number(n)},
             {QStringLiteral("dealer_cost_price"), QStringLiteral("45")},
             {QStringLiteral("outer_id"), QStringLiteral("SKU") + QString::number(n)},
             {QStringLiteral("quantity"), QString::number(n)}});
    }
    return product;
}

// Builds the nested elements first, because Xml::node takes them as finished XML next to the
// order's plain fields.
QString FakeDistributor::orderXml(const FakePurchaseOrder &order)
{
    QString inner;
    if (!order.receiver.isEmpty())
        inner += Xml::node(QStringLiteral("receiver"), order.receiver);
    QString lines;
    for (const Xml::Fields &line : order.lines)
        lines += Xml::node(QStringLiteral("sub_purchase_order"), line);
    // Written even for an order without lines, unlike the receiver, which is left out when it has
    // no fields.
    inner += QStringLiteral("<sub_purchase_orders>") + lines + QStringLiteral("</sub_purchase_orders>");
    return Xml::node(QStringLiteral("purchase_order"), order.fields, inner);
}
