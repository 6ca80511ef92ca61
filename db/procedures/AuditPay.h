#pragma once

#include <QSqlDatabase>
#include <QString>

// zu_audit_pay: books an audited supplier payment. Each settlement it pays goes from audited (2)
// to paid (3), once, and the receipts and returns those settlements hold from settled (3) to
// paid (4); the amount paid goes into the supplier's paid money. The payment itself stays in
// state 2, which the window shows as "已审核付款".
class AuditPay
{
public:
    static inline const QString name = QStringLiteral("zu_audit_pay");

    static void run(const QSqlDatabase &db, const QString &payId);
};
