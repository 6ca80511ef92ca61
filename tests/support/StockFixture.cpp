#include "StockFixture.h"

#include "db/DbTransaction.h"
#include "db/SqlStatement.h"

#include <QSqlQuery>

namespace StockFixture {

void putStock(const QSqlDatabase &db, int storage, const QString &commodity, double quantity, double cmoney,
              double smoney)
{
    const QVariantMap values{{QStringLiteral("s"), storage},     {QStringLiteral("c"), commodity},
                             {QStringLiteral("q"), quantity},    {QStringLiteral("cm"), cmoney},
                             {QStringLiteral("sm"), smoney}};
    Sql::exec(db,
              QStringLiteral("insert into zu_stock(storage_id,commodity_code,stock,stock_cmoney,stock_smoney) "
                             "values(:s,:c,:q,:cm,:sm)"),
              values);
    Sql::exec(db,
              QStringLiteral("update zu_commodity set stock=coalesce(stock,0)+:q,"
                             "stock_money=coalesce(stock_money,0)+:cm where commodity_code=:c"),
              values);
}

namespace {

void addRows(const QSqlDatabase &db, const QString &table, const QString &key, const QString &quantityColumn,
             const QString &id, const QList<Line> &lines, bool numbered)
{
    int seq = 0;
    for (const Line &line : lines) {
        const QString codeColumn = numbered ? QStringLiteral("commodity_code") : QStringLiteral("sub_commodity_code");
        const QString seqColumn = numbered ? QStringLiteral("seq,") : QString();
        const QString seqValue = numbered ? QStringLiteral(":seq,") : QString();
        Sql::exec(db,
                  QStringLiteral("insert into %1(%2,%3%4,%5,cost_price,sales_price) values(:id,%6:code,:q,:c,:s)")
                      .arg(table, key, seqColumn, codeColumn, quantityColumn, seqValue),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("seq"), ++seq},
                   {QStringLiteral("code"), line.commodity},
                   {QStringLiteral("q"), line.quantity},
                   {QStringLiteral("c"), line.cost},
                   {QStringLiteral("s"), line.sales}});
    }
}

double money(const QList<Line> &lines)
{
    double total = 0;
    for (const Line &line : lines)
        total += line.quantity * line.cost;
    return total;
}

} // namespace

void addAdjustment(const QSqlDatabase &db, const QString &id, int storage, int state, const QList<Line> &lines,
                   const QString &takeId)
{
    Sql::exec(db,
              QStringLiteral("insert into zu_adjust_stock_master(adjust_stock_id,storage_id,take_id,stock_money,"
                             "adjust_stock_state,stock_type,input_ren,input_time) "
                             "values(:id,:storage,:take,:money,:state,:type,'张三',{{NOW}})"),
              {{QStringLiteral("id"), id},
               {QStringLiteral("storage"), storage},
               {QStringLiteral("take"), takeId.isEmpty() ? QVariant() : QVariant(takeId)},
               {QStringLiteral("money"), money(lines)},
               {QStringLiteral("state"), state},
               {QStringLiteral("type"), takeId.isEmpty() ? QVariant() : QVariant(1)}});
    addRows(db, QStringLiteral("zu_adjust_stock_detail"), QStringLiteral("adjust_stock_id"),
            QStringLiteral("stock_num"), id, lines, true);
}

void addTransfer(const QSqlDatabase &db, const QString &id, int output, int input, int state,
                 const QList<Line> &lines)
{
    Sql::exec(db,
              QStringLiteral("insert into zu_allot_master(allot_id,output_storage,input_storage,allot_money,"
                             "allot_state,input_ren,input_time) values(:id,:o,:i,:money,:state,'张三',{{NOW}})"),
              {{QStringLiteral("id"), id},
               {QStringLiteral("o"), output},
               {QStringLiteral("i"), input},
               {QStringLiteral("money"), money(lines)},
               {QStringLiteral("state"), state}});
    addRows(db, QStringLiteral("zu_allot_detail"), QStringLiteral("allot_id"), QStringLiteral("allot_num"), id,
            lines, true);
}

void addAssembly(const QSqlDatabase &db, const QString &id, const QString &composite, const QVariant &quantity,
                 double cost, double sales, int state, const QList<Line> &subs)
{
    Sql::exec(db,
              QStringLiteral("insert into zu_compose_master(compose_id,commodity_code,compose_num,compose_cost,"
                             "compose_price,compose_state,input_ren,input_time) "
                             "values(:id,:code,:num,:cost,:sales,:state,'张三',{{NOW}})"),
              {{QStringLiteral("id"), id},
               {QStringLiteral("code"), composite.isEmpty() ? QVariant() : QVariant(composite)},
               {QStringLiteral("num"), quantity},
               {QStringLiteral("cost"), cost},
               {QStringLiteral("sales"), sales},
               {QStringLiteral("state"), state}});
    addRows(db, QStringLiteral("zu_compose_detail"), QStringLiteral("compose_id"), QStringLiteral("sub_num"), id,
            subs, false);
}

void addPriceAdjustment(const QSqlDatabase &db, const QString &word, const QString &codeColumn,
                        const QString &newColumn, const QString &id, int state,
                        const QList<QPair<QString, QVariant>> &rows)
{
    Sql::exec(db,
              QStringLiteral("insert into zu_%1_master(%1_id,%1_state,input_ren,input_time) "
                             "values(:id,:state,'张三',{{NOW}})")
                  .arg(word),
              {{QStringLiteral("id"), id}, {QStringLiteral("state"), state}});
    int seq = 0;
    for (const auto &row : rows) {
        Sql::exec(db,
                  QStringLiteral("insert into zu_%1_detail(%1_id,seq,%2,%3) values(:id,:seq,:code,:price)")
                      .arg(word, codeColumn, newColumn),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("seq"), ++seq},
                   {QStringLiteral("code"), row.first},
                   {QStringLiteral("price"), row.second}});
    }
}

void addSubMaterial(const QSqlDatabase &db, const QString &composite, const QString &sub, double quantity)
{
    Sql::exec(db,
              QStringLiteral("insert into zu_sub_commodity(commodity_code,sub_commodity_code,sub_num) "
                             "values(:c,:s,:n)"),
              {{QStringLiteral("c"), composite}, {QStringLiteral("s"), sub}, {QStringLiteral("n"), quantity}});
}

void runProcedure(const QSqlDatabase &db, const QString &name, const QString &argument)
{
    DbTransaction transaction(db);
    QString quoted = argument;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    Sql::exec(db, QStringLiteral("exec ") + name + QStringLiteral(" '") + quoted + QLatin1Char('\''));
    transaction.commit();
}

QStringList offTotals(const QSqlDatabase &db)
{
    QSqlQuery query = Sql::exec(
        db, QStringLiteral("select c.commodity_code from zu_commodity c left join (select commodity_code,"
                           "sum(stock) stock,sum(stock_cmoney) cmoney from zu_stock group by commodity_code) s "
                           "on s.commodity_code=c.commodity_code "
                           "where abs(coalesce(c.stock,0)-coalesce(s.stock,0))>0.0001 "
                           "or abs(coalesce(c.stock_money,0)-coalesce(s.cmoney,0))>0.0001 "
                           "order by c.commodity_code"));
    QStringList off;
    while (query.next())
        off.append(Sql::value(query, 0).toString());
    return off;
}

} // namespace StockFixture
