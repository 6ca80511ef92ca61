/*
 * Runs the picking window offscreen and checks its save, shipping and waybill paths against what
 * the user sees and what the database holds. The fixture seeds one trade and the seller's
 * settings, and its helpers store a picking document through one window, then reopen it by id in
 * another, so a test starts from data that has really been saved. Button clicks are judged by the
 * recorded message boxes and by columns read back from zu_picking_master. A presenter installed
 * for the length of a test takes the place of the print dialogs and counts the previewed pages.
 */
#include "MessageBoxRecorder.h"
#include "PickingFixture.h"
#include "TestDatabase.h"
#include "tests/framework/OutputTools.h"

#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/grid/OutputDialogs.h"
#include "framework/report/ReportStore.h"
#include "framework/report/ReportTemplate.h"
#include "framework/report/ReportVariables.h"
#include "modules/fulfilment/PickingService.h"
#include "modules/fulfilment/ufrmPicking.h"
#include "WindowActions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace PickingFixture;

namespace {

// Stands in for the preview dialog: the pages are laid out in a real preview widget (which paints
// them as pictures), and when the user is to print from it, printed from there into a PDF file.
class PreviewPresenter : public OutputPresenter
{
public:
    // Installs itself as the presenter on construction and puts the former one back on
    // destruction. Instances must therefore end in reverse order of creation, which local
    // variables give for free.
    explicit PreviewPresenter(QString pdf)
        : m_pdf(std::move(pdf))
    {
        m_previous = OutputDialogs::setPresenter(this);
    }
    ~PreviewPresenter() override { OutputDialogs::setPresenter(m_previous); }

    // The printer and the widget live only for this call. Capturing paint by reference holds
    // because both the preview and the print finish before the function returns.
    void preview(QWidget *, const QString &, const Paint &paint) override
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_pdf);
        QPrintPreviewWidget widget(&printer);
        QObject::connect(&widget, &QPrintPreviewWidget::paintRequested, &widget,
                         [&paint](QPrinter *target) { paint(target); });
        // The page count is read after this call, since the pages come from the paintRequested
        // signal it triggers.
        widget.updatePreview();
        previewedPages = widget.pageCount();
        if (printFromPreview)
            widget.print();
    }
    // Printing has to go through the preview, so a direct print request fails the running test.
    void print(QWidget *, bool, const Paint &) override { ADD_FAILURE() << "printed without a preview"; }
    QString saveFileName(QWidget *, const QString &, const QString &) override { return {}; }
    QString openFileName(QWidget *, const QString &, const QString &) override { return {}; }

    // Must be set before the click that opens the preview; left false, the preview is shown and
    // closed without printing.
    bool printFromPreview = false;
    // Stays 0 until preview() runs, so 0 also tells that no preview was opened.
    int previewedPages = 0;

private:
    QString m_pdf;
    OutputPresenter *m_previous = nullptr;
};

// Builds one text line of a report band; y is its offset within the band. The font is one with
// Chinese glyphs, as the labels and most values are Chinese.
ReportObject text(double y, const QString &content)
{
    ReportObject object;
    object.rect = QRectF(0, y, 180, 10);
    object.text = content;
    object.fontFamily = QStringLiteral("Noto Sans CJK SC");
    return object;
}

} // namespace

// The picking window offscreen on either backend: save, shipping and the waybill.
class PickingWindowTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skip in the base SetUp returns only from that function, so it has
        // to be checked before the database is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The session comes first because the seeding below goes through Session::database().
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        const QSqlDatabase s = Session::database();
        addMasterData(s);
        addSku(s, QStringLiteral("501"), QStringLiteral("5011"), QStringLiteral("10001001"));
        addTrade(s,
                 {QStringLiteral("T1"), QStringLiteral("buyer1"), QStringLiteral("王五"),
                  QStringLiteral("上海中山路1号")},
                 {{QStringLiteral("O11"), QStringLiteral("501"), QStringLiteral("5011"), 1, 10}});
        // These settings are updated, not inserted, so rows with these ids must already exist. An
        // update that matches no row is no SQL error and would show up only as text absent from
        // the waybill.
        for (const auto &[id, value] : QList<QPair<int, QString>>{{6, QStringLiteral("李卖家")},
                                                                  {8, QStringLiteral("杭州文一路8号")},
                                                                  {9, QStringLiteral("310012")},
                                                                  {10, QStringLiteral("0571-88886666")},
                                                                  {11, QStringLiteral("13911112222")}})
            Sql::exec(s, QStringLiteral("update zu_setting set si_cur=:v where si_id=:id"),
                      {{QStringLiteral("v"), value}, {QStringLiteral("id"), id}});
        // Report variables are reached through a static call, so values left by an earlier test
        // are dropped here.
        ReportVariables::clear();
    }

    // Googletest calls this even when SetUp returned early. The session is closed before the base
    // class takes its database down.
    void TearDown() override
    {
        Session::close();
        DatabaseTest::TearDown();
    }

    // A saved document (state 1) with the line O11, courier SF and a waybill number.
    QString savedDocument()
    {
        // Shown, as its openers show it: the courier box holds the couriers the save checks.
        TfrmPicking window;
        window.show();
        QApplication::processEvents();
        // FDocID is not set here, so the append below begins a new document.
        window.myOpenPicking();
        SqlDataSet *master = window.masterQuery();
        master->append();
        for (const auto &[field, value] : QList<QPair<QString, QVariant>>{
                 {QStringLiteral("post"), QStringLiteral("SF")},
                 {QStringLiteral("post_no"), QStringLiteral("880012345678")},
                 {QStringLiteral("buyer_nick"), QStringLiteral("buyer1")},
                 {QStringLiteral("receiver_name"), QStringLiteral("王五")},
                 {QStringLiteral("receiver_mobile"), QStringLiteral("13800000000")},
                 {QStringLiteral("address"), QStringLiteral("上海中山路1号")},
                 {QStringLiteral("receiver_zip"), QStringLiteral("200050")}})
            master->setValue(field, value);
        master->post();
        SqlDataSet *detail = window.detailQuery();
        detail->append();
        // The amount is given outright and agrees with the line: 1 x 10 = 10.
        for (const auto &[field, value] :
             QList<QPair<QString, QVariant>>{{QStringLiteral("tid"), QStringLiteral("T1")},
                                             {QStringLiteral("oid"), QStringLiteral("O11")},
                                             {QStringLiteral("commodity_code"), QStringLiteral("10001001")},
                                             {QStringLiteral("num"), 1},
                                             {QStringLiteral("price"), 10},
                                             {QStringLiteral("total_fee"), 10},
                                             {QStringLiteral("title"), QStringLiteral("纯棉T恤")}})
            detail->setValue(field, value);
        detail->post();
        MessageBoxRecorder boxes;
        window.m_LBSaveClick();
        // A non-fatal check, because the ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
        // The id is read after the save. The window ends with this function, so callers see the
        // document only through the database.
        return window.FDocID;
    }

    // FDocID has to be set before show() for the window to come up with that document. An empty id
    // gives a window without a stored document.
    std::unique_ptr<TfrmPicking> opened(const QString &id)
    {
        auto window = std::make_unique<TfrmPicking>();
        window->FDocID = id;
        window->show();
        QApplication::processEvents();
        return window;
    }

    // Reads the column without a where clause, so it relies on the test having stored a single
    // document. The column name is pasted into the SQL and must be a plain identifier.
    QVariant stored(const QString &column)
    {
        return scalar(Session::database(), QStringLiteral("select %1 from zu_picking_master").arg(column));
    }

    QTemporaryDir m_dir;
};

TEST_P(PickingWindowTest, TheWaybillPrintsTheSellersSettingsTheReceiverTheCourierAndTheWaybillNumber)
{
    ReportTemplate waybill;
    ReportBand band;
    band.type = ReportBandType::MasterData;
    // High enough for the ten lines placed below: the last starts at 12 x 9 = 108 and ends at 118.
    band.height = 130;
    band.dataSet = QStringLiteral("RMDBMaster");
    const QStringList lines{
        QStringLiteral("寄件人:[卖家姓名]"),     QStringLiteral("地址:[卖家地址]"),
        QStringLiteral("邮编:[卖家邮编]"),       QStringLiteral("电话:[卖家固定电话]"),
        QStringLiteral("手机:[卖家手机号码]"),   QStringLiteral("收件人:[receiver_name]"),
        QStringLiteral("地址:[address]"),        QStringLiteral("手机:[receiver_mobile]"),
        QStringLiteral("快递:[logistics_name]"), QStringLiteral("单号:[post_no]")};
    for (int i = 0; i < lines.size(); ++i)
        band.objects.append(text(12.0 * i, lines.at(i)));
    waybill.bands = {band};
    // The template is stored under the name that courier SF prints as, 顺丰速运, and has to be there
    // before the waybill button is clicked.
    ReportStore(Session::database()).save(QStringLiteral("RM顺丰速运.rmf"), std::nullopt, waybill.toBytes());

    const QString id = savedDocument();
    auto window = opened(id);
    const QString pdf = m_dir.filePath(QStringLiteral("waybill.pdf"));
    PreviewPresenter presenter(pdf);
    presenter.printFromPreview = true;
    MessageBoxRecorder boxes;
    click(*window, "m_LBLogistics");

    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的要【打印快递单】吗！")});
    ASSERT_TRUE(QFile::exists(pdf));
    // Printing keeps the waybill number entered earlier, both in the table and in the open window.
    EXPECT_EQ(stored(QStringLiteral("post_no")).toString(), QStringLiteral("880012345678"));
    EXPECT_EQ(window->masterQuery()->value(QStringLiteral("post_no")).toString(),
              QStringLiteral("880012345678"));
    const QString printed = pdfText(pdf);
    // Looks for the ten filled-in values, not the labels, so a placeholder left unreplaced fails.
    // Their order is not checked, since text taken from a PDF need not follow the layout.
    for (const char *expected : {"李卖家", "杭州文一路8号", "310012", "0571-88886666", "13911112222", "王五",
                                 "上海中山路1号", "13800000000", "顺丰速运", "880012345678"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                   << printed.toStdString();
    // The counterpart of the next test: the flag is set once the user has printed from the
    // preview.
    EXPECT_EQ(stored(QStringLiteral("isprint")).toInt(), 1);
}

TEST_P(PickingWindowTest, AWaybillPreviewClosedWithoutPrintingLeavesItUnprinted)
{
    const QString id = savedDocument();
    auto window = opened(id);
    PreviewPresenter presenter(m_dir.filePath(QStringLiteral("unused.pdf")));
    MessageBoxRecorder boxes;
    click(*window, "m_LBLogistics");
    // Checked first, so that the 0 below means a preview was shown and not printed, rather than
    // never opened.
    EXPECT_GT(presenter.previewedPages, 0);
    EXPECT_EQ(stored(QStringLiteral("isprint")).toInt(), 0);
}

// Both buttons must be silent here: no question, no error text and no preview.
TEST_P(PickingWindowTest, ANewDocumentPrintsNoWaybillAndCannotBeShipped)
{
    auto window = opened(QString());
    PreviewPresenter presenter(m_dir.filePath(QStringLiteral("unused.pdf")));
    MessageBoxRecorder boxes;
    click(*window, "m_LBLogistics");
    click(*window, "m_LBSend");
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(presenter.previewedPages, 0);
}

TEST_P(PickingWindowTest, SaveRefusesAMissingCourierAndAShippedDocument)
{
    const QString id = savedDocument();
    {
        // The inner block ends this window, with its unsaved empty courier, and its recorder
        // before the next ones are made. The second window reads the stored document, which still
        // has its courier.
        auto window = opened(id);
        window->masterQuery()->setValue(QStringLiteral("post"), QVariant());
        MessageBoxRecorder boxes;
        click(*window, "m_LBSave");
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("【物流公司】不能为空！")});
    }
    auto window = opened(id);
    MessageBoxRecorder boxes;
    click(*window, "m_LBSend");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的要【发送减库存】吗！")});
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("lbState"))->text(), QStringLiteral("已发货"));
    // The saved document was in state 1; shipping moves it to 2, and the save below is refused
    // because of that.
    EXPECT_EQ(stored(QStringLiteral("picking_state")).toInt(), 2);
    boxes.clear();
    click(*window, "m_LBSave");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("此单不能再修改！")});
    // Shipping again does nothing and says nothing.
    boxes.clear();
    click(*window, "m_LBSend");
    EXPECT_TRUE(boxes.texts().isEmpty());
    // The line holds one piece, so a second deduction would have left 8.
    EXPECT_DOUBLE_EQ(scalar(Session::database(),
                            QStringLiteral("select stock from zu_commodity where commodity_code='10001001'"))
                         .toDouble(),
                     9);
}

// A document whose courier has since been disabled shows no courier; the save asks for one as
// for an empty courier, and the entry and audit people and times stand in labels of their own.
TEST_P(PickingWindowTest, ACourierTheBoxCannotShowIsRefusedOnSave)
{
    const QString id = savedDocument();
    // Disabled after the document is stored, because savedDocument() needs the courier to be
    // accepted by its own save.
    Sql::exec(Session::database(), QStringLiteral("update tb_logistics set logistics_state=1 where logistics_code='SF'"));
    auto window = opened(id);
    auto *courier = window->findChild<QComboBox *>(QStringLiteral("cxDBLookupComboBox1"));
    ASSERT_NE(courier, nullptr);
    EXPECT_TRUE(courier->currentText().isEmpty());
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("lbInputRen"))->text(), QStringLiteral("张三"));
    EXPECT_FALSE(window->findChild<QLabel *>(QStringLiteral("lbInputTime"))->text().isEmpty());
    EXPECT_TRUE(window->findChild<QLabel *>(QStringLiteral("lbAuditRen"))->text().isEmpty());
    MessageBoxRecorder boxes;
    QTest::mouseClick(window->findChild<QAbstractButton *>(QStringLiteral("m_LBSave")), Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("【物流公司】不能为空！")});
    // Asks the window for its focus widget instead of the application, which also works when the
    // offscreen window is not the active one.
    EXPECT_EQ(window->focusWidget(), courier);
    // The refused save leaves the stored courier as it was, although the box shows none.
    EXPECT_EQ(stored(QStringLiteral("post")).toString(), QStringLiteral("SF"));
}

TEST_P(PickingWindowTest, AQuantityEditSetsTheAmountAndTheSavedMoneyFollows)
{
    const QString id = savedDocument();
    auto window = opened(id);
    SqlDataSet *detail = window->detailQuery();
    // The edit below goes to the current row, so the line must be there before anything is set.
    ASSERT_EQ(detail->recordCount(), 1);
    detail->setValue(QStringLiteral("num"), 3);
    detail->post();
    QApplication::processEvents();
    // The amount follows from the edited quantity: 3 x 10 = 30. The test sets only num, and the
    // save then carries the same 30 into the master's picking_money.
    EXPECT_DOUBLE_EQ(detail->value(QStringLiteral("total_fee")).toDouble(), 30);
    MessageBoxRecorder boxes;
    click(*window, "m_LBSave");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("picking_money")).toDouble(), 30);
}

// Calls the handler with the courier's code, as a choice in the box would, and checks the fee in
// the open master row only; nothing is saved.
TEST_P(PickingWindowTest, ChoosingAnotherCourierTakesItsFee)
{
    const QString id = savedDocument();
    auto window = opened(id);
    window->cxDBLookupComboBox1Click(QStringLiteral("YT"));
    EXPECT_DOUBLE_EQ(window->masterQuery()->value(QStringLiteral("logistics_fee")).toDouble(), 8);
}

// Parameterised tests run only once instantiated; without this line none of the cases above would
// be executed.
ZU_INSTANTIATE_BACKENDS(PickingWindowTest);
