#include "db/procedures/SupplierAccount.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/PreparedStatements.h"
#include "db/SqlStatement.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>

#include <functional>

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

// The account's amount columns, each with the value a new row starts from (a bound value, a
// column of a source row, or zero) and the update that adds it to an existing row.
struct AccountStatement
{
    QStringList values;
    QStringList updates;

    // valueOf: the value of the index-th amount (":amount_0", "s.amount_0"); addedOf: what an
    // existing row adds to the column (":amount_0", "excluded.add_money").
    AccountStatement(const QList<SupplierAccount::Column> &columns,
                     const std::function<QString(int index)> &valueOf,
                     const std::function<QString(int index, const QString &column)> &addedOf)
    {
        QHash<QString, int> index;
        for (int i = 0; i < columns.size(); ++i)
            index.insert(columnName(columns.at(i)), i);
        for (const QString &each :
             {QStringLiteral("add_money"), QStringLiteral("del_money"), QStringLiteral("settle_money"),
              QStringLiteral("outlay_money"), QStringLiteral("pay_money")}) {
            const int i = index.value(each, -1);
            values.append(i < 0 ? QStringLiteral("0") : QStringLiteral("round(cast(%1 as numeric),4)").arg(valueOf(i)));
        }
        for (int i = 0; i < columns.size(); ++i) {
            const QString name = columnName(columns.at(i));
            updates.append(QStringLiteral("%1=round(cast(coalesce(zu_supplier_account.%1,0)+%2 as numeric),4)")
                               .arg(name, addedOf(i, name)));
        }
    }
};

const QString insertAccount = QStringLiteral(
    "insert into zu_supplier_account(supplier_code,begin_money,add_money,del_money,settle_money,outlay_money,"
    "pay_money) ");

} // namespace

void SupplierAccount::add(const QSqlDatabase &db, const QString &supplierCode, Column column,
                          const QVariant &amount)
{
    add(db, supplierCode, {{column, Amount::of(amount)}});
}

namespace {

// "amount_0", "amount_1", ...: the bound amounts of add().
const QString &amountName(int index)
{
    static const QStringList names = [] {
        QStringList made;
        for (int i = 0; i < 8; ++i)
            made.append(QStringLiteral("amount_%1").arg(i));
        return made;
    }();
    return names.at(index);
}

// The columns, in their order, as one number: the key of the statement made for them.
quint32 keyOf(const QList<SupplierAccount::Column> &columns)
{
    quint32 key = 1;
    for (const SupplierAccount::Column column : columns)
        key = key * 8 + quint32(column);
    return key;
}

} // namespace

void SupplierAccount::add(const QSqlDatabase &db, const QString &supplierCode,
                          const QList<QPair<Column, Amount>> &amounts)
{
    if (supplierCode.isEmpty())
        throw AppError(QStringLiteral("单据没有供应商,不能记入供应商往来！"));
    if (amounts.isEmpty())
        return;
    QVariantMap params{{QStringLiteral("supplier"), supplierCode}};
    QList<Column> columns;
    for (int i = 0; i < amounts.size(); ++i) {
        columns.append(amounts.at(i).first);
        params.insert(amountName(i), amounts.at(i).second.toVariant());
    }
    // The text of each set of columns is made once (per thread).
    thread_local QHash<quint32, QString> texts;
    QString &text = texts[keyOf(columns)];
    if (text.isEmpty()) {
        // A new row starts from zeros, with the amounts in their columns.
        const auto bound = [](int i) { return QLatin1Char(':') + amountName(i); };
        const AccountStatement statement(columns, bound, [&](int i, const QString &) { return bound(i); });
        text = insertAccount + QStringLiteral("values(:supplier,0,%1) on conflict(supplier_code) do update set %2")
                                   .arg(statement.values.join(QLatin1Char(',')),
                                        statement.updates.join(QLatin1Char(',')));
    }
    PreparedStatements::of(db).statement(text).execHeld(params);
}

void SupplierAccount::addFrom(const QSqlDatabase &db, const QList<Column> &columns, const QString &source,
                              const QVariantMap &params, const QString &returned,
                              std::function<void(const std::optional<QVariant> &)> then)
{
    // The text of each source is made once (per thread).
    thread_local QHash<QString, QString> texts;
    QString &text = texts[QString::number(keyOf(columns)) + QLatin1Char(' ') + returned + QLatin1Char(' ') + source];
    if (text.isEmpty()) {
        // A new row starts from zeros, with the document's amounts in their columns; an existing
        // row adds the amounts of the row the statement proposed.
        const AccountStatement statement(
            columns, [](int i) { return QStringLiteral("s.amount_%1").arg(i); },
            [](int, const QString &column) { return QStringLiteral("excluded.") + column; });
        text = insertAccount + QStringLiteral("select s.supplier_code,0,%1 from (%2) s "
                                              "where s.supplier_code is not null and s.supplier_code<>'' "
                                              "on conflict(supplier_code) do update set %3 returning %4")
                                   .arg(statement.values.join(QLatin1Char(',')), source,
                                        statement.updates.join(QLatin1Char(',')), returned);
    }
    PreparedStatements::of(db).statement(text).execHeld(params, [then = std::move(then)](const DbResult &result) {
        then(result.rows.isEmpty() ? std::optional<QVariant>() : std::optional<QVariant>(result.rows.constFirst().value(0)));
    });
}
