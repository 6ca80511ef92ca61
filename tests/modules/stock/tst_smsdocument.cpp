/*
 * Takes an SMS document from entry to outbox with two datasets and one DocumentService, without a
 * window. A test posts the message in master and the recipients in detail, saves both to get an
 * id, then audits that id, which puts one row for each recipient in zu_sms_send. Save has to come
 * first because audit is given only the id and the state its caller believes the document to be
 * in.
 */
#include "TestDatabase.h"

#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentRefusal.h"
#include "framework/document/DocumentService.h"
#include "modules/stock/SmsDocument.h"

#include <memory>

// The SMS document through the document mechanism, on the datasets its window uses.
class SmsDocumentTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skip in the base set-up only returns from that function, so without
        // this check the lines below would run with no usable database.
        if (HasFatalFailure() || IsSkipped())
            return;
        service = std::make_unique<DocumentService>(SmsDocument::kind(), db(), QStringLiteral("张三"));
        SmsDocument::prepareMaster(master);
        SmsDocument::prepareDetail(detail);
        master.setConnectionName(database().connectionName());
        detail.setConnectionName(database().connectionName());
        // An empty id selects no stored document, so each test starts on a blank one.
        open({});
    }
    void TearDown() override
    {
        // The service was built on db(), so it goes before the base class takes the database down.
        service.reset();
        DatabaseTest::TearDown();
    }
    void open(const QString &id)
    {
        // Closing first makes the new sms_id take effect in a fresh query, so after a save the
        // sets show what was stored, not what was typed.
        for (SqlDataSet *set : {&master, &detail}) {
            set->close();
            set->setParam(QStringLiteral("sms_id"), id);
            set->open();
        }
    }
    void addRecipient(const QString &mobile, const QString &head)
    {
        detail.append();
        detail.setValue(QStringLiteral("mobile"), mobile);
        detail.setValue(QStringLiteral("content_head"), head);
        detail.post();
    }
    int outbox() { return Sql::scalar(db(), QStringLiteral("select count(*) from zu_sms_send")).toInt(); }

    SqlDataSet master;
    SqlDataSet detail;
    std::unique_ptr<DocumentService> service;
};

TEST_P(SmsDocumentTest, SavedRecipientsKeepTheirOrderAndTheAuditQueuesThemOnce)
{
    master.setValue(QStringLiteral("content"), QStringLiteral("周年庆全场八折"));
    master.post();
    addRecipient(QStringLiteral("13800000001"), QStringLiteral("张先生："));
    // The mobile repeats on purpose: both rows must be kept and both must be queued.
    addRecipient(QStringLiteral("13800000001"), QStringLiteral("张太太："));
    const QString id = service->save(master, detail);
    EXPECT_EQ(id, QStringLiteral("DX00000001"));
    open(id);
    ASSERT_EQ(detail.recordCount(), 2);
    EXPECT_EQ(detail.valueAt(1, QStringLiteral("seq")).toInt(), 2);
    EXPECT_EQ(detail.valueAt(1, QStringLiteral("content_head")).toString(), QStringLiteral("张太太："));
    EXPECT_EQ(master.value(QStringLiteral("state_name")).toString(), QStringLiteral("已存盘"));

    EXPECT_EQ(service->audit(id, 1), DocumentService::Outcome::Done);
    EXPECT_EQ(outbox(), 2);
    // Descending seq puts the last queued row first; its text is the recipient's leading text
    // followed directly by the shared message.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select content from zu_sms_send order by seq desc")).toString(),
              QStringLiteral("张太太：周年庆全场八折"));

    // A second window that still shows the document saved cannot queue it again.
    try {
        // The 1 is the saved state this caller still believes in, while the stored state is
        // already 2.
        service->audit(id, 1);
        ADD_FAILURE() << "audited twice";
    } catch (const DocumentRefusal &refusal) {
        EXPECT_EQ(refusal.message(), QStringLiteral("此【短信定制单】已审核,不能再审核！"));
    }
    try {
        service->cancel(id, 2);
        ADD_FAILURE() << "cancelled an audited document";
    } catch (const DocumentRefusal &refusal) {
        EXPECT_EQ(refusal.message(), QStringLiteral("已审核的单据,不能再取消！"));
    }
    EXPECT_EQ(outbox(), 2);
}

TEST_P(SmsDocumentTest, AFailedAuditLeavesTheDocumentSavedAndQueuesNothing)
{
    master.setValue(QStringLiteral("content"), QString(200, QLatin1Char('m')));
    master.post();
    // Joined to the message this makes 51 + 200 = 251 characters for one outbox row, and the audit
    // fails on it.
    addRecipient(QStringLiteral("13800000001"), QString(51, QLatin1Char('h')));
    const QString id = service->save(master, detail);

    EXPECT_THROW(service->audit(id, 1), AppError);

    // The state change and the queued rows stand or fall together.
    EXPECT_EQ(service->storedState(id), 1);
    EXPECT_EQ(outbox(), 0);
}

ZU_INSTANTIATE_BACKENDS(SmsDocumentTest);
