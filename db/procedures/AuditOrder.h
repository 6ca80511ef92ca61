#pragma once

#include <QSqlDatabase>
#include <QString>

// zu_audit_order: an audited purchase order books nothing yet (the receipt that receives it does);
// it succeeds for an order that its audit has just set to state 2 and refuses anything else.
class AuditOrder
{
public:
    static inline const QString name = QStringLiteral("zu_audit_order");

    static void run(const QSqlDatabase &db, const QString &orderId);
};
