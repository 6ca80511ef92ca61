#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The running totals of one supplier in zu_supplier_account, which the settlement reads. A
// supplier without a row gets one with zeros first. Runs inside the caller's transaction.
class SupplierAccount
{
public:
    enum class Column { Purchases, Returns, Settled, Expenses, Paid };

    static void add(const QSqlDatabase &db, const QString &supplierCode, Column column,
                    const QVariant &amount);
};
