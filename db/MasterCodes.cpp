/*
 * Turns counter numbers into codes for master rows and hands out the first one that is still free.
 * The functions that serve one kind of row pair a rule, which formats a number, with a check built
 * by takenIn(), and pass both to next(), which draws from the counter until the check finds no
 * row. The rules depend on the number alone; the state that changes is in the database.
 */
#include "db/MasterCodes.h"

#include "common/AppError.h"
#include "db/Counter.h"
#include "db/SqlStatement.h"

#include <QRegularExpression>

namespace {

QString lastDigits(int number, int count)
{
    // Justifying pads but does not shorten, so right() does the cutting: with count 4, 7 gives
    // "0007" and 12345 gives "2345".
    return QString::number(number).rightJustified(count, QLatin1Char('0')).right(count);
}

// Table and column names come from the program's own descriptions, never from input; they are
// still checked, as they are the only part of a statement here that is not bound.
QString identifier(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw AppError(QStringLiteral("无效的名称：%1").arg(name));
    return name;
}

// The check runs after this function has returned, so it holds its own copies of db and the SQL.
// Two tables give two selects joined by union all, and a row in either makes the code taken.
MasterCodes::Taken takenIn(const QSqlDatabase &db, const QStringList &tables, const QString &column)
{
    QString sql;
    for (const QString &table : tables) {
        if (!sql.isEmpty())
            sql += QStringLiteral(" union all ");
        sql += QStringLiteral("select 1 from %1 where %2=:code").arg(identifier(table), identifier(column));
    }
    return [db, sql](const QString &code) {
        return Sql::exists(db, sql, {{QStringLiteral("code"), code}});
    };
}

} // namespace

QString MasterCodes::goodsCode(int number)
{
    // 10001 gives "20001" again, as 1 does; from 30000 the digits stand alone, and 100001 gives
    // "00001".
    if (number < 30000)
        return QStringLiteral("2") + lastDigits(number, 4);
    return lastDigits(number, 5);
}

QString MasterCodes::commodityCode(const QString &goodsCode, int number)
{
    return goodsCode + lastDigits(number, 3);
}

QString MasterCodes::supplierCode(int number)
{
    return lastDigits(number, 6);
}

QString MasterCodes::next(const QSqlDatabase &db, const QString &key, const Rule &rule, const Taken &taken,
                          int attempts)
{
    Counter counter(db);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const int number = counter.take(key);
        if (number <= 0)
            throw AppError(QStringLiteral("计数器 %1 没有给出编号").arg(key));
        const QString code = rule(number);
        if (!taken(code))
            return code;
    }
    throw AppError(QStringLiteral("【%1】的编码已经用完，没有可用的编码！").arg(key));
}

QString MasterCodes::nextGoodsCode(const QSqlDatabase &db)
{
    // Every five-digit code has been tried once the counter went 100000 numbers on.
    return next(db, QStringLiteral("zu_goods"), &goodsCode, takenIn(db, {QStringLiteral("zu_goods")},
                                                                     QStringLiteral("goods_code")),
                100000);
}

QString MasterCodes::nextCommodityCode(const QSqlDatabase &db, const QString &goods)
{
    // The goods code itself is the counter key. 1000 consecutive numbers cover every three-digit
    // ending.
    return next(db, goods, [goods](int n) { return commodityCode(goods, n); },
                takenIn(db, {QStringLiteral("zu_commodity")}, QStringLiteral("commodity_code")), 1000);
}

QString MasterCodes::nextSupplierCode(const QSqlDatabase &db)
{
    return next(db, QStringLiteral("zu_supplier"), &supplierCode,
                takenIn(db, {QStringLiteral("zu_supplier"), QStringLiteral("zu_supplier_account")},
                        QStringLiteral("supplier_code")),
                1000000);
}

int MasterCodes::nextId(const QSqlDatabase &db, const QString &key, const QString &table, const QString &column)
{
    // 100000 only bounds the search here: plain numbers do not wrap as the fixed-width codes do.
    const QString code = next(db, key, [](int n) { return QString::number(n); }, takenIn(db, {table}, column),
                              100000);
    return code.toInt();
}
