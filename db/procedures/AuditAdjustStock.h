#pragma once

#include <QSqlDatabase>
#include <QString>

// zu_audit_adjust_stock: books an audited stock adjustment. Each row's signed quantity goes into
// the adjustment's storage at the row's prices. An adjustment generated from a stocktaking batch
// also marks the batch's snapshot rows of its commodities as adjusted; a commodity whose
// difference was adjusted already refuses the whole audit, so one difference is booked once.
class AuditAdjustStock
{
public:
    static inline const QString name = QStringLiteral("zu_audit_adjust_stock");

    static void run(const QSqlDatabase &db, const QString &adjustId);
};
