#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <ostream>

// Mirrored trades and purchase orders, goods, commodities and couriers written straight into the
// tables, as the download and the master-data windows leave them, for the fulfilment tests.
namespace PickingFixture {

struct Line
{
    QString oid;
    QString numIid;
    QString skuId;
    double num = 1;
    double price = 0;
    QString status = QStringLiteral("WAIT_SELLER_SEND_GOODS");
    QString refundStatus = QStringLiteral("NO_REFUND");
    QString title = QStringLiteral("商品");
};

struct Trade
{
    QString tid;
    QString buyer;
    QString receiver;
    QString address;
    double postFee = 0;
    QString message;
    QString created = QStringLiteral("2026-12-17 09:30:00");
    QString status = QStringLiteral("WAIT_SELLER_SEND_GOODS");
    QString seller = QStringLiteral("好店");
};

// Goods 10001 (brand 1, group 1) with the commodities 10001001 and 10001002, and the couriers
// SF (顺丰速运, fee 12, the default) and YT (圆通速递, fee 8).
void addMasterData(const QSqlDatabase &db);
// A platform SKU, mapped to a commodity when one is given.
void addSku(const QSqlDatabase &db, const QString &numIid, const QString &skuId, const QString &commodity = {});
void addTrade(const QSqlDatabase &db, const Trade &trade, const QList<Line> &lines);
// A purchase order (fenxiao_id, id) with its lines (line fenxiao_id, tc_order_id, item, SKU name),
// and the distribution SKU rows they match.
void addPurchaseOrder(const QSqlDatabase &db, const QString &fenxiaoId, const QString &id, const QString &address,
                      const QString &distributor, double postFee,
                      const QList<QStringList> &lines /* fenxiao_id, tc_order_id, item_id, sku name, payment */);

QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {});
QString mark(const QSqlDatabase &db, const QString &oid);
QString fxMark(const QSqlDatabase &db, const QString &tcOrderId);
int documentsHolding(const QSqlDatabase &db, const QString &oid);

} // namespace PickingFixture

// Readable QStrings in the tests' failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
