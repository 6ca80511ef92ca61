/*
 * Writes SMS documents with recipients, runs zu_audit_sms and compares the rows it puts into
 * zu_sms_send. audit returns the error text or an empty string, and outbox flattens the queued
 * rows into strings, so a test can compare the whole queue at once. A document must be in state 2
 * to be queued, and one text that is too long keeps all of its rows out.
 */
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"

#include <QSqlQuery>

// zu_audit_sms: one advertising outbox row per recipient with a mobile number.
class AuditSmsTest : public DatabaseTest
{
protected:
    void addDocument(const QString &id, const QString &content, int state)
    {
        Sql::exec(db(),
                  QStringLiteral("insert into zu_sms_master(sms_id,content,sms_state) values(:id,:content,:state)"),
                  {{QStringLiteral("id"), id}, {QStringLiteral("content"), content}, {QStringLiteral("state"), state}});
    }
    // The mobile is a QVariant so that a test can store an empty number as well as a null.
    void addRecipient(const QString &id, int seq, const QVariant &mobile, const QString &head)
    {
        Sql::exec(db(),
                  QStringLiteral("insert into zu_sms_detail(sms_id,seq,mobile,content_head) "
                                 "values(:id,:seq,:mobile,:head)"),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("seq"), seq},
                   {QStringLiteral("mobile"), mobile},
                   {QStringLiteral("head"), head}});
    }
    QString audit(const QString &id)
    {
        // The transaction lives inside the try block, so an AppError from opening or committing it
        // is reported like one from the procedure.
        try {
            DbTransaction transaction(db());
            Sql::exec(db(), QStringLiteral("exec zu_audit_sms '") + id + QLatin1Char('\''));
            transaction.commit();
        } catch (const AppError &error) {
            return error.message();
        }
        return {};
    }
    // mobile|content|sort|send_count of every outbox row in seq order.
    QStringList outbox()
    {
        QStringList rows;
        QSqlQuery query = Sql::exec(db(), QStringLiteral("select mobile,content,sort,send_count,sendtime "
                                                         "from zu_sms_send order by seq"));
        while (query.next()) {
            // The send time differs from run to run, so it is checked for being set and left out
            // of the compared string. A non-fatal check is needed because ASSERT macros cannot be
            // used in a function that returns a value.
            EXPECT_FALSE(Sql::value(query, 4).isNull());
            rows.append(QStringLiteral("%1|%2|%3|%4")
                            .arg(Sql::value(query, 0).toString(), Sql::value(query, 1).toString())
                            .arg(Sql::value(query, 2).toInt())
                            .arg(Sql::value(query, 3).toInt()));
        }
        return rows;
    }
};

TEST_P(AuditSmsTest, QueuesOneAdvertisementPerRecipientWithAMobile)
{
    addDocument(QStringLiteral("DX00000001"), QStringLiteral("新品八折"), 2);
    // Rows 2 and 3 have an empty and a null number and are passed over. Rows 1 and 4 share a
    // number and both are queued: recipients are not merged. Row 4 has no head, so its text is the
    // content alone.
    addRecipient(QStringLiteral("DX00000001"), 1, QStringLiteral("13800000001"), QStringLiteral("张先生："));
    addRecipient(QStringLiteral("DX00000001"), 2, QString(), QStringLiteral("无号码"));
    addRecipient(QStringLiteral("DX00000001"), 3, QVariant(), QStringLiteral("空"));
    addRecipient(QStringLiteral("DX00000001"), 4, QStringLiteral("13800000001"), QString());

    EXPECT_EQ(audit(QStringLiteral("DX00000001")), QString());

    EXPECT_EQ(outbox(), QStringList({QStringLiteral("13800000001|张先生：新品八折|1|0"),
                                     QStringLiteral("13800000001|新品八折|1|0")}));
}

TEST_P(AuditSmsTest, ATextLongerThanTheOutboxHoldsFailsNamingTheRowAndQueuesNothing)
{
    // The content has 200 characters. Row 1 adds 50 and just fits the 250, row 2 adds 51 and makes
    // 251. The Chinese character takes several bytes in UTF-8, so the limit is shown to count
    // characters.
    addDocument(QStringLiteral("DX00000001"), QString(200, QChar(0x4E2D)), 2);
    addRecipient(QStringLiteral("DX00000001"), 1, QStringLiteral("13800000001"), QString(50, QLatin1Char('a')));
    addRecipient(QStringLiteral("DX00000001"), 2, QStringLiteral("13800000002"), QString(51, QLatin1Char('b')));

    EXPECT_EQ(audit(QStringLiteral("DX00000001")),
              QStringLiteral("第 2 行【13800000002】的短信共 251 个字,超过 250 个字,不能发送！"));
    // Row 1 fits, yet it is not queued when row 2 fails.
    EXPECT_TRUE(outbox().isEmpty());
}

TEST_P(AuditSmsTest, OnlyAnAuditedDocumentIsQueued)
{
    // State 1 with a valid recipient, so the state is the one thing that stands in the way.
    addDocument(QStringLiteral("DX00000001"), QStringLiteral("x"), 1);
    addRecipient(QStringLiteral("DX00000001"), 1, QStringLiteral("13800000001"), QString());

    EXPECT_EQ(audit(QStringLiteral("DX00000001")),
              QStringLiteral("短信定制单 DX00000001 不是已审核状态,不能发送！"));
    EXPECT_EQ(audit(QStringLiteral("DX404")), QStringLiteral("短信定制单 DX404 不存在！"));
    EXPECT_TRUE(outbox().isEmpty());
}

ZU_INSTANTIATE_BACKENDS(AuditSmsTest);
