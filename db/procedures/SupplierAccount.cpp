#include "db/procedures/SupplierAccount.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"

#include <QHash>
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
    add(db, supplierCode, {{column, Amount::of(amount)}});
}

void SupplierAccount::add(const QSqlDatabase &db, const QString &supplierCode,
                          const QList<QPair<Column, Amount>> &amounts)
{
    if (supplierCode.isEmpty())
        throw AppError(QStringLiteral("单据没有供应商,不能记入供应商往来！"));
    if (amounts.isEmpty())
        return;
    QVariantMap params{{QStringLiteral("supplier"), supplierCode}};
    QStringList updates;
    QHash<QString, QString> inserted;
    for (int i = 0; i < amounts.size(); ++i) {
        const QString name = columnName(amounts.at(i).first);
        const QString param = QStringLiteral("amount_%1").arg(i);
        params.insert(param, amounts.at(i).second.toVariant());
        updates.append(QStringLiteral("%1=round(cast(coalesce(zu_supplier_account.%1,0)+:%2 as numeric),4)")
                           .arg(name, param));
        inserted.insert(name, QStringLiteral("round(cast(:%1 as numeric),4)").arg(param));
    }
    // A new row starts from zeros, with the amounts in their columns.
    QStringList values;
    for (const QString &each :
         {QStringLiteral("add_money"), QStringLiteral("del_money"), QStringLiteral("settle_money"),
          QStringLiteral("outlay_money"), QStringLiteral("pay_money")})
        values.append(inserted.value(each, QStringLiteral("0")));
    Sql::run(db,
              QStringLiteral("insert into zu_supplier_account(supplier_code,begin_money,add_money,del_money,"
                             "settle_money,outlay_money,pay_money) values(:supplier,0,%1) "
                             "on conflict(supplier_code) do update set %2")
                  .arg(values.join(QLatin1Char(',')), updates.join(QLatin1Char(','))),
              params);
}
