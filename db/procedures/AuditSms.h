#pragma once

#include <QSqlDatabase>
#include <QString>

// zu_audit_sms: queues an audited SMS document. Every recipient row with a mobile number becomes
// one advertising row (sort 1) of the outbox zu_sms_send: its leading text followed by the
// document's message. A text longer than the outbox holds fails the audit naming the row, rather
// than being cut. Refuses a document that is not in state 2, so it is queued once.
class AuditSms
{
public:
    static inline const QString name = QStringLiteral("zu_audit_sms");
    static constexpr int maxLength = 250;

    static void run(const QSqlDatabase &db, const QString &smsId);
};
