#include "db/procedures/SupplierAccount.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"

#include <QStringList>

namespace {

QString columnName(SupplierAccount::Column column)
{
    switch (column) {
    case SupplierAccount::Column::Purchases:
        return QStringLiteral("add_money");
    case SupplierAccount::Column::Returns:
        return QStringLiteral("del_money");
    case SupplierAccount::Column::Settled:
        return QStringLiteral("settle_money");
    case SupplierAccount::Column::Expenses:
        return QStringLiteral("outlay_money");
    case SupplierAccount::Column::Paid:
        return QStringLiteral("pay_money");
    }
    return {};
}

} // namespace

void SupplierAccount::add(const QSqlDatabase &db, const QString &supplierCode, Column column,
                          const QVariant &amount)
{
    if (supplierCode.isEmpty())
        throw AppError(QStringLiteral("单据没有供应商,不能记入供应商往来！"));
    const QString name = columnName(column);
    // A new row starts from zeros, with the amount in its column.
    QStringList values;
    for (const QString &each :
         {QStringLiteral("add_money"), QStringLiteral("del_money"), QStringLiteral("settle_money"),
          QStringLiteral("outlay_money"), QStringLiteral("pay_money")})
        values.append(each == name ? QStringLiteral(":amount") : QStringLiteral("0"));
    Sql::exec(db,
              QStringLiteral(
                  "insert into zu_supplier_account(supplier_code,begin_money,add_money,del_money,"
                  "settle_money,outlay_money,pay_money) values(:supplier,0,%2) "
                  "on conflict(supplier_code) do update set %1=coalesce(zu_supplier_account.%1,0)+:amount")
                  .arg(name, values.join(QLatin1Char(','))),
              {{QStringLiteral("supplier"), supplierCode},
               {QStringLiteral("amount"), amount.isNull() ? QVariant(0) : amount}});
}
