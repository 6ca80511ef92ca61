#pragma once

#include "FakePlatform.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct FakeSku
{
    QString skuId;
    QString properties;
    QString price = QStringLiteral("10.00");
    QString quantity = QStringLiteral("5");
    QString outerId;
    QStringList aliases; // the names of its property values
};

struct FakeItem
{
    QString numIid;
    QString nick = QStringLiteral("owner");
    QString title;
    QString cid = QStringLiteral("50010850");
    QString sellerCids = QStringLiteral(",101,");
    QString num = QStringLiteral("3");
    QString price = QStringLiteral("19.9");
    QString outerId;
    QString showcase = QStringLiteral("false");
    bool withSkusElement = true; // false: the SKU reply has no skus element (an item without SKUs)
    QList<FakeSku> skus;
};

struct FakeTrade
{
    Xml::Fields fields;
    QList<Xml::Fields> orders;
    QList<Xml::Fields> promotions;
};

// A shop on the fake platform: items with their SKUs, trades with their lines, refunds. Its
// handlers answer the methods the download uses, paging as the request asks unless listPageSize
// says otherwise.
class FakeShop
{
public:
    explicit FakeShop(FakePlatform &platform);

    QList<FakeItem> onsale;
    QList<FakeItem> inventory;
    QList<FakeTrade> trades;
    QList<Xml::Fields> refunds;
    Xml::Fields sellerCats; // one category: parent_cid, cid, sort_order, name

    int listPageSize = 0;      // 0: the request's page_size
    bool announceTotal = true; // false: lists carry no total_results
    bool announceHasNext = false;

    static FakeItem item(const QString &numIid, const QString &nick = QStringLiteral("owner"));
    static FakeItem itemWithSkus(const QString &numIid, int skuCount,
                                 const QString &nick = QStringLiteral("owner"));
    // A trade with that many order lines (oid = tid + "-" + n) and no promotions.
    static FakeTrade trade(const QString &tid, int orderCount = 1);

private:
    QByteArray itemsPage(const QString &root, const QList<FakeItem> &items, const QUrlQuery &query) const;
    template <typename T>
    QList<T> page(const QList<T> &all, const QUrlQuery &query, int &total, bool &hasNext) const;
    const FakeItem *findItem(const QString &numIid) const;
    static QString itemXml(const FakeItem &item);
    static QString tradeXml(const FakeTrade &trade);
    QByteArray list(const QString &root, const QString &listName, const QString &rows, int total,
                    bool hasNext) const;
};

// The fields with one value replaced (or added at the end).
Xml::Fields withField(Xml::Fields fields, const QString &name, const QString &value);
