#pragma once

#include "common/TopClient.h"

#include <QString>
#include <QVariant>

class DownloadHost;

// The changes the upload sends to the platform, one call each. Every request goes out at most
// once; true when the platform answered without an error reply (a failure is a red line).
class PlatformUpdates
{
public:
    explicit PlatformUpdates(DownloadHost &host);

    // An item without SKUs (skuId empty or equal to numIid) gets its quantity as the item's and
    // is then put on sale with it; that second call's result is the result.
    bool UpdateItemQuantity(const QString &numIid, const QString &skuId, qint64 quantity);
    // Through the SKU when properties name one (neither empty nor "empty"), with the goods price
    // as the item price when there is one; else as the item's price.
    bool UpdateItemPrice(const QString &numIid, const QString &properties, double salesPrice,
                         const QVariant &goodsPrice);
    bool UpdateItemTitle(const QString &numIid, const QString &title);
    bool SendLogistics(const QString &tid, const QString &companyCode, const QString &outSid);
    bool SetItemRecommend(const QString &numIid, bool add);
    bool ListItem(const QString &numIid, qint64 num);
    bool DelistItem(const QString &numIid);

    static QString price(double value);

private:
    bool send(const QString &method, Tapi_params params);

    DownloadHost &m_host;
};
