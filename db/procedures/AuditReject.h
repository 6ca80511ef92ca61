#pragma once

#include <QSqlDatabase>
#include <QString>

// zu_audit_reject: books an audited return to a supplier. The returned quantities leave the
// return's storage and the commodities' totals, and the return's money goes into its supplier's
// returns (del_money). Refuses a return that is not in state 2.
class AuditReject
{
public:
    static inline const QString name = QStringLiteral("zu_audit_reject");

    static void run(const QSqlDatabase &db, const QString &rejectId);
};
