/*
 * Runs the SMS list window against three stored documents and checks which of them each search
 * finds. For each case a handler is set up, the find action opens the modal dialog, and the
 * handler fills in the editors and presses its button; the list's master query then holds the
 * result. The window stays open through all cases, so each search has to replace the result of the
 * one before. At the end a double click on a row opens the document window, which is inspected and
 * closed in the same way.
 */
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "TestDatabase.h"

#include "db/SqlStatement.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/find/FindEditorText.h"
#include "modules/stock/ufrmSms.h"
#include "modules/stock/ufrmSmsFind.h"
#include "modules/stock/ufrmSmsList.h"
#include "WindowActions.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// Sorted, so a case states which documents are found and not the order in which the list shows
// them.
QStringList numbers(SqlDataSet &set)
{
    QStringList values;
    for (int row = 0; row < set.recordCount(); ++row)
        values << set.valueAt(row, QStringLiteral("sms_id")).toString();
    std::sort(values.begin(), values.end());
    return values;
}

} // namespace

// The SMS document list offscreen: documents found by a recipient's mobile or leading text, the
// message, number, dates and state.
class SmsListTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // The windows are created without a connection or a user, so the session has to be open
        // before the first one is made.
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        // One document each in state 2 (audited), 1 (saved) and -1 (cancelled). The first two
        // share the mobile 13800000002, which lets the cases tell a search by recipient from a
        // search by document. The doubled quotes store a single one, for the case that searches
        // for a quote.
        for (const char *sql : {
                 "insert into "
                 "zu_sms_master(sms_id,content,memo,sms_state,input_ren,input_time,audit_ren,audit_time) "
                 "values('DX00000001','春季新品上市，全场八折','三月',2,'张三','2026-03-01 09:00:00','张三',"
                 "'2026-03-02 10:00:00')",
                 "insert into zu_sms_master(sms_id,content,memo,sms_state,input_ren,input_time) "
                 "values('DX00000002','会员日积分翻倍','',1,'李四','2026-03-05 23:59:00')",
                 "insert into zu_sms_master(sms_id,content,memo,sms_state,input_ren,input_time) "
                 "values('DX00000003','O''Neil 专场','',-1,'张三','2026-03-09 08:00:00')",
                 "insert into zu_sms_detail(sms_id,seq,mobile,content_head) "
                 "values('DX00000001',1,'13800000001','王先生')",
                 "insert into zu_sms_detail(sms_id,seq,mobile,content_head) "
                 "values('DX00000001',2,'13800000002','李女士')",
                 "insert into zu_sms_detail(sms_id,seq,mobile,content_head) "
                 "values('DX00000002',1,'13800000002','李女士您好')",
                 "insert into zu_sms_detail(sms_id,seq,mobile,content_head) "
                 "values('DX00000003',1,'13900000003','O''Neil')",
             })
            Sql::exec(db(), QString::fromUtf8(sql));
    }
    void TearDown() override
    {
        // The session was opened on this test's database, so it is closed before that database
        // goes.
        Session::close();
        DatabaseTest::TearDown();
    }

    MessageBoxRecorder boxes;
};

TEST_P(SmsListTest, DocumentsAreFoundByTheirRecipientsAndTheirOwnColumns)
{
    // Several cases sit on a boundary. The ten-digit mobile is a prefix of stored ones and must
    // find nothing. The entry range ends on 2026-03-05 and must still include the document entered
    // that day at 23:59. Mobile and leading text together must narrow the result: DX00000001 has
    // the mobile, but not the text.
    const struct
    {
        const char *name;
        // Object name of an editor in the find dialog and the text to put in it; editors not
        // listed are left as the dialog opens them.
        QList<std::pair<const char *, QString>> editors;
        // State boxes to tick. Several ticked boxes widen the result, and none ticked means no
        // limit by state.
        QStringList checks;
        // Expected document numbers in ascending order, to match what numbers() returns.
        QStringList found;
    } cases[] = {
        {"a mobile two documents share",
         {{"cxTextEdit2", QStringLiteral("13800000002")}},
         {},
         {"DX00000001", "DX00000002"}},
        {"a mobile compared whole", {{"cxTextEdit2", QStringLiteral("1380000000")}}, {}, {}},
        {"part of a leading text",
         {{"cxTextEdit3", QStringLiteral("李女士")}},
         {},
         {"DX00000001", "DX00000002"}},
        {"a leading text with a quote", {{"cxTextEdit3", QStringLiteral("O'Neil")}}, {}, {"DX00000003"}},
        {"mobile and leading text together",
         {{"cxTextEdit2", QStringLiteral("13800000002")}, {"cxTextEdit3", QStringLiteral("您好")}},
         {},
         {"DX00000002"}},
        {"part of the message", {{"cxTextEdit4", QStringLiteral("积分")}}, {}, {"DX00000002"}},
        {"number", {{"cxTextEdit1", QStringLiteral("DX00000003")}}, {}, {"DX00000003"}},
        {"entry days, the last included",
         {{"cxDateEdit1", QStringLiteral("2026-03-02")}, {"cxDateEdit2", QStringLiteral("2026-03-05")}},
         {},
         {"DX00000002"}},
        {"audit day", {{"cxDateEdit3", QStringLiteral("2026-03-02")}}, {}, {"DX00000001"}},
        {"entry person", {{"cxComboBox1", QStringLiteral("李四")}}, {}, {"DX00000002"}},
        {"saved or cancelled", {}, {"cxCheckBox1", "cxCheckBox3"}, {"DX00000002", "DX00000003"}},
        {"a recipient of an audited document",
         {{"cxTextEdit2", QStringLiteral("13800000002")}},
         {"cxCheckBox2"},
         {"DX00000001"}},
        {"nothing given", {}, {}, {"DX00000001", "DX00000002", "DX00000003"}},
    };
    // The entry-person case enters this name, so the employee is added before the window is
    // created.
    Sql::exec(db(), QStringLiteral("insert into zu_employe(emp_code,emp_name) values('E02','李四')"));
    TfrmSmsList list;
    // Keeps the window from searching by itself when it is shown, so that the searches are the
    // ones the cases start.
    list.setSearchOnActivate(false);
    list.resize(1000, 420);
    list.show();
    settle();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("短信定制单报表"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set inside the handler: if the dialog never appeared, the checks in the handler would
        // not run at all and only this flag would show it.
        bool asked = false;
        // Registered before the find action, because that call does not return until the dialog is
        // closed.
        whenModal<TfrmSmsFind>([&](TfrmSmsFind *find) {
            asked = true;
            EXPECT_EQ(find->windowTitle(), QStringLiteral("短信定制单查询"));
            for (const auto &[name, value] : c.editors) {
                QWidget *editor = find->findChild<QWidget *>(QString::fromLatin1(name));
                ASSERT_NE(editor, nullptr) << name;
                EXPECT_TRUE(FindEditorText::setText(editor, value)) << name;
            }
            for (const QString &box : c.checks)
                find->findChild<QCheckBox *>(box)->setChecked(true);
            find->findChild<QPushButton *>(QStringLiteral("cxButton1"))->click();
        });
        list.m_LBFindClick();
        EXPECT_TRUE(asked);
        EXPECT_EQ(numbers(*list.masterQuery()), c.found);
    }
    // None of the searches, including the one that found nothing, may have raised a message box.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    list.findChild<QLineEdit *>(QStringLiteral("findtext"))->setText(QStringLiteral("积分"));
    // A picture is saved only when the environment names a folder, and only on the SQLite run, so
    // that other backends do not overwrite the same file.
    if (const QByteArray dir = qgetenv("ZU_SCREENSHOT_DIR"); !dir.isEmpty() && isSqlite()) {
        settle();
        list.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("TfrmSmsList.png")));
    }

    // A double click opens the document of the row with its recipients.
    ASSERT_TRUE(list.masterQuery()->locate(QStringLiteral("sms_id"), QStringLiteral("DX00000001")));
    QString opened;
    whenModal<TfrmSms>([&](TfrmSms *document) {
        settle();
        // Number and recipient count are copied out while the document window is still open; they
        // are compared after it has closed.
        opened = document->masterQuery()->value(QStringLiteral("sms_id")).toString() + QLatin1Char(' ') +
                 QString::number(document->detailQuery()->recordCount());
        document->close();
    });
    list.cxGrid1DBTableView1DblClick();
    EXPECT_EQ(opened, QStringLiteral("DX00000001 2"));
}

ZU_INSTANTIATE_BACKENDS(SmsListTest);
