/*
 * Sorts the rows' document numbers by voucher type and hands each type's list to
 * DocumentStates::move with the table and columns that belong to it.
 */
#include "db/procedures/SupplierVouchers.h"

#include <QHash>

void SupplierVouchers::move(const QSqlDatabase &db, const QList<QVariantList> &rows, int idColumn, int typeColumn,
                            int from, int to, const QVariantMap &params, const QString &extraCondition,
                            const QString &refusal)
{
    const struct
    {
        int type;
        QString name;
        DocumentStates::Table table;
    } kinds[] = {
        {1, QStringLiteral("进货单"),
         {QStringLiteral("zu_purch_master"), QStringLiteral("purch_id"), QStringLiteral("purch_state")}},
        {2, QStringLiteral("退货单"),
         {QStringLiteral("zu_reject_master"), QStringLiteral("reject_id"), QStringLiteral("reject_state")}},
    };
    // Rows without a number are left out. Types other than 1 and 2 are collected here but never
    // asked for below.
    QHash<int, QStringList> held;
    for (const QVariantList &row : rows) {
        if (!row.at(idColumn).isNull())
            held[row.at(typeColumn).toInt()].append(row.at(idColumn).toString());
    }
    // A type with no rows still makes its call, with an empty list.
    for (const auto &kind : kinds) {
        const QString condition =
            extraCondition.contains(QLatin1String("%1")) ? extraCondition.arg(kind.table.table) : extraCondition;
        // This "%1" stays unfilled here, so the text passed on for a receipt begins "进货单 %1".
        DocumentStates::move(db, kind.table, from, to, held.value(kind.type), params, condition,
                             kind.name + QStringLiteral(" %1") + refusal);
    }
}
