#include "db/procedures/SupplierAccount.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"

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
    const QVariantMap params{{QStringLiteral("supplier"), supplierCode},
                             {QStringLiteral("amount"), amount.isNull() ? QVariant(0) : amount}};
    Sql::exec(db,
              QStringLiteral("insert into zu_supplier_account(supplier_code,begin_money,add_money,del_money,"
                             "settle_money,outlay_money,pay_money) select :supplier,0,0,0,0,0,0 "
                             "where not exists (select 1 from zu_supplier_account where supplier_code=:supplier)"),
              params);
    const QString name = columnName(column);
    Sql::exec(db,
              QStringLiteral("update zu_supplier_account set %1=coalesce(%1,0)+:amount where supplier_code=:supplier")
                  .arg(name),
              params);
}
