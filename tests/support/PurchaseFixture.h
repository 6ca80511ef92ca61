#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Suppliers, goods, commodities and receipts written straight into the tables, for the tests of
// the purchase receipt, its procedure and its windows.
namespace PurchaseFixture {

struct Row
{
    QString commodity;
    double quantity = 0;
    double cost = 0;
    double sales = 0;
};

void addSupplier(const QSqlDatabase &db, const QString &code, const QString &name, int state = 0);
void addStorage(const QSqlDatabase &db, int id, const QString &name, int type = 0);
// A goods item (brand 1, group 1) delivered by the supplier when one is named.
void addGoods(const QSqlDatabase &db, const QString &goodsCode, const QString &name,
              const QString &supplier = {}, int state = 0);
void addCommodity(const QSqlDatabase &db, const QString &code, const QString &goodsCode, double cost,
                  double sales, const QString &bar = {}, int state = 0);
// A receipt as a window would have saved it, rows numbered 1..n, money summed.
void addReceipt(const QSqlDatabase &db, const QString &id, const QString &supplier, int storage, int state,
                const QList<Row> &rows);

// zu_stock's column for the pair; null when there is no row.
QVariant stock(const QSqlDatabase &db, int storage, const QString &commodity,
               const QString &column = QStringLiteral("stock"));
QVariant commodityValue(const QSqlDatabase &db, const QString &commodity, const QString &column);
QVariant accountValue(const QSqlDatabase &db, const QString &supplier, const QString &column);
int count(const QSqlDatabase &db, const QString &table);

} // namespace PurchaseFixture
