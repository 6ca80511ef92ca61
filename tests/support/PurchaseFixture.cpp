#include "PurchaseFixture.h"

#include "db/SqlStatement.h"

namespace PurchaseFixture {

void addSupplier(const QSqlDatabase &db, const QString &code, const QString &name, int state)
{
    Sql::exec(
        db,
        QStringLiteral("insert into zu_supplier(supplier_code,group_id,supplier_name,state) "
                       "values(:code,1,:name,:state)"),
        {{QStringLiteral("code"), code}, {QStringLiteral("name"), name}, {QStringLiteral("state"), state}});
}

void addStorage(const QSqlDatabase &db, int id, const QString &name, int type)
{
    Sql::exec(db,
              QStringLiteral(
                  "insert into zu_storage(storage_id,storage_name,storage_type) values(:id,:name,:type)"),
              {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("type"), type}});
}

void addGoods(const QSqlDatabase &db, const QString &goodsCode, const QString &name, const QString &supplier,
              int state)
{
    Sql::exec(db,
              QStringLiteral("insert into zu_goods(goods_code,group_id,goods_name,brand_id,units,state) "
                             "values(:code,1,:name,1,'件',:state)"),
              {{QStringLiteral("code"), goodsCode},
               {QStringLiteral("name"), name},
               {QStringLiteral("state"), state}});
    if (!supplier.isEmpty()) {
        Sql::exec(db,
                  QStringLiteral("insert into zu_supplier_goods(supplier_code,goods_code) values(:s,:g)"),
                  {{QStringLiteral("s"), supplier}, {QStringLiteral("g"), goodsCode}});
    }
}

void addCommodity(const QSqlDatabase &db, const QString &code, const QString &goodsCode, double cost,
                  double sales, const QString &bar, int state)
{
    Sql::exec(db,
              QStringLiteral(
                  "insert into zu_commodity(commodity_code,goods_code,style,color,cost_price,sales_price,"
                  "bar,state,stock,stock_money,last_cost_price) "
                  "values(:code,:goods,'款','红',:cost,:sales,:bar,:state,0,0,0)"),
              {{QStringLiteral("code"), code},
               {QStringLiteral("goods"), goodsCode},
               {QStringLiteral("cost"), cost},
               {QStringLiteral("sales"), sales},
               {QStringLiteral("bar"), bar.isEmpty() ? QVariant() : QVariant(bar)},
               {QStringLiteral("state"), state}});
}

void addReceipt(const QSqlDatabase &db, const QString &id, const QString &supplier, int storage, int state,
                const QList<Row> &rows)
{
    double money = 0;
    for (const Row &row : rows)
        money += row.quantity * row.cost;
    Sql::exec(db,
              QStringLiteral(
                  "insert into zu_purch_master(purch_id,supplier_code,storage_id,purch_money,purch_state,"
                  "input_ren,input_time) values(:id,:supplier,:storage,:money,:state,'张三',{{NOW}})"),
              {{QStringLiteral("id"), id},
               {QStringLiteral("supplier"), supplier},
               {QStringLiteral("storage"), storage},
               {QStringLiteral("money"), money},
               {QStringLiteral("state"), state}});
    int seq = 0;
    for (const Row &row : rows) {
        Sql::exec(
            db,
            QStringLiteral("insert into zu_purch_detail(purch_id,seq,commodity_code,purch_num,cost_price,"
                           "sales_price) values(:id,:seq,:code,:num,:cost,:sales)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("seq"), ++seq},
             {QStringLiteral("code"), row.commodity},
             {QStringLiteral("num"), row.quantity},
             {QStringLiteral("cost"), row.cost},
             {QStringLiteral("sales"), row.sales}});
    }
}

QVariant stock(const QSqlDatabase &db, int storage, const QString &commodity, const QString &column)
{
    return Sql::scalar(
        db, QStringLiteral("select %1 from zu_stock where storage_id=:s and commodity_code=:c").arg(column),
        {{QStringLiteral("s"), storage}, {QStringLiteral("c"), commodity}});
}

QVariant commodityValue(const QSqlDatabase &db, const QString &commodity, const QString &column)
{
    return Sql::scalar(db, QStringLiteral("select %1 from zu_commodity where commodity_code=:c").arg(column),
                       {{QStringLiteral("c"), commodity}});
}

QVariant accountValue(const QSqlDatabase &db, const QString &supplier, const QString &column)
{
    return Sql::scalar(
        db, QStringLiteral("select %1 from zu_supplier_account where supplier_code=:s").arg(column),
        {{QStringLiteral("s"), supplier}});
}

int count(const QSqlDatabase &db, const QString &table)
{
    return Sql::scalar(db, QStringLiteral("select count(*) from ") + table).toInt();
}

} // namespace PurchaseFixture
