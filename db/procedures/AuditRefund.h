#pragma once

#include <QSqlDatabase>
#include <QString>

// zu_audit_refund: books an audited sales refund. The goods the buyers sent back (each row's
// refund_num) return into the storage that shipped them, valued at the commodity's prices; a
// refund without goods returned moves nothing. It refuses a document that is not in state 2, so
// that the audit which set that state in the same transaction is the only way in, and a row with
// goods returned but no commodity. Registered under its name for "exec zu_audit_refund 'X'".
class AuditRefund
{
public:
    static inline const QString name = QStringLiteral("zu_audit_refund");

    static void run(const QSqlDatabase &db, const QString &refundId);
};
