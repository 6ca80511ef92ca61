#pragma once

#include "DownloadFixture.h"
#include "FakeUpdates.h"

#include <QString>
#include <QVariant>

// A shop's mirrored items mapped to goods and commodities, a fake platform that takes the
// changes, and the service over both.
class UploadFixture : public DownloadFixture
{
protected:
    void item(const QString &numIid, const QString &title, const QString &nick = QStringLiteral("owner"))
    {
        exec("insert into tb_item(num_iid,nick,title) values(:n,:nick,:t)",
             {{"n", numIid}, {"nick", nick}, {"t", title}});
    }
    void goods(const QString &code, const QString &name, const QVariant &price = QVariant())
    {
        exec("insert into zu_goods(goods_code,group_id,goods_name,brand_id,price) values(:c,1,:n,1,:p)",
             {{"c", code}, {"n", name}, {"p", price}});
    }
    // A platform SKU as mirrored (quantity, price) mapped to a commodity of goods with its local
    // stock and sales price.
    struct Sku
    {
        QString numIid;
        QString skuId;
        QString properties;
        QVariant quantity;
        QVariant price;
        QString commodity;
        QString goodsCode;
        QVariant stock;
        QVariant salesPrice;
    };
    void sku(const Sku &s)
    {
        exec("insert into tb_sku(num_iid,sku_id,properties,quantity,price,commodity_code) "
             "values(:n,:s,:p,:q,:price,:c)",
             {{"n", s.numIid},
              {"s", s.skuId},
              {"p", s.properties},
              {"q", s.quantity},
              {"price", s.price},
              {"c", s.commodity}});
        exec("insert into zu_commodity(commodity_code,goods_code,stock,sales_price) values(:c,:g,:s,:p)",
             {{"c", s.commodity}, {"g", s.goodsCode}, {"s", s.stock}, {"p", s.salesPrice}});
    }

    FakeUpdates updates{platform};
};
