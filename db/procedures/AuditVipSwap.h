#pragma once

#include <QSqlDatabase>
#include <QString>

// zu_audit_vipswap: books an audited points redemption. The redeemed points go into the card's
// zu_vipvalues.swap_integral (the row is created when the card has none yet) and the gifts leave
// the redemption's storage. The points are booked by one conditional statement that requires the
// card's remaining points to cover them, so that two redemptions audited at the same time can
// never together spend more than the card holds: the later one fails and its audit rolls back.
// Refuses a document that is not in state 2 (the audit sets it in the same transaction).
class AuditVipSwap
{
public:
    static inline const QString name = QStringLiteral("zu_audit_vipswap");

    static void run(const QSqlDatabase &db, const QString &vipswapId);
};
