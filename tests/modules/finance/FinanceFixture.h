#pragma once

#include "PurchaseFixture.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class DocumentKind;

// Documents of the purchasing and settlement cycle written through the code the windows call:
// each kind's datasets and statements, filled as the window fills them, saved and audited by the
// document mechanism on one connection.
namespace FinanceFixture {

using PurchaseFixture::Row;

QString saveReceipt(const QString &connection, const QString &supplier, int storage, const QList<Row> &rows,
                    const QString &orderId = {});
QString saveOrder(const QString &connection, const QString &supplier, int storage, const QList<Row> &rows);
QString saveReturn(const QString &connection, const QString &supplier, int storage, const QList<Row> &rows);
// Takes in the supplier's candidate vouchers whose numbers are given (all of them when empty), as
// the voucher picker offers them, and the fees (item id, amount).
QString saveSettlement(const QString &connection, const QString &supplier, const QStringList &vouchers,
                       const QList<QPair<int, double>> &fees);
QString savePayment(const QString &connection, const QString &supplier, const QString &receiver,
                    const QStringList &settlements);
// Audits through the mechanism; returns empty on success, else the refusal's or failure's text.
QString audit(const QString &connection, const DocumentKind &kind, const QString &id);

int state(const QSqlDatabase &db, const DocumentKind &kind, const QString &id);
// A stored value as exact 4-place text ("100.0000"); empty for null.
QString exact(const QVariant &value);

void addEarnPay(const QSqlDatabase &db, int id, const QString &name);

} // namespace FinanceFixture
