#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// The codes of master rows, from the counter table (zu_tables): one set of rules for the service
// that creates goods for new platform items and for the master-data windows.
//
// The rules repeat codes (a goods counter past 9999 wraps, a supplier counter past 999999 does),
// and rows may be entered by other means, so next() skips every code that is already taken and
// takes the following counter number. When every code of a rule has been tried it throws
// AppError; a failing counter throws too, so the caller's save rolls back instead of writing a
// code made from 0.
class MasterCodes
{
public:
    using Rule = std::function<QString(int number)>;
    using Taken = std::function<bool(const QString &code)>;

    // "2" + the last four digits below 30000 (1 gives "20001"), else the last five digits.
    static QString goodsCode(int number);
    // The goods code followed by the last three digits of the number.
    static QString commodityCode(const QString &goodsCode, int number);
    // The last six digits, zero-padded (1 gives "000001").
    static QString supplierCode(int number);

    // Numbers of the counter key until the rule gives a code that is not taken; at most
    // `attempts` numbers are tried. Inside the caller's transaction when there is one.
    static QString next(const QSqlDatabase &db, const QString &key, const Rule &rule, const Taken &taken,
                        int attempts);

    // The next free goods code (counter "zu_goods", not in zu_goods).
    static QString nextGoodsCode(const QSqlDatabase &db);
    // The next free commodity code of a goods item (its own counter, not in zu_commodity).
    static QString nextCommodityCode(const QSqlDatabase &db, const QString &goodsCode);
    // The next free supplier code (counter "zu_supplier"): taken also when only the supplier's
    // account row is left, which outlives a deleted supplier.
    static QString nextSupplierCode(const QSqlDatabase &db);
    // A plain counter id (brands, income and expense items, groups): the next number of the key
    // that no row of table has in column.
    static int nextId(const QSqlDatabase &db, const QString &key, const QString &table, const QString &column);
};
