/*
 * Turns an SMS document into rows of the outbox. It reads the state and the common message, builds
 * and checks the text for each recipient in memory, and starts inserting only when all of them
 * have passed. The inserts share one transaction, so the outbox gets the whole document or
 * nothing.
 */
#include "db/procedures/AuditSms.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/ProcedureRegistry.h"
#include "db/PreparedStatements.h"
#include "db/SqlStatement.h"

#include <QSqlQuery>

namespace {

const ProcedureRegistration registration(AuditSms::name, &AuditSms::run);

// One text ready to be queued, held until the remaining rows are checked.
struct Recipient
{
    // Serves the refusal message only; the outbox row does not store it.
    int seq = 0;
    QString mobile;
    QString text;
};

} // namespace

void AuditSms::run(const QSqlDatabase &db, const QString &smsId)
{
    DbTransaction transaction(db);
    const QVariantMap id{{QStringLiteral("id"), smsId}};
    QSqlQuery &master =
        Sql::run(db, QStringLiteral("select sms_state,content from zu_sms_master where sms_id=:id"), id);
    const bool found = master.next();
    const int state = found ? Sql::value(master, 0).toInt() : 0;
    const QString message = found ? Sql::value(master, 1).toString() : QString();
    master.finish();
    if (!found)
        throw AppError(QStringLiteral("短信定制单 %1 不存在！").arg(smsId));
    if (state != 2)
        throw AppError(QStringLiteral("短信定制单 %1 不是已审核状态,不能发送！").arg(smsId));

    QList<Recipient> recipients;
    QSqlQuery &rows = Sql::run(
        db, QStringLiteral("select seq,mobile,content_head from zu_sms_detail where sms_id=:id order by seq"), id);
    while (rows.next()) {
        // The values are copied here, so the recipient stays usable after rows.finish().
        Recipient r{Sql::value(rows, 0).toInt(), Sql::value(rows, 1).toString().trimmed(),
                    Sql::value(rows, 2).toString() + message};
        // This stands before the length test, so a row without a number cannot fail the audit,
        // however long its text is. If no row has a number, nothing is queued and the audit still
        // succeeds.
        if (r.mobile.isEmpty())
            continue;
        // A lead of 20 and a message of 230 make 250 and pass; one more is refused.
        // QString::size() counts UTF-16 units, so an emoji usually counts as two or more.
        if (r.text.size() > maxLength) {
            rows.finish();
            throw AppError(QStringLiteral("第 %1 行【%2】的短信共 %3 个字,超过 %4 个字,不能发送！")
                               .arg(r.seq)
                               .arg(r.mobile)
                               .arg(r.text.size())
                               .arg(maxLength));
        }
        recipients.append(r);
    }
    rows.finish();

    // The statement is fetched once and executed again for each recipient with new values.
    SqlStatement &insert = PreparedStatements::of(db).statement(
        QStringLiteral("insert into zu_sms_send(mobile,content,sendtime,sort,send_count) "
                       "values(:mobile,:content,{{NOW}},1,0)"));
    for (const Recipient &r : recipients)
        insert.exec({{QStringLiteral("mobile"), r.mobile}, {QStringLiteral("content"), r.text}});
    transaction.commit();
}
