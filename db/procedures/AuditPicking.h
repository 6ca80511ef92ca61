#pragma once

#include <QSqlDatabase>
#include <QString>

// zu_audit_picking: books a shipped picking document. Its quantities leave the sales storage and
// the commodities' totals, at cost and at the rows' prices. It refuses a document that is not in
// state 2 (the audit that set it, in the same transaction, is the only way in) and one with a row
// that names no commodity, naming that row's order line, so no stock leaves for nothing.
// Registered under its name for "exec zu_audit_picking 'X'" in every program.
class AuditPicking
{
public:
    static inline const QString name = QStringLiteral("zu_audit_picking");

    static void run(const QSqlDatabase &db, const QString &pickingId);
};
