/*
 * Answers the download's API methods from plain lists that a test fills and may change between
 * calls. The constructor registers one handler per method; each reads the lists when a request
 * arrives, so a change shows in the next reply. List methods go through page, which cuts out the
 * requested part, and list, which wraps the rows and adds the paging hints the test has switched
 * on. The static builders make items and trades with predictable values, and withField alters one
 * of them. Trades and refunds are looked up by their first field, so the id has to stay in front.
 */
#include "FakeShop.h"

namespace {

QString value(const QUrlQuery &query, const char *name)
{
    return FakePlatform::value(query, QString::fromLatin1(name));
}

} // namespace

// Works on its own copy, so the caller must assign the result back to change a stored record. A
// replaced field keeps its position, which matters for ids that are read from position 0; only the
// first field of that name is changed.
Xml::Fields withField(Xml::Fields fields, const QString &name, const QString &text)
{
    for (auto &field : fields) {
        if (field.first == name) {
            field.second = text;
            return fields;
        }
    }
    fields.append({name, text});
    return fields;
}

// The handlers hold this pointer, so the shop must stay at the same address and exist for as long
// as the platform may serve requests.
FakeShop::FakeShop(FakePlatform &platform)
{
    platform.on(QStringLiteral("taobao.items.onsale.get"), [this](const QUrlQuery &query) {
        QList<FakeItem> items;
        // The filter applies only when the request says has_showcase=true; without it, or with
        // false, every onsale item is listed. Filtering comes before paging, so total_results
        // counts the filtered items: with 5 items of which 2 are showcased, it is 2.
        for (const FakeItem &item : onsale) {
            if (value(query, "has_showcase") != QLatin1String("true")
                || item.showcase == QLatin1String("true"))
                items.append(item);
        }
        return itemsPage(QStringLiteral("items_onsale_get_response"), items, query);
    });
    platform.on(QStringLiteral("taobao.items.inventory.get"), [this](const QUrlQuery &query) {
        return itemsPage(QStringLiteral("items_inventory_get_response"), inventory, query);
    });
    platform.on(QStringLiteral("taobao.item.get"), [this](const QUrlQuery &query) {
        const FakeItem *item = findItem(value(query, "num_iid"));
        if (!item)
            return Xml::error(560, QStringLiteral("item not found"));
        return Xml::response(QStringLiteral("item_get_response"), itemXml(*item));
    });
    platform.on(QStringLiteral("taobao.item.skus.get"), [this](const QUrlQuery &query) {
        const FakeItem *item = findItem(value(query, "num_iids"));
        QString body;
        // Three cases differ here. An unknown item or one with withSkusElement false gives a bare
        // root, an item with the flag set but no SKUs gives an empty skus element, and otherwise
        // there is one sku node for each entry.
        if (item && item->withSkusElement) {
            QString skus;
            for (const FakeSku &sku : item->skus) {
                skus += Xml::node(QStringLiteral("sku"), {{QStringLiteral("sku_id"), sku.skuId},
                                                          {QStringLiteral("num_iid"), item->numIid},
                                                          {QStringLiteral("price"), sku.price},
                                                          {QStringLiteral("quantity"), sku.quantity},
                                                          {QStringLiteral("properties"), sku.properties},
                                                          {QStringLiteral("outer_id"), sku.outerId}});
            }
            body = QStringLiteral("<skus>") + skus + QStringLiteral("</skus>");
        }
        return Xml::response(QStringLiteral("item_skus_get_response"), body);
    });
    platform.on(QStringLiteral("taobao.itemcats.get"), [](const QUrlQuery &query) {
        // Any category id is accepted and its name is made from the id, so tests need not set up
        // categories.
        const QString cid = value(query, "cids");
        return Xml::response(QStringLiteral("itemcats_get_response"),
                             QStringLiteral("<item_cats>")
                                 + Xml::node(QStringLiteral("item_cat"),
                                             {{QStringLiteral("cid"), cid},
                                              {QStringLiteral("name"), QStringLiteral("类目") + cid}})
                                 + QStringLiteral("</item_cats>"));
    });
    platform.on(QStringLiteral("taobao.itempropvalues.get"), [this](const QUrlQuery &query) {
        const QString pvs = value(query, "pvs");
        QString rows;
        for (const FakeItem &item : onsale + inventory) {
            for (const FakeSku &sku : item.skus) {
                // The whole property string has to match, including the order of its pairs. The
                // first SKU that has it supplies all the names and ends the search, so SKUs with
                // equal properties should have equal aliases. For 1627207:28341;20509:28315 from
                // itemWithSkus the reply holds 红色 and XL.
                if (sku.properties != pvs)
                    continue;
                for (const QString &alias : sku.aliases)
                    rows += Xml::node(QStringLiteral("prop_value"), {{QStringLiteral("name_alias"), alias}});
                return Xml::response(QStringLiteral("itempropvalues_get_response"),
                                     QStringLiteral("<prop_values>") + rows
                                         + QStringLiteral("</prop_values>"));
            }
        }
        return Xml::response(QStringLiteral("itempropvalues_get_response"), {});
    });
    platform.on(QStringLiteral("taobao.sellercats.list.get"), [this](const QUrlQuery &) {
        return Xml::response(QStringLiteral("sellercats_list_get_response"),
                             QStringLiteral("<seller_cats>")
                                 + Xml::node(QStringLiteral("seller_cat"), sellerCats)
                                 + QStringLiteral("</seller_cats>"));
    });
    platform.on(QStringLiteral("taobao.trades.sold.get"), [this](const QUrlQuery &query) {
        int total = 0;
        bool hasNext = false;
        QString rows;
        // The list rows carry nothing but the tid, so a routine that needs more of a trade has to
        // ask for it with taobao.trade.fullinfo.get.
        for (const FakeTrade &trade : page(trades, query, total, hasNext)) {
            rows +=
                Xml::node(QStringLiteral("trade"), {{QStringLiteral("tid"), trade.fields.value(0).second}});
        }
        return list(QStringLiteral("trades_sold_get_response"), QStringLiteral("trades"), rows, total,
                    hasNext);
    });
    platform.on(QStringLiteral("taobao.trade.fullinfo.get"), [this](const QUrlQuery &query) {
        for (const FakeTrade &trade : trades) {
            if (trade.fields.value(0).second == value(query, "tid"))
                return Xml::response(QStringLiteral("trade_fullinfo_get_response"), tradeXml(trade));
        }
        return Xml::error(560, QStringLiteral("trade not found"));
    });
    platform.on(QStringLiteral("taobao.refund.get"), [this](const QUrlQuery &query) {
        for (const Xml::Fields &refund : refunds) {
            if (refund.value(0).second == value(query, "refund_id"))
                return Xml::response(QStringLiteral("refund_get_response"),
                                     Xml::node(QStringLiteral("refund"), refund));
        }
        // An unknown refund gives a successful reply without a refund node, unlike an unknown
        // trade or item, which gives error 560.
        return Xml::response(QStringLiteral("refund_get_response"), {});
    });
    platform.on(QStringLiteral("taobao.refunds.receive.get"), [this](const QUrlQuery &query) {
        int total = 0;
        bool hasNext = false;
        QString rows;
        // Rows here hold all the refund's fields, unlike the rows of the trade list.
        for (const Xml::Fields &refund : page(refunds, query, total, hasNext))
            rows += Xml::node(QStringLiteral("refund"), refund);
        return list(QStringLiteral("refunds_receive_get_response"), QStringLiteral("refunds"), rows, total,
                    hasNext);
    });
}

FakeItem FakeShop::item(const QString &numIid, const QString &nick)
{
    FakeItem item;
    item.numIid = numIid;
    item.nick = nick;
    item.title = QStringLiteral("宝贝") + numIid;
    item.outerId = QStringLiteral("OUT") + numIid;
    // Overrides the struct's default of true, since an item built here has no SKUs.
    item.withSkusElement = false;
    return item;
}

FakeItem FakeShop::itemWithSkus(const QString &numIid, int skuCount, const QString &nick)
{
    FakeItem result = item(numIid, nick);
    result.withSkusElement = true;
    static const QStringList colors{QStringLiteral("红色"), QStringLiteral("蓝色"), QStringLiteral("黑色"),
                                    QStringLiteral("白色")};
    // Counting from 1 makes the values differ from SKU to SKU. For numIid 700 and n = 2 the id is
    // 70002, the properties are 1627207:28342;20509:28315, the price is 12.5, the quantity 2 and
    // the outer id SKU70002.
    for (int n = 1; n <= skuCount; ++n) {
        FakeSku sku;
        sku.skuId = numIid + QStringLiteral("0") + QString::number(n);
        sku.properties = QStringLiteral("1627207:%1;20509:28315").arg(28340 + n);
        sku.price = QStringLiteral("%1.5").arg(10 + n);
        sku.quantity = QString::number(n);
        sku.outerId = QStringLiteral("SKU") + sku.skuId;
        // One alias for each property pair, in the same order. The colours repeat after four: n =
        // 5 gives index 4 % 4 = 0, again 红色, although its property value id is new.
        sku.aliases = {colors.at((n - 1) % colors.size()), QStringLiteral("XL")};
        result.skus.append(sku);
    }
    return result;
}

FakeTrade FakeShop::trade(const QString &tid, int orderCount)
{
    FakeTrade trade;
    // The tid must come first: the trade list and the fullinfo lookup both read it by position,
    // not by name.
    trade.fields = {{QStringLiteral("tid"), tid},
                    {QStringLiteral("seller_nick"), QStringLiteral("owner")},
                    {QStringLiteral("buyer_nick"), QStringLiteral("买家") + tid},
                    {QStringLiteral("status"), QStringLiteral("WAIT_SELLER_SEND_GOODS")},
                    {QStringLiteral("created"), QStringLiteral("2024-03-01 10:20:30")},
                    {QStringLiteral("modified"), QStringLiteral("2024-03-01 11:00:00")},
                    {QStringLiteral("payment"), QStringLiteral("99.5")},
                    {QStringLiteral("receiver_name"), QStringLiteral("张三")},
                    {QStringLiteral("receiver_state"), QStringLiteral("浙江省")},
                    {QStringLiteral("receiver_city"), QStringLiteral("杭州市")},
                    {QStringLiteral("receiver_district"), QStringLiteral("西湖区")},
                    {QStringLiteral("receiver_address"), QStringLiteral("文三路1号")}};
    for (int n = 1; n <= orderCount; ++n) {
        // The oid contains the tid and so differs between trades, but num_iid and sku_id depend on
        // n alone: the first line of every trade built here refers to item 90001 and SKU 80001.
        trade.orders.append({{QStringLiteral("oid"), tid + QStringLiteral("-") + QString::number(n)},
                             {QStringLiteral("num_iid"), QStringLiteral("9000") + QString::number(n)},
                             {QStringLiteral("sku_id"), QStringLiteral("8000") + QString::number(n)},
                             {QStringLiteral("num"), QStringLiteral("1")},
                             {QStringLiteral("price"), QStringLiteral("33.333")},
                             {QStringLiteral("refund_status"), QStringLiteral("NO_REFUND")},
                             {QStringLiteral("status"), QStringLiteral("WAIT_SELLER_SEND_GOODS")}});
    }
    return trade;
}

// Searches onsale before inventory, so an id present in both resolves to the onsale item. The
// pointer refers into the shop's own list and is valid only until that list changes; null means no
// such item.
const FakeItem *FakeShop::findItem(const QString &numIid) const
{
    for (const QList<FakeItem> *items : {&onsale, &inventory}) {
        for (const FakeItem &item : *items) {
            if (item.numIid == numIid)
                return &item;
        }
    }
    return nullptr;
}

// Cuts one page out of a list and reports the size of the whole list and whether more follows.
// Pages count from 1: with 25 entries and size 10, page 3 starts at index 20, returns 5 entries
// and sets hasNext to false, as 30 < 25 fails. A page past the end is empty. The template can be
// defined here because only this file uses it.
template <typename T>
QList<T> FakeShop::page(const QList<T> &all, const QUrlQuery &query, int &total, bool &hasNext) const
{
    const int number = value(query, "page_no").toInt();
    // A positive listPageSize wins over the request, which lets a test serve shorter pages than
    // the routine asked for.
    const int size = listPageSize > 0 ? listPageSize : value(query, "page_size").toInt();
    total = int(all.size());
    hasNext = number * size < total;
    return all.mid((number - 1) * size, size);
}

QByteArray FakeShop::list(const QString &root, const QString &listName, const QString &rows, int total,
                          bool hasNext) const
{
    QString body;
    // The two hints are independent, so a test can make a routine rely on the total, on has_next,
    // or on neither.
    if (announceTotal)
        body += Xml::element(QStringLiteral("total_results"), QString::number(total));
    if (announceHasNext)
        body += Xml::element(QStringLiteral("has_next"),
                             hasNext ? QStringLiteral("true") : QStringLiteral("false"));
    // An empty page has no list element at all, not an empty one.
    if (!rows.isEmpty())
        body += QLatin1Char('<') + listName + QLatin1Char('>') + rows + QStringLiteral("</") + listName
                + QLatin1Char('>');
    return Xml::response(root, body);
}

QByteArray FakeShop::itemsPage(const QString &root, const QList<FakeItem> &items,
                               const QUrlQuery &query) const
{
    int total = 0;
    bool hasNext = false;
    QString rows;
    for (const FakeItem &item : page(items, query, total, hasNext))
        rows += itemXml(item);
    return list(root, QStringLiteral("items"), rows, total, hasNext);
}

QString FakeShop::itemXml(const FakeItem &item)
{
    return Xml::node(QStringLiteral("item"), {{QStringLiteral("nick"), item.nick},
                                              {QStringLiteral("num_iid"), item.numIid},
                                              {QStringLiteral("title"), item.title},
                                              {QStringLiteral("num"), item.num},
                                              {QStringLiteral("price"), item.price},
                                              {QStringLiteral("cid"), item.cid},
                                              {QStringLiteral("seller_cids"), item.sellerCids},
                                              {QStringLiteral("outer_id"), item.outerId},
                                              {QStringLiteral("has_showcase"), item.showcase},
                                              {QStringLiteral("approve_status"), QStringLiteral("onsale")}});
}

QString FakeShop::tradeXml(const FakeTrade &trade)
{
    QString orders;
    for (const Xml::Fields &order : trade.orders)
        orders += Xml::node(QStringLiteral("order"), order);
    QString promotions;
    for (const Xml::Fields &promotion : trade.promotions)
        promotions += Xml::node(QStringLiteral("promotion_detail"), promotion);
    // Both containers are written even when they are empty, so a trade without promotions still
    // has a promotion_details element. The rows are already escaped, which is why they go in as
    // inner and not as fields.
    return Xml::node(QStringLiteral("trade"), trade.fields,
                     QStringLiteral("<orders>") + orders + QStringLiteral("</orders><promotion_details>")
                         + promotions + QStringLiteral("</promotion_details>"));
}
