/*
 * Translates each change to an item or trade into the platform method and text parameters it
 * needs. The public methods all end in send(), which makes a single call through the host and
 * passes on its success. Nothing is written to the local database here: callers update their
 * tables after a true result.
 */
#include "service/upload/PlatformUpdates.h"

#include "service/download/DownloadHost.h"

PlatformUpdates::PlatformUpdates(DownloadHost &host) : m_host(host) {}

// Only success or failure matters to the callers, so the reply text is dropped.
bool PlatformUpdates::send(const QString &method, Tapi_params params)
{
    QString reply;
    return m_host.callApiOnce(method, params, reply);
}

QString PlatformUpdates::price(double value)
{
    // Two decimals in every case: 12.5 goes out as "12.50".
    return QString::asprintf("%.2f", value);
}

bool PlatformUpdates::UpdateItemQuantity(const QString &numIid, const QString &skuId, qint64 quantity)
{
    // An item without SKUs is keyed by its own id: its quantity goes out as the item's, and it is
    // put on sale with it. A line without any SKU id sends the item's quantity alone.
    const bool itemWithoutSkus = skuId == numIid;
    // With numIid "100", a skuId of "7" adds sku_id, while "100" or an empty one leaves it out and
    // the quantity applies to the item.
    Tapi_params params{{QStringLiteral("num_iid"), numIid}};
    if (!skuId.isEmpty() && !itemWithoutSkus)
        params.append({QStringLiteral("sku_id"), skuId});
    params.append({QStringLiteral("quantity"), QString::number(quantity)});
    if (!send(QStringLiteral("taobao.item.quantity.update"), params))
        return false;
    if (!itemWithoutSkus)
        return true;
    // Reached only after the quantity was accepted. A false from here therefore means that the
    // item was not put on sale, though its new quantity already stands on the platform.
    return ListItem(numIid, quantity);
}

bool PlatformUpdates::UpdateItemPrice(const QString &numIid, const QString &properties, double salesPrice,
                                      const QVariant &goodsPrice)
{
    // Both an empty text and the literal word "empty" mean that no SKU is named, so the sales
    // price becomes the price of the item.
    if (properties.isEmpty() || properties == QLatin1String("empty")) {
        return send(QStringLiteral("taobao.item.price.update"),
                    {{QStringLiteral("num_iid"), numIid}, {QStringLiteral("price"), price(salesPrice)}});
    }
    // Without a goods price the item's own price is left as it is (an empty value is not sent).
    const QString itemPrice = goodsPrice.isNull() ? QString() : price(goodsPrice.toDouble());
    // The sales price goes to the SKU and the goods price to the item: 15 and 20 are sent as price
    // "15.00" and item_price "20.00".
    return send(QStringLiteral("taobao.item.sku.price.update"),
                {{QStringLiteral("num_iid"), numIid},
                 {QStringLiteral("properties"), properties},
                 {QStringLiteral("price"), price(salesPrice)},
                 {QStringLiteral("item_price"), itemPrice}});
}

bool PlatformUpdates::UpdateItemTitle(const QString &numIid, const QString &title)
{
    return send(QStringLiteral("taobao.item.update"),
                {{QStringLiteral("num_iid"), numIid}, {QStringLiteral("title"), title}});
}

bool PlatformUpdates::SendLogistics(const QString &tid, const QString &companyCode, const QString &outSid)
{
    return send(QStringLiteral("taobao.logistics.offline.send"),
                {{QStringLiteral("tid"), tid},
                 {QStringLiteral("company_code"), companyCode},
                 {QStringLiteral("out_sid"), outSid}});
}

bool PlatformUpdates::SetItemRecommend(const QString &numIid, bool add)
{
    // Adding and removing are separate platform methods with the same parameter.
    return send(add ? QStringLiteral("taobao.item.recommend.add")
                    : QStringLiteral("taobao.item.recommend.delete"),
                {{QStringLiteral("num_iid"), numIid}});
}

bool PlatformUpdates::ListItem(const QString &numIid, qint64 num)
{
    return send(QStringLiteral("taobao.item.update.listing"),
                {{QStringLiteral("num_iid"), numIid}, {QStringLiteral("num"), QString::number(num)}});
}

bool PlatformUpdates::DelistItem(const QString &numIid)
{
    return send(QStringLiteral("taobao.item.update.delisting"), {{QStringLiteral("num_iid"), numIid}});
}
