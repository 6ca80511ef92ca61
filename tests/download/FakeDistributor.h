#pragma once

#include "FakePlatform.h"

#include <QHash>
#include <QList>
#include <QString>

struct FakePurchaseOrder
{
    Xml::Fields fields;   // fenxiao_id first
    Xml::Fields receiver; // empty: no receiver element
    QList<Xml::Fields> lines;
};

struct FakeFxProduct
{
    Xml::Fields fields; // pid first
    QList<Xml::Fields> skus;
};

struct FakeCooperation
{
    Xml::Fields fields;  // cooperate_id first
    QStringList payways; // the children of auth_payway
};

// The distribution side of the fake platform: purchase orders with their lines, the login user,
// product lines, products with their SKUs, cooperations, distributors with their item records,
// grades and discounts with their details. Lists page as the request asks.
class FakeDistributor
{
public:
    explicit FakeDistributor(FakePlatform &platform);

    QList<FakePurchaseOrder> orders;
    QString userType = QStringLiteral("2"); // null: no login_user element
    QList<Xml::Fields> productCats;
    QList<FakeFxProduct> products;
    QList<FakeCooperation> cooperations;
    QList<Xml::Fields> distributors;
    QHash<QString, QList<Xml::Fields>> itemRecords; // by distributor id
    QList<Xml::Fields> grades;
    QList<Xml::Fields> discounts;                       // discount_id first
    QHash<QString, QList<Xml::Fields>> discountDetails; // by discount id

    static FakePurchaseOrder order(const QString &fenxiaoId, int lineCount);
    static FakeFxProduct product(const QString &pid, int skuCount);

private:
    template <typename T> static QList<T> page(const QList<T> &all, const QUrlQuery &query, int &total);
    static QString orderXml(const FakePurchaseOrder &order);
};
