#pragma once

#include <QSqlDatabase>
#include <QString>

// zu_audit_allot: books an audited transfer. Each row's quantity leaves the output storage and
// enters the input storage at the row's prices (the output storage's averages when the row was
// entered); the commodities' totals do not change. Output and input may be one storage.
class AuditAllot
{
public:
    static inline const QString name = QStringLiteral("zu_audit_allot");

    static void run(const QSqlDatabase &db, const QString &allotId);
};
