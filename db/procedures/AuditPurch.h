#pragma once

#include <QSqlDatabase>
#include <QString>

// zu_audit_purch: books an audited purchase receipt. The received quantities go into the
// receipt's storage and the commodities' totals (each row's cost price becomes the commodity's
// last cost price), and the receipt's money into its supplier's purchases; the purchase order it
// was filled from becomes received (3). It refuses a receipt
// that is not in state 2, so that the audit which set that state in the same transaction is
// the only way in. Registered under its name for "exec zu_audit_purch 'X'" in every program.
class AuditPurch
{
public:
    static inline const QString name = QStringLiteral("zu_audit_purch");

    static void run(const QSqlDatabase &db, const QString &purchId);

private:
    // Throws the reason a receipt booked nothing.
    [[noreturn]] static void refuse(const QSqlDatabase &db, const QString &purchId);
};
