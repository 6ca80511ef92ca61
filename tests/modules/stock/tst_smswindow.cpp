/*
 * Tests two windows by pressing their buttons and then reading datasets, message boxes and tables.
 * In the document window, recipients come from a GBK file, are saved, and are queued in
 * zu_sms_send by the audit. In the outbox window, queued rows are listed with their kind and one
 * is deleted after a question. Both fixtures open the session before any window exists and record
 * message boxes instead of waiting for a user.
 */
#include "MessageBoxRecorder.h"
#include "TestDatabase.h"

#include "codec/GbkCodec.h"
#include "db/SqlStatement.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "modules/stock/ufrmSms.h"
#include "modules/stock/ufrmSmsSend.h"
#include "WindowActions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTemporaryDir>

#include <memory>

// The SMS document's window offscreen: recipients imported from a GBK file, saved and audited.
class SmsWindowTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        window = std::make_unique<TfrmSms>();
        // Stands in for the file dialog, which would block the test. It returns whatever path
        // importFile holds at the time of the click and counts how often it was asked.
        window->chooseImportFile = [this] {
            ++chooserShown;
            return importFile;
        };
        window->show();
        settle();
    }
    void TearDown() override
    {
        // The window works on the session's data, so it is destroyed first, then the session, then
        // the database.
        window.reset();
        Session::close();
        DatabaseTest::TearDown();
    }
    void click(const char *name)
    {
        auto *button = window->findChild<QAbstractButton *>(QString::fromLatin1(name));
        // A fatal assertion here leaves only this helper, which is enough to avoid the null
        // pointer below; the test body itself goes on.
        ASSERT_NE(button, nullptr) << name;
        button->click();
        settle();
    }
    void writeImport(const QString &text)
    {
        importFile = dir.filePath(QStringLiteral("list.txt"));
        QFile file(importFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Encoded to GBK because the import reads bytes in that encoding; the file is closed, and
        // so flushed, when the function returns.
        file.write(GbkCodec::encode(text));
    }
    QString status() { return window->findChild<QStatusBar *>()->currentMessage(); }

    QTemporaryDir dir;
    QString importFile;
    // Lets a test prove that an action was refused before a file was asked for.
    int chooserShown = 0;
    MessageBoxRecorder boxes;
    std::unique_ptr<TfrmSms> window;
};

TEST_P(SmsWindowTest, ImportedRecipientsAreSavedAndTheAuditQueuesThem)
{
    // The middle line has no blank after a number, so two of the three lines become recipients.
    writeImport(QStringLiteral("13800000001 张先生：\r\n坏行\r\n13800000002 李女士：\r\n"));
    auto *content = window->findChild<QPlainTextEdit *>(QStringLiteral("cxDBMemo1"));
    ASSERT_NE(content, nullptr);
    content->setPlainText(QStringLiteral("新品上市"));

    click("m_LBNewItem");
    EXPECT_EQ(window->detailQuery()->recordCount(), 2);
    EXPECT_EQ(status(), QStringLiteral(" 【短信定制单】明细，共 2 条记录！"));

    click("m_LBSave");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('\n').toStdString();
    // The window takes over the number given by the save, and the audit below depends on it.
    EXPECT_EQ(window->FDocID, QStringLiteral("DX00000001"));
    EXPECT_EQ(window->detailQuery()->valueAt(1, QStringLiteral("content_head")).toString(), QStringLiteral("李女士："));

    screenshot(*window, QStringLiteral("sms_document"));
    click("m_LBAudit");
    // The audit goes through with no answer prepared, so the recorder's default answer is yes.
    EXPECT_EQ(boxes.texts().value(0), QStringLiteral("真的要审核此【短信定制单】吗？"));
    EXPECT_EQ(window->masterQuery()->value(QStringLiteral("sms_state")).toInt(), 2);
    // Rows queued from an SMS document carry sort 1; two recipients give two rows.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from zu_sms_send where sort=1")).toInt(), 2);

    // An audited document takes no more rows; the file dialog is not even shown.
    boxes.clear();
    // The import above already raised the counter, so it starts again from zero for the refused
    // click.
    chooserShown = 0;
    click("m_LBNewItem");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("非新建、存盘状态,不能编辑！")});
    EXPECT_EQ(chooserShown, 0);
}

TEST_P(SmsWindowTest, AFileThatCannotBeReadAddsNoRow)
{
    // The path lies in the temporary folder but no such file was written, so reading fails after
    // the chooser has returned normally.
    importFile = dir.filePath(QStringLiteral("missing.txt"));

    click("m_LBNewItem");

    EXPECT_EQ(window->detailQuery()->recordCount(), 0);
    // The failure must reach the user as exactly one error box, not as an exception out of the
    // click.
    EXPECT_EQ(boxes.count(MessageBoxPresenter::Kind::Error), 1);
}

ZU_INSTANTIATE_BACKENDS(SmsWindowTest);

// The outbox window: every queued row with its kind; a row deleted after the question.
class SmsSendWindowTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        // One row for each sort, with the sort as the last digit of the mobile, so each mobile is
        // unique and can identify its row later.
        for (int sort : {0, 1, 2})
            Sql::exec(Session::database(),
                      QStringLiteral("insert into zu_sms_send(mobile,content,sendtime,sort,send_count) "
                                     "values(:m,'x',{{NOW}},:s,0)"),
                      {{QStringLiteral("m"), QStringLiteral("1380000000%1").arg(sort)}, {QStringLiteral("s"), sort}});
    }
    void TearDown() override
    {
        Session::close();
        DatabaseTest::TearDown();
    }
    MessageBoxRecorder boxes;
};

TEST_P(SmsSendWindowTest, ShowsEachRowsKindAndDeletesTheCurrentRowAfterTheQuestion)
{
    TfrmSmsSend window;
    window.show();
    settle();
    SqlDataSet *list = window.listQuery();
    ASSERT_EQ(list->recordCount(), 3);
    QStringList kinds;
    for (int row = 0; row < 3; ++row)
        kinds.append(list->valueAt(row, QStringLiteral("sort_name")).toString());
    // Sorting makes the check independent of row order; it proves which kinds appear, not which
    // sort has which kind. One of the three sorts has no name and shows an empty text.
    kinds.sort();
    EXPECT_EQ(kinds, QStringList({QString(), QStringLiteral("发货信息"), QStringLiteral("广告信息")}));

    list->setCurrentRow(0);
    // Read before the deletion, since the current row is a different one afterwards.
    const QString mobile = list->value(QStringLiteral("mobile")).toString();
    // The refusal holds for one question only: the first click leaves all three rows, the second
    // is accepted and deletes.
    boxes.answerNext(false);
    window.findChild<QAbstractButton *>(QStringLiteral("m_LBDel"))->click();
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from zu_sms_send")).toInt(), 3);
    window.findChild<QAbstractButton *>(QStringLiteral("m_LBDel"))->click();
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("真的要删除【待发信息】吗!"));
    // Looks for the mobile noted above, so deleting some other row would fail here even though the
    // count would be right.
    EXPECT_FALSE(Sql::exists(db(), QStringLiteral("select 1 from zu_sms_send where mobile=:m"),
                             {{QStringLiteral("m"), mobile}}));
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from zu_sms_send")).toInt(), 2);
}

ZU_INSTANTIATE_BACKENDS(SmsSendWindowTest);
