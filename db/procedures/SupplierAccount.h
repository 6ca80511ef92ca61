#pragma once

#include "db/Amount.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// The running totals of one supplier in zu_supplier_account, which the settlement reads. Every
// audit that touches them goes through here: a supplier without a row gets one with zeros first,
// and each figure moves by  x = x + amount  in the statement (never read, then written), rounded
// to 4 places so that SQLite, which keeps such a number as a binary double, does not drift. Runs
// inside the caller's transaction.
class SupplierAccount
{
public:
    enum class Column { Purchases, Returns, Settled, Expenses, Paid };

    static void add(const QSqlDatabase &db, const QString &supplierCode, Column column,
                    const QVariant &amount);
    // Several figures of one supplier in one statement.
    static void add(const QSqlDatabase &db, const QString &supplierCode,
                    const QList<QPair<Column, Amount>> &amounts);

    // The figures of a document read by the statement itself: `source` (written in code, values
    // bound from params) yields at most one row, its supplier in supplier_code and the amount of
    // each column as amount_0, amount_1, ... in the order of `columns`. `returned` is one more
    // expression (written in code; its own values in params) the statement gives back. then
    // takes that value, or nothing when the source yields no row with a supplier (nothing is
    // booked then, and then tells why). Inside a transaction that sends its statements together
    // the statement is held and then runs when it has been sent.
    static void addFrom(const QSqlDatabase &db, const QList<Column> &columns, const QString &source,
                        const QVariantMap &params, const QString &returned,
                        std::function<void(const std::optional<QVariant> &)> then);
};
