#pragma once

#include "db/procedures/DocumentStates.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The documents a supplier settlement takes in, by their voucher type: receipts (1) and returns
// (2). A settlement moves them from audited to settled, its payment from settled to paid.
class SupplierVouchers
{
public:
    // Moves the vouchers of rows (each row's number at idColumn, its type at typeColumn) from one
    // state to the other, each type by its numbers, with the extra condition (its "%1" the
    // voucher's table) and its values; refusal names the document: "<进货单|退货单> <number>" is
    // put in front of it.
    static void move(const QSqlDatabase &db, const QList<QVariantList> &rows, int idColumn, int typeColumn,
                     int from, int to, const QVariantMap &params, const QString &extraCondition,
                     const QString &refusal);
};
