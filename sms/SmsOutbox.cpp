/*
 * Keeps the state of an unsent message in two columns of zu_sms_send: claimed_by says which
 * terminal is working on it, send_count how many attempts count against it. A caller lists rows
 * with pending, takes one with claim, and ends the claim with one of sent, failed, release or
 * park. Those four match on this terminal's claimed_by, so they leave an outbox row alone that
 * another terminal holds. parkAbandoned deals with claims that were never ended.
 */
#include "sms/SmsOutbox.h"

#include "db/DbTransaction.h"
#include "db/SqlStatement.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

const QString kSeq = QStringLiteral("seq");
const QString kMe = QStringLiteral("me");

// Relies on the column order seq, mobile, content, sort, which both select statements must keep.
SmsOutbox::Message read(const QSqlQuery &query)
{
    return {Sql::value(query, 0).toLongLong(), Sql::value(query, 1).toString(), Sql::value(query, 2).toString(),
            Sql::value(query, 3).toInt()};
}

} // namespace

SmsOutbox::SmsOutbox(const QSqlDatabase &db, const QString &terminal) : m_db(db), m_terminal(terminal) {}

QList<SmsOutbox::Message> SmsOutbox::pending() const
{
    QList<Message> messages;
    // The list is only a snapshot: nothing is reserved yet, so another terminal may take a row
    // before the caller gets to it, and claim has to decide.
    QSqlQuery query = Sql::exec(m_db,
                                QStringLiteral("select seq,mobile,content,sort from zu_sms_send "
                                               "where send_count<:max and claimed_by is null order by seq limit %1")
                                    .arg(batchSize),
                                {{QStringLiteral("max"), maxAttempts}});
    while (query.next())
        messages.append(read(query));
    return messages;
}

bool SmsOutbox::claim(qint64 seq) const
{
    // The conditions are tested again inside the update. When two terminals try the same row, the
    // first one sets claimed_by; the second matches no row, gets 0 affected rows and returns
    // false.
    return Sql::exec(m_db,
                     QStringLiteral("update zu_sms_send set claimed_by=:me,claimed_at={{NOW}} "
                                    "where seq=:seq and claimed_by is null and send_count<:max"),
                     {{kMe, m_terminal}, {kSeq, seq}, {QStringLiteral("max"), maxAttempts}})
               .numRowsAffected() == 1;
}

void SmsOutbox::sent(const Message &message) const
{
    DbTransaction transaction(m_db);
    Sql::exec(m_db,
              QStringLiteral("insert into zu_sms_send_log(mobile,content,sendtime,sort) "
                             "values(:mobile,:content,{{NOW}},:sort)"),
              {{QStringLiteral("mobile"), message.mobile},
               {QStringLiteral("content"), message.content},
               {QStringLiteral("sort"), message.sort}});
    Sql::exec(m_db, QStringLiteral("delete from zu_sms_send where seq=:seq and claimed_by=:me"),
              {{kSeq, message.seq}, {kMe, m_terminal}});
    transaction.commit();
}

void SmsOutbox::failed(qint64 seq) const
{
    // With maxAttempts 5, the failure that raises send_count from 4 to 5 takes the row out of
    // pending.
    Sql::exec(m_db,
              QStringLiteral("update zu_sms_send set send_count=coalesce(send_count,0)+1,claimed_by=null,"
                             "claimed_at=null where seq=:seq and claimed_by=:me"),
              {{kSeq, seq}, {kMe, m_terminal}});
}

void SmsOutbox::release(qint64 seq) const
{
    Sql::exec(m_db,
              QStringLiteral("update zu_sms_send set claimed_by=null,claimed_at=null where seq=:seq and claimed_by=:me"),
              {{kSeq, seq}, {kMe, m_terminal}});
}

void SmsOutbox::park(qint64 seq) const
{
    Sql::exec(m_db,
              QStringLiteral("update zu_sms_send set send_count=:max,claimed_by=null,claimed_at=null "
                             "where seq=:seq and claimed_by=:me"),
              {{kSeq, seq}, {kMe, m_terminal}, {QStringLiteral("max"), maxAttempts}});
}

QList<SmsOutbox::Message> SmsOutbox::parkAbandoned(int staleSeconds) const
{
    // With staleSeconds 120, another terminal's claim made at 12:00:00 counts as abandoned after
    // 12:02:00. This terminal's own claim counts at any age, so this must not run while it has a
    // request in flight.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-staleSeconds);
    const QVariantMap params{{kMe, m_terminal}, {QStringLiteral("before"), before}};
    const QString abandoned =
        QStringLiteral("claimed_by is not null and (claimed_by=:me or claimed_at<:before)");
    DbTransaction transaction(m_db);
    QList<Message> messages;
    QSqlQuery query = Sql::exec(
        m_db, QStringLiteral("select seq,mobile,content,sort from zu_sms_send where ") + abandoned + QStringLiteral(" order by seq"),
        params);
    while (query.next())
        messages.append(read(query));
    // Ends the select before the same connection runs the updates; the messages are already copied
    // into the list.
    query.finish();
    for (const Message &message : std::as_const(messages)) {
        Sql::exec(m_db,
                  QStringLiteral("update zu_sms_send set send_count=:max,claimed_by=null,claimed_at=null "
                                 "where seq=:seq"),
                  {{kSeq, message.seq}, {QStringLiteral("max"), maxAttempts}});
    }
    transaction.commit();
    return messages;
}
