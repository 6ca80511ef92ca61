/*
 * Runs reports from the window's myRMReport call through to stored rows and finished PDFs, once
 * for each database backend. The fixture creates orders with their lines and opens a session whose
 * connection feeds a master and a linked detail dataset. Because the designer is modal, a test
 * first queues the work to do in it with whenDesignerShows, and only then makes the call that
 * opens it. Results are checked in the zu_report table and in text, words and bar codes read back
 * from the PDF.
 */
#include "MessageBoxRecorder.h"
#include "OutputTools.h"
#include "RecordingOutput.h"
#include "TestDatabase.h"
#include "tests/framework/ReportBands.h"

#include "db/SqlStatement.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/report/ReportDesigner.h"
#include "framework/report/ReportStore.h"
#include "framework/ufrmBase.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Runs drive on the designer once it shows modally; drive must close it. Returns a flag that
// tells whether a designer showed at all.
std::shared_ptr<bool> whenDesignerShows(std::function<void(ReportDesigner &)> drive)
{
    // Shared because the timer callback runs after this function has returned, while the caller
    // keeps reading the flag.
    auto shown = std::make_shared<bool>(false);
    auto attempts = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [=] {
        // The modal designer runs its own event loop inside the call that opened it, and the timer
        // fires there.
        if (auto *designer = qobject_cast<ReportDesigner *>(QApplication::activeModalWidget())) {
            *shown = true;
            drive(*designer);
            if (designer->isVisible())
                designer->reject(); // never left open
            return;
        }
        // The first look comes at once, then up to 19 more follow 20 ms apart. After about 380 ms
        // without a designer the polling ends and the flag stays false.
        if (++*attempts < 20)
            QTimer::singleShot(20, *poll);
    };
    // Only queued here, so this function must be called before the call that opens the designer;
    // that one does not return until the designer closes.
    QTimer::singleShot(0, *poll);
    return shown;
}

void setText(ReportDesigner &d, const char *name, const QString &text)
{
    auto *edit = d.findChild<QLineEdit *>(QLatin1String(name));
    // A failed assertion leaves only this helper; the calling test goes on, with the failure
    // recorded.
    ASSERT_NE(edit, nullptr) << name;
    edit->setText(text);
    // QLineEdit emits this on Enter or loss of focus, not on setText, so the edit is completed by
    // hand.
    emit edit->editingFinished();
}

void setNumber(ReportDesigner &d, const char *name, double value)
{
    auto *box = d.findChild<QDoubleSpinBox *>(QLatin1String(name));
    ASSERT_NE(box, nullptr) << name;
    // No extra signal is needed, as setValue reports a changed value by itself.
    box->setValue(value);
}

// Adds a text to a band (added when missing) through the palette and the property editor.
void addText(ReportDesigner &d, ReportBandType band, const QString &text, const QString &format = {})
{
    d.addBand(band);
    // Bands are kept in printing order, so a new one need not be last; its index has to be looked
    // up by type. Selecting with -1 picks the band without any object in it.
    for (int i = 0; i < d.reportTemplate().bands.size(); ++i) {
        if (d.reportTemplate().bands.at(i).type == band)
            d.select(i, -1);
    }
    // The new text lands in the selected band and becomes the selection, so the editors below
    // change it.
    d.findChild<QPushButton *>("btText")->click();
    setText(d, "edText", text);
    setText(d, "edFormat", format);
    // Wide enough to keep the test texts on one line. A caller that wants a narrow box sets
    // edWidth again afterwards.
    setNumber(d, "edWidth", 120);
}

} // namespace

// Orders (master) with their lines (detail, following the master's current row).
class ReportTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, since db() is used right below.
        DatabaseTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        Sql::exec(db(), "create table t_order(order_no varchar(20), customer varchar(20))");
        Sql::exec(db(), "create table t_line(order_no varchar(20), goods varchar(20), qty numeric(18,4))");
        for (const auto &[no, customer] :
             QList<std::pair<QString, QString>>{{"SO1001", "张三"}, {"SO1002", "李四"}})
            Sql::exec(db(), "insert into t_order values(:n,:c)", {{"n", no}, {"c", customer}});
        const QList<std::tuple<QString, QString, double>> lines{
            {"SO1001", "苹果", 2}, {"SO1001", "梨子", 1.5}, {"SO1002", "樱桃", 1000}};
        for (const auto &[no, goods, qty] : lines)
            Sql::exec(db(), "insert into t_line values(:n,:g,:q)", {{"n", no}, {"g", goods}, {"q", qty}});
        openSession("Admin");
    }

    void TearDown() override
    {
        // The datasets work on the session's connection and must be gone before it closes; the
        // detail goes before the master it is linked to.
        m_detail.reset();
        m_master.reset();
        Session::close();
        DatabaseTest::TearDown();
    }

    void openSession(const QString &empCode)
    {
        // Also called in the middle of a test to change the employee, so datasets on the earlier
        // session are dropped first.
        m_detail.reset();
        m_master.reset();
        // The last argument is the name a report prints for [当前用户]; the employee code decides
        // whether the designer may open.
        Session::open(database().config(), empCode, "王五");
        m_master = std::make_unique<SqlDataSet>();
        m_master->setConnectionName(Session::dbconn());
        m_master->setSql("select order_no,customer from t_order order by order_no");
        m_detail = std::make_unique<SqlDataSet>();
        m_detail->setConnectionName(Session::dbconn());
        m_detail->setSql("select goods,qty from t_line where order_no=:no order by goods");
        // The detail's :no parameter takes its value from the master's order_no column.
        m_detail->setMasterLink(m_master.get(), "no", "order_no");
        // Only the master is opened here; the detail's rows come through the link.
        m_master->open();
    }

    int rows(const QString &name)
    {
        QSqlQuery q = Sql::exec(db(), "select count(*) from zu_report where report_name=:n", {{"n", name}});
        // A count query returns exactly one row, even when no report matches.
        q.next();
        return q.value(0).toInt();
    }

    QString file(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    MessageBoxRecorder m_boxes;
    QTemporaryDir m_dir;
    std::unique_ptr<SqlDataSet> m_master;
    std::unique_ptr<SqlDataSet> m_detail;
};

TEST_P(ReportTest, DesignedTemplateRendersMastersDetailsSumsVariablesAndBarCodes)
{
    TfrmBase window;
    window.myAddRMReportVar("店铺", "旗舰店");
    // Each addText leaves its band selected, so the calls after it, such as the band height and
    // the bar code, apply to that band.
    const auto shown = whenDesignerShows([](ReportDesigner &d) {
        addText(d, ReportBandType::ReportTitle, "店铺:[店铺] 制单:[当前用户]");
        addText(d, ReportBandType::MasterData, "单号:[order_no] 客户:[RMDBMaster.customer]");
        // Makes room in the band for the bar code as well as the text.
        setNumber(d, "edBandHeight", 18);
        d.findChild<QPushButton *>("btBarCode")->click();
        setText(d, "edText", "[order_no]");
        // Places the bar code to the right of the 120 mm wide text.
        setNumber(d, "edLeft", 130);
        addText(d, ReportBandType::DetailData, "货品:[goods] 数量:[qty]", "0.00");
        addText(d, ReportBandType::DetailFooter, "小计:[SUM(RMDBDetail.qty)]", "#,##0.00");
        addText(d, ReportBandType::Summary, "合计:[SUM(RMDBDetail.qty)] 单数:[COUNT(RMDBMaster)]");
        addText(d, ReportBandType::PageFooter, "Page [PAGE#] of [TOTALPAGES]");
        d.findChild<QPushButton *>("btSave")->click();
    });
    // The last two arguments choose the mode: false, true designs; true, false previews; false,
    // false prints directly. The path in front of the name is dropped, as the row is stored under
    // RMOrder.rmf alone.
    window.myRMReport(window.getSelfPath() + "RMOrder.rmf", m_master.get(), m_detail.get(), false, true);
    ASSERT_TRUE(*shown);
    EXPECT_EQ(rows("RMOrder.rmf"), 1);

    // Another caller spells the name in another letter case and previews.
    RecordingOutput output(file("order.pdf"));
    window.myRMReport("C:\\reports\\rmorder.RMF", m_master.get(), m_detail.get(), true, false);
    EXPECT_EQ(output.calls, QStringList{"preview:打印预览"});
    const QString text = pdfText(file("order.pdf"));
    // The sums are 2 + 1.5 = 3.5 for SO1001, 1000 for SO1002 and 1003.5 overall. The format
    // decides the look: 0.00 prints 1000.00, #,##0.00 prints 1,000.00, and the summary without a
    // format prints 1003.5. Each text must occur exactly once, which also catches rows printed
    // twice.
    for (const QString &expected : {"店铺:旗舰店 制单:王五", "单号:SO1001 客户:张三", "单号:SO1002 客户:李四",
                                    "货品:苹果 数量:2.00", "货品:梨子 数量:1.50", "货品:樱桃 数量:1000.00",
                                    "小计:3.50", "小计:1,000.00", "合计:1003.5 单数:2", "Page 1 of 1"})
        EXPECT_EQ(text.count(expected), 1) << expected.toStdString() << "\n" << text.toStdString();
    // Each master's details follow it.
    EXPECT_LT(text.indexOf("SO1001 客户"), text.indexOf("苹果"));
    EXPECT_LT(text.indexOf("小计:3.50"), text.indexOf("SO1002 客户"));
    EXPECT_LT(text.indexOf("SO1002 客户"), text.indexOf("樱桃"));
    QStringList codes = pdfBarCodes(file("order.pdf"), m_dir.path());
    // Sorted so that the check does not depend on the order in which the codes are found.
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"SO1001", "SO1002"}));
    // The master's cursor is where it was.
    EXPECT_EQ(m_master->recNo(), 1);
    EXPECT_TRUE(m_boxes.texts().isEmpty()) << m_boxes.texts().join('\n').toStdString();
}

TEST_P(ReportTest, DesignByAnotherEmployeeDoesNothing)
{
    // Replaces the Admin session from SetUp and rebuilds both datasets on the new one.
    openSession("E01");
    TfrmBase window;
    const auto shown =
        whenDesignerShows([](ReportDesigner &d) { d.findChild<QPushButton *>("btSave")->click(); });
    window.myRMReport("RMOrder.rmf", m_master.get(), m_detail.get(), false, true);
    // Outlasts the roughly 380 ms of polling, so a designer that opened late would still be
    // noticed and closed.
    QTest::qWait(500);
    EXPECT_FALSE(*shown);
    EXPECT_EQ(rows("RMOrder.rmf"), 0);
}

TEST_P(ReportTest, UnchangedDesignWritesNothing)
{
    TfrmBase window;
    // No row and closed unchanged, or saved unchanged: nothing is written either way.
    for (const char *close : {"btClose", "btSave"}) {
        const auto shown =
            whenDesignerShows([close](ReportDesigner &d) { d.findChild<QPushButton *>(close)->click(); });
        // The row count stays at zero through both rounds, so the second also starts without a
        // stored template.
        window.myRMReport("RMOrder.rmf", m_master.get(), m_detail.get(), false, true);
        EXPECT_TRUE(*shown);
        EXPECT_EQ(rows("RMOrder.rmf"), 0) << close;
    }
    // An existing row stays as it is when the designer undoes its change.
    ReportTemplate stored;
    stored.bands.append({ReportBandType::Summary, 8, {}, {}});
    Sql::exec(db(), "insert into zu_report(report_name,report_context) values('RMOrder.rmf',:c)",
              {{"c", stored.toBytes()}});
    const auto shown = whenDesignerShows([](ReportDesigner &d) {
        d.addBand(ReportBandType::PageHeader);
        // Undoing the only change clears the modified state, and Save then has nothing to write.
        d.findChild<QPushButton *>("btUndo")->click();
        EXPECT_FALSE(d.isModified());
        d.findChild<QPushButton *>("btSave")->click();
    });
    window.myRMReport("RMOrder.rmf", m_master.get(), m_detail.get(), false, true);
    EXPECT_TRUE(*shown);
    QSqlQuery q = Sql::exec(db(), "select report_context from zu_report");
    ASSERT_TRUE(q.next());
    // Compared byte for byte, so even a rewrite with different bytes would show.
    EXPECT_EQ(q.value(0).toByteArray(), stored.toBytes());
    EXPECT_FALSE(q.next());
}

TEST_P(ReportTest, ChangedTemplateUpdatesItsRow)
{
    ReportTemplate stored;
    stored.bands.append({ReportBandType::Summary, 8, {}, {}});
    Sql::exec(db(), "insert into zu_report(report_name,report_context) values('RMOrder.rmf',:c)",
              {{"c", stored.toBytes()}});
    TfrmBase window;
    // The returned flag is not needed: if the designer never showed, the text check below fails.
    whenDesignerShows([](ReportDesigner &d) {
        addText(d, ReportBandType::Summary, "合计");
        d.findChild<QPushButton *>("btSave")->click();
    });
    // The name differs from the stored one in letter case only, and the report has no detail
    // dataset.
    window.myRMReport("RMORDER.rmf", m_master.get(), nullptr, false, true);
    QSqlQuery q = Sql::exec(db(), "select report_name,report_context from zu_report");
    ASSERT_TRUE(q.next());
    // The update keeps the row's own spelling of the name and adds no second row.
    EXPECT_EQ(q.value(0).toString(), "RMOrder.rmf");
    const ReportTemplate saved = ReportTemplate::fromBytes(q.value(1).toByteArray());
    // Still one band: asking for a Summary where one exists adds none.
    ASSERT_EQ(saved.bands.size(), 1);
    EXPECT_EQ(saved.bands.at(0).objects.value(0).text, "合计");
    EXPECT_FALSE(q.next());
}

TEST_P(ReportTest, PrintGoesToThePrinterWithoutDialogAndAMissingTemplateIsEmpty)
{
    TfrmBase window;
    RecordingOutput output(file("empty.pdf"));
    window.myRMReport("RMNone.rmf", m_master.get(), m_detail.get(), false, false);
    EXPECT_EQ(output.calls, QStringList{"print:direct"});
    EXPECT_EQ(rows("RMNone.rmf"), 0);
    // A missing template is no error: the print still happens and yields a PDF without text.
    EXPECT_TRUE(pdfText(file("empty.pdf")).trimmed().isEmpty());
}

// Codes of letters and digits (document numbers, waybills) printed in the client's font, or in a
// CJK face a template names, read back from the PDF as printed: copying or searching them in the
// PDF finds them. The face once turned a Latin run's digits into glyphs the PDF could not map back.
TEST_P(ReportTest, CodesOfLettersAndDigitsReadBackFromThePdfAsPrinted)
{
    const ClientFontScope clientFont;
    TfrmBase window;
    // The same texts are printed twice, first with the face the template names, then with no face
    // so that the client's font applies.
    for (const bool namedFace : {true, false}) {
        SCOPED_TRACE(namedFace ? "face named by the template" : "the client's font");
        ReportTemplate t = reportOfBands({"退货单号:TH00000001 来源:[order_no]", "SF1234567890[order_no] 共2件"},
                                         {"货:[goods] 批号:LOT20240101"});
        if (!namedFace) {
            for (ReportBand &band : t.bands) {
                for (ReportObject &object : band.objects)
                    object.fontFamily.clear();
            }
        }
        // Both rounds use one report name, so the row of the round before is removed first.
        Sql::exec(db(), "delete from zu_report");
        ReportStore(db()).save("RMCodes.rmf", std::nullopt, t.toBytes());
        const QString pdf = file(namedFace ? "named.pdf" : "client.pdf");
        {
            // The inner scope ends the recording before the PDF is read and before the next round
            // starts its own.
            RecordingOutput output(pdf);
            window.myRMReport("RMCodes.rmf", m_master.get(), m_detail.get(), true, false);
        }
        const QString text = pdfText(pdf);
        // The field is glued to the digits before it, so SF1234567890 and SO1001 must read back as
        // one unbroken code.
        for (const QString &expected : {"退货单号:TH00000001 来源:SO1001", "SF1234567890SO1001 共2件",
                                        "SF1234567890SO1002 共2件", "货:苹果 批号:LOT20240101"})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    }
}

// A number wider than its 22 mm box once ran past the edge, where the box cut it off: the PDF kept
// the text but the page showed it without its last digits. Every line must now fit the box.
TEST_P(ReportTest, ANumberWiderThanItsBoxBreaksInsteadOfLosingDigits)
{
    TfrmBase window;
    const auto shown = whenDesignerShows([](ReportDesigner &d) {
        addText(d, ReportBandType::MasterData, "单号:SF1234567890[order_no]");
        // Replaces the 120 mm set by addText. The box is 30 mm high and its band 35 mm, so the
        // broken lines have room below each other.
        setNumber(d, "edWidth", 22);
        setNumber(d, "edHeight", 30);
        setNumber(d, "edBandHeight", 35);
        d.findChild<QPushButton *>("btSave")->click();
    });
    window.myRMReport("RMNarrow.rmf", m_master.get(), m_detail.get(), false, true);
    ASSERT_TRUE(*shown);

    RecordingOutput output(file("narrow.pdf"));
    window.myRMReport("RMNarrow.rmf", m_master.get(), m_detail.get(), true, false);
    QString text = pdfText(file("narrow.pdf"));
    // The number may break at any place, so all white space is taken out to join its pieces before
    // searching.
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    for (const QString &expected : {"SF1234567890SO1001", "SF1234567890SO1002"})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();

    // Millimetres to PDF points, at 72 to the inch: 22 / 25.4 * 72 is about 62.4.
    const double boxPoints = 22 / 25.4 * 72;
    const QList<PdfWord> words = pdfWords(file("narrow.pdf"));
    ASSERT_FALSE(words.isEmpty());
    // Finding the text is not enough, since a PDF keeps text that the box cuts off; the width of
    // each piece shows whether it fits. One point is allowed for rounding.
    for (const PdfWord &word : words)
        EXPECT_LE(word.width, boxPoints + 1) << word.text.toStdString();
}

// Supplies the backends as parameters; the TEST_P cases above need it to run.
ZU_INSTANTIATE_BACKENDS(ReportTest);
