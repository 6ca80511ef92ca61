#pragma once

#include <QSqlDatabase>
#include <QString>

// zu_audit_settle: books an audited supplier settlement. Each receipt and return it holds goes
// from audited (2) to settled (3), once: a voucher that another settlement has settled meanwhile
// fails the audit, naming it. The settlement's amount goes into the supplier's settled money and
// its fees into the supplier's expenses.
class AuditSettle
{
public:
    static inline const QString name = QStringLiteral("zu_audit_settle");

    static void run(const QSqlDatabase &db, const QString &settleId);
};
