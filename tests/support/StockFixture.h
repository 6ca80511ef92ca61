#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// Stock, stock documents and price adjustments written straight into the tables, for the tests
// of the stock procedures, the stocktaking and their windows.
namespace StockFixture {

// Stock of a commodity in a storage; the commodity's totals grow by the same, so that they stay
// the sum over its storages.
void putStock(const QSqlDatabase &db, int storage, const QString &commodity, double quantity, double cmoney,
              double smoney);

struct Line
{
    QString commodity;
    double quantity = 0;
    double cost = 0;
    double sales = 0;
};

// Documents as their windows would have saved them (state 1 saved, 2 audited), rows numbered.
void addAdjustment(const QSqlDatabase &db, const QString &id, int storage, int state, const QList<Line> &lines,
                   const QString &takeId = {});
void addTransfer(const QSqlDatabase &db, const QString &id, int output, int input, int state,
                 const QList<Line> &lines);
// quantity: compose_num (null when it is 0 and nullQuantity); lines: sub-materials with sub_num.
void addAssembly(const QSqlDatabase &db, const QString &id, const QString &composite, const QVariant &quantity,
                 double cost, double sales, int state, const QList<Line> &subs);
// A price adjustment of one of the four kinds: word adjust_cprice, code column, new price column.
void addPriceAdjustment(const QSqlDatabase &db, const QString &word, const QString &codeColumn,
                        const QString &newColumn, const QString &id, int state,
                        const QList<QPair<QString, QVariant>> &rows);
void addSubMaterial(const QSqlDatabase &db, const QString &composite, const QString &sub, double quantity);

// Runs "exec NAME 'argument'" in a transaction of its own, as an audit does.
void runProcedure(const QSqlDatabase &db, const QString &name, const QString &argument);

// Commodities whose stock or stock money differs from the sum over their storages.
QStringList offTotals(const QSqlDatabase &db);

} // namespace StockFixture
