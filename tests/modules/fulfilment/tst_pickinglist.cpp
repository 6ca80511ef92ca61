/*
 * Drives the list of picking documents through its tree, buttons and dialogs, and checks what ends
 * up in the database: narrowing by courier, opening a document, auditing in a batch with its stock
 * movement, and printing waybills. A test usually adds documents, gets a filled list from
 * searched(), acts on it, and reads back through column() and stock(). A modal window blocks the
 * call that opens it, so its handler has to be registered with whenModal before that call.
 * MessageBoxRecorder answers the questions, and PreviewToPdf takes the place of the preview dialog
 * while it is in scope.
 */
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "PickingFixture.h"
#include "TestDatabase.h"
#include "tests/framework/OutputTools.h"
#include "tests/framework/ReportBands.h"

#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/grid/OutputDialogs.h"
#include "framework/report/ReportStore.h"
#include "framework/report/ReportTemplate.h"
#include "framework/report/ReportVariables.h"
#include "modules/fulfilment/OrderSource.h"
#include "modules/fulfilment/PickingService.h"
#include "modules/fulfilment/ufrmPicking.h"
#include "modules/fulfilment/ufrmPickingFind.h"
#include "modules/fulfilment/ufrmPickingList.h"
#include "WindowActions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>

using namespace PickingFixture;

namespace {

// Stands in for the preview dialog: the pages are laid out in a real preview widget, and printed
// from there into a PDF file when the user is to print.
class PreviewToPdf : public OutputPresenter
{
public:
    explicit PreviewToPdf(QString pdf)
        : m_pdf(std::move(pdf))
    {
        // Installs itself for the whole program and keeps the presenter it replaced for the
        // destructor. Objects of this class must therefore end in the reverse order of their
        // creation, or a dead presenter would be put back.
        m_previous = OutputDialogs::setPresenter(this);
    }
    ~PreviewToPdf() override { OutputDialogs::setPresenter(m_previous); }

    void preview(QWidget *, const QString &, const Paint &paint) override
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_pdf);
        QPrintPreviewWidget widget(&printer);
        // Capturing the paint function by reference is enough, because the widget is local and is
        // gone before this call returns.
        QObject::connect(&widget, &QPrintPreviewWidget::paintRequested, &widget,
                         [&paint](QPrinter *target) { paint(target); });
        // Lays out the pages by asking for the paint, so the page count is read only after it.
        widget.updatePreview();
        previewedPages = widget.pageCount();
        ++previews;
        // Skipping this is how a test plays a user who closes the preview without printing.
        if (printFromPreview)
            widget.print();
    }
    // Waybills must go through the preview, so a direct print fails the test.
    void print(QWidget *, bool, const Paint &) override { ADD_FAILURE() << "printed without a preview"; }
    QString saveFileName(QWidget *, const QString &, const QString &) override { return {}; }
    QString openFileName(QWidget *, const QString &, const QString &) override { return {}; }

    bool printFromPreview = false;
    // Holds the pages of the latest preview only, while the counter below adds up over the
    // object's life.
    int previewedPages = 0;
    int previews = 0;

private:
    QString m_pdf;
    OutputPresenter *m_previous = nullptr;
};

// The tests fill this by position, so the order of the fields matters. A document left at the
// defaults is saved but not audited and has one row of commodity 10001001.
struct Document
{
    QString id;
    QString post;
    // 1 is a saved document, 2 an audited one, which the list shows as 已发货.
    int state = 1;
    QString receiver;
    QString postNo;
    QStringList commodities{QStringLiteral("10001001")};
};

// Writes the master row and one detail row for each commodity. Buyer, address, mobile and titles
// are derived from the id: FH00000003 gets mobile 13900000003 and the title 货品3号1 for its first
// row. Titles use only the id's last digit, so ids in one test should differ there.
void addDocument(const QSqlDatabase &db, const Document &d)
{
    // A document stored in state 2 gets the auditor 早审, so a test can see whether a later batch
    // run overwrote it. In state 1 the auditor is null.
    Sql::exec(
        db,
        QStringLiteral("insert into zu_picking_master(picking_id,picking_state,order_type,buyer_nick,"
                       "receiver_name,address,receiver_zip,receiver_mobile,post,post_no,isprint,"
                       "input_ren,input_time,audit_ren) "
                       "values(:id,:state,1,:buyer,:receiver,:address,'310000',:mobile,:post,:post_no,0,"
                       "'张三','2026-12-17 10:00:00',:audit_ren)"),
        {{QStringLiteral("id"), d.id},
         {QStringLiteral("state"), d.state},
         {QStringLiteral("buyer"), QStringLiteral("buyer_") + d.id},
         {QStringLiteral("receiver"), d.receiver},
         {QStringLiteral("address"), QStringLiteral("地址") + d.id},
         {QStringLiteral("mobile"), QStringLiteral("1390000") + d.id.right(4)},
         {QStringLiteral("post"), d.post},
         {QStringLiteral("post_no"), d.postNo},
         {QStringLiteral("audit_ren"), d.state == 2 ? QVariant(QStringLiteral("早审")) : QVariant()}});
    int seq = 0;
    for (const QString &code : d.commodities) {
        ++seq;
        // An empty code is stored as null, which gives a row without commodity. The quantity is
        // always 1, so each audited row of 10001001 takes one piece from the stock.
        Sql::exec(
            db,
            QStringLiteral("insert into zu_picking_detail(picking_id,seq,tid,oid,commodity_code,num,price,"
                           "total_fee,title) values(:id,:seq,'','',:code,1,10,10,:title)"),
            {{QStringLiteral("id"), d.id},
             {QStringLiteral("seq"), seq},
             {QStringLiteral("code"), code.isEmpty() ? QVariant() : QVariant(code)},
             {QStringLiteral("title"), QStringLiteral("货品%1号%2").arg(d.id.right(1)).arg(seq)}});
    }
}

} // namespace

class PickingListTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // The user name given here is the one the batch audit is expected to store as auditor.
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        addMasterData(Session::database());
        // The variables are shared by the whole program, so values left by an earlier test are
        // dropped here.
        ReportVariables::clear();
    }

    void TearDown() override
    {
        // The session goes first, while the test database it was opened on is still there.
        Session::close();
        DatabaseTest::TearDown();
    }

    // The list shown, searched with the find dialog's editors as `fill` sets them.
    std::unique_ptr<TfrmPickingList> searched(const std::function<void(TfrmPickingFind *)> &fill = {})
    {
        auto list = std::make_unique<TfrmPickingList>();
        // Set before show(), so that activating the window does not start a search before the
        // dialog's handler is registered.
        list->setSearchOnActivate(false);
        list->show();
        QApplication::processEvents();
        // Runs inside m_LBFindClick() below, once the find dialog is up. The function is captured
        // by value, so the handler holds its own copy.
        whenModal<TfrmPickingFind>([fill](TfrmPickingFind *find) {
            if (fill)
                fill(find);
            // Confirms the dialog. Without a click the dialog would stay open and m_LBFindClick()
            // would not return.
            find->findChild<QPushButton *>(QStringLiteral("cxButton1"))->click();
        });
        list->m_LBFindClick();
        return list;
    }

    // Finds the entry by its exact text at any depth, so the root 全部物流 can be chosen as well. The
    // ASSERT ends only this helper, not the test that called it.
    void chooseCourier(TfrmPickingList &list, const QString &name)
    {
        QTreeWidget *tree = list.courierTree();
        const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        // The tests choose a courier just by making its item current, as a click in the tree
        // would.
        tree->setCurrentItem(found.first());
    }

    // The column name is put into the SQL text because a name cannot be bound; the id is bound. It
    // reads the table and not the list, so it shows what was really stored.
    QVariant column(const QString &id, const QString &name)
    {
        return scalar(Session::database(),
                      QStringLiteral("select %1 from zu_picking_master where picking_id=:id").arg(name),
                      {{QStringLiteral("id"), id}});
    }

    // The tests expect 9 after one audited row and 8 after two, which means the fixture starts
    // with 10.
    double stock()
    {
        return scalar(Session::database(),
                      QStringLiteral("select stock from zu_commodity where commodity_code='10001001'"))
            .toDouble();
    }

    // Reads through the list's own dataset, so its filter and row order show in the result.
    QStringList listed(TfrmPickingList &list)
    {
        QStringList ids;
        for (int row = 0; row < list.masterQuery()->recordCount(); ++row)
            ids.append(list.masterQuery()->valueAt(row, QStringLiteral("picking_id")).toString());
        return ids;
    }

    QTemporaryDir m_dir;
};

TEST_P(PickingListTest, TheTreeNarrowsTheListToOneCourierAndTheFilterOutlivesANewSearch)
{
    const QSqlDatabase db = Session::database();
    addDocument(db, {QStringLiteral("FH00000001"), QStringLiteral("SF"), 1, QStringLiteral("甲")});
    addDocument(db, {QStringLiteral("FH00000002"), QStringLiteral("YT"), 1, QStringLiteral("乙")});
    addDocument(db, {QStringLiteral("FH00000003"), QStringLiteral("SF"), 2, QStringLiteral("丙")});
    auto list = searched();
    QTreeWidgetItem *root = list->courierTree()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), QStringLiteral("全部物流"));
    // Three documents but two couriers: SF occurs twice and must give one entry.
    EXPECT_EQ(root->childCount(), 2);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(listed(*list).size(), 3);

    chooseCourier(*list, QStringLiteral("顺丰速运"));
    EXPECT_EQ(listed(*list), QStringList({QStringLiteral("FH00000001"), QStringLiteral("FH00000003")}));
    EXPECT_EQ(list->findChild<QLabel *>(QStringLiteral("dxStatusBar1"))->text(),
              QStringLiteral("记录数：2 条"));
    // Row 1 is FH00000003, the document stored in state 2.
    EXPECT_EQ(list->masterQuery()->valueAt(1, QStringLiteral("state_name")).toString(),
              QStringLiteral("已发货"));
    list->resize(1100, 520);
    screenshot(*list, "picking_list");

    // A new search with the print-state box keeps the courier chosen in the tree.
    Sql::exec(db, QStringLiteral("update zu_picking_master set isprint=1 where picking_id='FH00000003'"));
    // Null must count as not printed. FH00000002 keeps its 0 and would match the first case too,
    // if the courier filter were lost.
    Sql::exec(db, QStringLiteral("update zu_picking_master set isprint=null where picking_id='FH00000001'"));
    const struct
    {
        const char *printState;
        QStringList expected;
    } cases[] = {{"未打印快递单", {QStringLiteral("FH00000001")}},
                 {"已打印快递单", {QStringLiteral("FH00000003")}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.printState);
        // The courier is not chosen again in this loop, so the expected lists hold only if the
        // tree's filter survives each search.
        whenModal<TfrmPickingFind>([&c](TfrmPickingFind *find) {
            auto *box = find->findChild<QComboBox *>(QStringLiteral("cxComboBox3"));
            box->setCurrentIndex(box->findText(QString::fromUtf8(c.printState)));
            find->findChild<QPushButton *>(QStringLiteral("cxButton1"))->click();
        });
        list->m_LBFindClick();
        EXPECT_EQ(listed(*list), c.expected);
    }
    chooseCourier(*list, QStringLiteral("全部物流"));
    // The root lifts the courier filter but not the last search, so only the printed document is
    // listed, not all three.
    EXPECT_EQ(listed(*list), QStringList{QStringLiteral("FH00000003")});
}

// A double click opens the row's document in the window of its order type, with the list's grants.
TEST_P(PickingListTest, ADoubleClickOpensTheDocumentInTheWindowOfItsOrderType)
{
    const QSqlDatabase db = Session::database();
    addDocument(db, {QStringLiteral("FH00000001"), QStringLiteral("SF"), 1, QStringLiteral("甲")});
    addDocument(db, {QStringLiteral("FH00000002"), QStringLiteral("SF"), 1, QStringLiteral("乙")});
    Sql::exec(db, QStringLiteral("update zu_picking_master set order_type=2 where picking_id='FH00000002'"));
    auto list = searched();
    const struct
    {
        const char *id;
        const char *window;
    } cases[] = {{"FH00000001", "frmPicking"}, {"FH00000002", "frmFxPicking"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Moves the dataset's cursor, because the signal below passes the current row.
        ASSERT_TRUE(list->masterQuery()->locate(QStringLiteral("picking_id"), QLatin1String(c.id)));
        QString opened;
        QString shownId;
        // Both order types use the same class, so the object name tells the windows apart. The
        // locals can be captured by reference because the handler runs within the emit below.
        whenModal<TfrmPicking>([&](TfrmPicking *document) {
            opened = document->objectName();
            shownId = document->FDocID;
            // The emit below returns only after the document window has closed.
            document->reject();
        });
        emit list->grid()->rowDoubleClicked(list->masterQuery()->currentRow());
        EXPECT_EQ(opened, QLatin1String(c.window));
        EXPECT_EQ(shownId, QLatin1String(c.id));
    }
}

TEST_P(PickingListTest, BatchAuditOfOneCourierAuditsOnlyItsSavedDocuments)
{
    const QSqlDatabase db = Session::database();
    addDocument(db, {QStringLiteral("FH00000001"), QStringLiteral("SF"), 1, QStringLiteral("甲")});
    addDocument(db, {QStringLiteral("FH00000002"), QStringLiteral("YT"), 1, QStringLiteral("乙")});
    addDocument(db, {QStringLiteral("FH00000003"), QStringLiteral("SF"), 2, QStringLiteral("丙")});
    addDocument(db, {QStringLiteral("FH00000004"), QStringLiteral("SF"), 1, QStringLiteral("丁")});
    auto list = searched();
    chooseCourier(*list, QStringLiteral("顺丰速运"));
    // Leaves the cursor on the last row, so the run must go back to the first one by itself to
    // audit FH00000001.
    list->masterQuery()->last();

    MessageBoxRecorder boxes;
    click(*list, "m_LBSend");
    // The question is the only box, and the recorder agrees to it unless told otherwise.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("界面所显发货单,真的要批量审核吗？")});
    for (const char *id : {"FH00000001", "FH00000004"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(column(QString::fromLatin1(id), QStringLiteral("picking_state")).toInt(), 2);
        EXPECT_EQ(column(QString::fromLatin1(id), QStringLiteral("audit_ren")).toString(),
                  QStringLiteral("张三"));
        EXPECT_FALSE(column(QString::fromLatin1(id), QStringLiteral("audit_time")).isNull());
    }
    // FH00000002 belongs to the other courier, so it is not on screen and must not be audited.
    EXPECT_EQ(column(QStringLiteral("FH00000002"), QStringLiteral("picking_state")).toInt(), 1);
    // The document was already audited, so its earlier auditor must stay.
    EXPECT_EQ(column(QStringLiteral("FH00000003"), QStringLiteral("audit_ren")).toString(),
              QStringLiteral("早审"));
    // Two documents with one row each were audited, so 10 becomes 8. Auditing FH00000003 again
    // would give 7.
    EXPECT_DOUBLE_EQ(stock(), 8);
    // The list was read again and shows the new states.
    EXPECT_EQ(list->masterQuery()->valueAt(0, QStringLiteral("state_name")).toString(),
              QStringLiteral("已发货"));

    // Cancel audits nothing.
    Sql::exec(db,
              QStringLiteral("update zu_picking_master set picking_state=1 where picking_id='FH00000004'"));
    // FH00000004 was just put back to state 1, so a run that ignored the answer would have
    // something to audit. The answer must be set before the click that raises the question.
    boxes.answerNext(false);
    click(*list, "m_LBSend");
    EXPECT_EQ(column(QStringLiteral("FH00000004"), QStringLiteral("picking_state")).toInt(), 1);
}

TEST_P(PickingListTest, ADocumentAuditedMeanwhileElsewhereIsSkippedAndItsStockMovesOnce)
{
    const QSqlDatabase db = Session::database();
    addDocument(db, {QStringLiteral("FH00000001"), QStringLiteral("SF"), 1, QStringLiteral("甲")});
    addDocument(db, {QStringLiteral("FH00000002"), QStringLiteral("SF"), 1, QStringLiteral("乙")});
    auto list = searched();
    // Another window ships the first document after the list read it as saved.
    {
        PickingService elsewhere(OrderSource::taobao(), db, QStringLiteral("李四"));
        // The second argument is the state the caller believes the document is in.
        elsewhere.audit(QStringLiteral("FH00000001"), 1);
    }
    EXPECT_DOUBLE_EQ(stock(), 9);
    // The list still holds what it read before, so it goes into the run with an outdated state.
    EXPECT_EQ(list->masterQuery()->valueAt(0, QStringLiteral("picking_state")).toInt(), 1);

    MessageBoxRecorder boxes;
    click(*list, "m_LBSend");
    // Only the question appears; the skipped document raises no message.
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(column(QStringLiteral("FH00000001"), QStringLiteral("audit_ren")).toString(),
              QStringLiteral("李四"));
    EXPECT_EQ(column(QStringLiteral("FH00000002"), QStringLiteral("audit_ren")).toString(),
              QStringLiteral("张三"));
    // Each document moved one piece, from 10 to 9 elsewhere and to 8 here. A second audit of the
    // first document would give 7.
    EXPECT_DOUBLE_EQ(stock(), 8);
}

TEST_P(PickingListTest, AProcedureErrorStopsTheRunAndKeepsTheDocumentsAuditedBeforeIt)
{
    const QSqlDatabase db = Session::database();
    addDocument(db, {QStringLiteral("FH00000001"), QStringLiteral("SF"), 1, QStringLiteral("甲")});
    // A row without commodity: the stock procedure refuses the document.
    addDocument(db,
                {QStringLiteral("FH00000002"),
                 QStringLiteral("SF"),
                 1,
                 QStringLiteral("乙"),
                 {},
                 {QStringLiteral("10001001"), QString()}});
    addDocument(db, {QStringLiteral("FH00000003"), QStringLiteral("SF"), 1, QStringLiteral("丙")});
    auto list = searched();

    MessageBoxRecorder boxes;
    click(*list, "m_LBSend");
    // The question comes first and the procedure's error second. The error's wording is not fixed
    // here, only that there is one.
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_FALSE(boxes.texts().at(1).isEmpty());
    EXPECT_EQ(column(QStringLiteral("FH00000001"), QStringLiteral("picking_state")).toInt(), 2);
    EXPECT_EQ(column(QStringLiteral("FH00000002"), QStringLiteral("picking_state")).toInt(), 1);
    EXPECT_TRUE(column(QStringLiteral("FH00000002"), QStringLiteral("audit_ren")).isNull());
    // This document has nothing wrong with it. It stays saved because the run stops at the one
    // before.
    EXPECT_EQ(column(QStringLiteral("FH00000003"), QStringLiteral("picking_state")).toInt(), 1);
    // Only the first document's row left the stock; the failed one's rows were rolled back.
    EXPECT_DOUBLE_EQ(stock(), 9);
    // The list is open and usable afterwards.
    EXPECT_EQ(list->masterQuery()->recordCount(), 3);
    // The run must switch the controls on again when it ends in an error too, or the grid would
    // stay frozen.
    EXPECT_FALSE(list->masterQuery()->controlsDisabled());
}

// Adds what a waybill needs to the list fixture: the sender's settings, a bundle, documents for
// two couriers and a stored report template.
class PickingListPrintTest : public PickingListTest
{
protected:
    void SetUp() override
    {
        PickingListTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        const QSqlDatabase db = Session::database();
        // These are updates, so the setting rows must already exist. The waybill test expects
        // number 6 as the sender's name and number 11 as the mobile number.
        for (const auto &[id, value] : QList<QPair<int, QString>>{{6, QStringLiteral("李卖家")},
                                                                  {8, QStringLiteral("杭州文一路8号")},
                                                                  {9, QStringLiteral("310012")},
                                                                  {10, QStringLiteral("0571-88886666")},
                                                                  {11, QStringLiteral("13911112222")}})
            Sql::exec(db, QStringLiteral("update zu_setting set si_cur=:v where si_id=:id"),
                      {{QStringLiteral("v"), value}, {QStringLiteral("id"), id}});
        // 10001002 is a bundle of 10001001.
        Sql::exec(db,
                  QStringLiteral("insert into zu_group_commodity(commodity_code,sub_commodity_code,sub_num) "
                                 "values('10001002','10001001',2)"));
        // The second row is the bundle, so this waybill should have two goods lines and one line
        // for the bundle's part.
        addDocument(db,
                    {QStringLiteral("FH00000001"),
                     QStringLiteral("SF"),
                     1,
                     QStringLiteral("王五"),
                     QStringLiteral("880011"),
                     {QStringLiteral("10001001"), QStringLiteral("10001002")}});
        // The other courier's document. Its receiver and number must not appear in the print.
        addDocument(db,
                    {QStringLiteral("FH00000002"), QStringLiteral("YT"), 1, QStringLiteral("赵六"),
                     QStringLiteral("770022")});
        // Already audited, yet it is expected to be printed and marked like a saved one.
        addDocument(db,
                    {QStringLiteral("FH00000003"), QStringLiteral("SF"), 2, QStringLiteral("钱七"),
                     QStringLiteral("880033")});

        ReportTemplate waybill;
        // Three nested levels: a document, its rows, and the parts of a bundle row. The Chinese
        // placeholders for the sender are filled from the settings, those with column names from
        // the data.
        waybill.bands = {
            reportBand(ReportBandType::MasterData, QStringLiteral("RMDBMaster"),
                 {QStringLiteral("寄件人:[卖家姓名] [卖家手机号码]"),
                  QStringLiteral("收件人:[receiver_name]"),
                  QStringLiteral("快递:[logistics_name] 单号:[post_no]")}),
            reportBand(ReportBandType::DetailData, QStringLiteral("RMDBDetail"), {QStringLiteral("货:[title]")}),
            reportBand(ReportBandType::SubDetailData, QStringLiteral("RMDBSubDetail"),
                 {QStringLiteral("件:[bundle_code]>[sub_commodity_code]")}),
        };
        // The stored name contains the courier's name just as the tree shows it. Only this courier
        // gets a template here.
        ReportStore(db).save(QStringLiteral("RM顺丰速运.rmf"), std::nullopt, waybill.toBytes());
    }
};

TEST_P(PickingListPrintTest, OneWaybillPerListedDocumentOfTheCourierMarkedPrintedWhenSent)
{
    auto list = searched();
    chooseCourier(*list, QStringLiteral("顺丰速运"));
    const QString pdf = m_dir.filePath(QStringLiteral("waybills.pdf"));
    // Must be in place before the click, because the button leads straight to the preview.
    PreviewToPdf output(pdf);
    output.printFromPreview = true;
    MessageBoxRecorder boxes;
    click(*list, "m_LBLogistics");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的要批量【打印快递单】吗！")});
    ASSERT_TRUE(QFile::exists(pdf));
    const QString printed = pdfText(pdf);
    for (const char *expected :
         {"寄件人:李卖家 13911112222", "收件人:王五", "快递:顺丰速运 单号:880011", "货:货品1号1",
          "货:货品1号2", "件:10001002>10001001", "收件人:钱七", "快递:顺丰速运 单号:880033", "货:货品3号1"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                   << printed.toStdString();
    // Each document's rows under its own waybill, in the list's order; the other courier's
    // document not at all.
    QList<qsizetype> positions;
    // indexOf() gives -1 for a missing text, and a -1 after a found text breaks the order. A
    // sorted list with a first position of at least 0 therefore proves that all six texts were
    // found.
    for (const char *text :
         {"收件人:王五", "货:货品1号1", "货:货品1号2", "件:10001002", "收件人:钱七", "货:货品3号1"})
        positions.append(printed.indexOf(QString::fromUtf8(text)));
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()) && positions.first() >= 0)
        << printed.toStdString();
    // Two waybills, three goods rows (two and one) and one bundle part. Higher numbers would mean
    // rows repeated under the wrong document.
    EXPECT_EQ(printed.count(QStringLiteral("寄件人:")), 2);
    EXPECT_EQ(printed.count(QStringLiteral("货:")), 3);
    EXPECT_EQ(printed.count(QStringLiteral("件:")), 1);
    EXPECT_FALSE(printed.contains(QStringLiteral("赵六")));
    EXPECT_FALSE(printed.contains(QStringLiteral("770022")));
    EXPECT_EQ(column(QStringLiteral("FH00000001"), QStringLiteral("isprint")).toInt(), 1);
    EXPECT_EQ(column(QStringLiteral("FH00000003"), QStringLiteral("isprint")).toInt(), 1);
    EXPECT_EQ(column(QStringLiteral("FH00000002"), QStringLiteral("isprint")).toInt(), 0);
    // No state changes, and the list shows what the database now holds.
    EXPECT_EQ(column(QStringLiteral("FH00000001"), QStringLiteral("picking_state")).toInt(), 1);
    // Read from the list and not from the table, so the list must have been refreshed after
    // printing.
    EXPECT_EQ(list->masterQuery()->valueAt(0, QStringLiteral("isprint")).toInt(), 1);
    // A filter left on the detail rows would go on hiding rows after the print.
    EXPECT_FALSE(list->detailQuery()->isFiltered());
}

TEST_P(PickingListPrintTest, AClosedPreviewMarksNothingAndTheRootIsRefused)
{
    auto list = searched();
    PreviewToPdf output(m_dir.filePath(QStringLiteral("unused.pdf")));
    MessageBoxRecorder boxes;
    // The root stands for all couriers, so the click must end in a message before any preview
    // opens.
    chooseCourier(*list, QStringLiteral("全部物流"));
    click(*list, "m_LBLogistics");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("请选择【物流公司】再批量打印快递单！")});
    EXPECT_EQ(output.previews, 0);

    boxes.clear();
    chooseCourier(*list, QStringLiteral("顺丰速运"));
    // printFromPreview is still false, so the pages are laid out but nothing is printed.
    click(*list, "m_LBLogistics");
    EXPECT_EQ(output.previews, 1);
    EXPECT_GT(output.previewedPages, 0);
    // Laying out the pages must not count as printing, so the mark stays 0.
    for (const char *id : {"FH00000001", "FH00000002", "FH00000003"})
        EXPECT_EQ(column(QString::fromLatin1(id), QStringLiteral("isprint")).toInt(), 0) << id;

    // Cancelling the question shows nothing.
    boxes.answerNext(false);
    click(*list, "m_LBLogistics");
    // The counter runs over the whole test. It is still 1 from the preview before, so the
    // cancelled question opened none.
    EXPECT_EQ(output.previews, 1);
}

// The grants of each window are kept on the buttons its toolbar really has.
TEST_P(PickingListTest, TheSeededButtonsAreTheToolbarsInOrder)
{
    TfrmPickingList list;
    QStringList toolbar;
    for (QAction *action : list.findChild<QToolBar *>()->actions()) {
        if (QWidget *w = list.findChild<QToolBar *>()->widgetForAction(action))
            toolbar.append(w->objectName());
    }
    // The toolbar is compared in its exact order, before the sorting below.
    EXPECT_EQ(toolbar,
              QStringList({"BLSelect", "m_LBFind", "m_LBSend", "lbexcel", "m_LBPrint", "m_LBPreview",
                           "m_LBReport", "m_LBTCol", "m_LBLogistics", "m_LBClose"}));
    QStringList seeded;
    QSqlQuery rows =
        Sql::exec(Session::database(),
                  QStringLiteral("select button_code from zu_buttons where from_class='TfrmPickingList'"));
    while (rows.next())
        seeded.append(Sql::value(rows, 0).toString());
    // The query has no fixed order, so both lists are sorted first. Comparing lists also catches a
    // button stored twice.
    seeded.sort();
    toolbar.sort();
    EXPECT_EQ(seeded, toolbar);
}

// "发货并减库存" in a document opened from the list, right after the user typed: a typed waybill
// number or freight ships with the document; what the audit cannot store (a row edit, a header
// the save would refuse) is refused with the window's edits kept, and nothing is shipped.
TEST_P(PickingListTest, ShippingStoresTheHeaderTypedJustBeforeAndRefusesWhatItCannotStore)
{
    // Every case types the waybill number. The first changes nothing else and ships; the other two
    // add one change that must stop the audit, so the state stays 1 and no number is stored.
    const struct
    {
        const char *name;
        const char *receiver; // typed over the receiver's name; null: left alone
        double rowQuantity;   // typed into the first row; 0: left alone
        QStringList boxes;
        int state;
        const char *storedNumber;
    } cases[] = {
        {"waybill number typed", nullptr, 0, {QStringLiteral("真的要【发送减库存】吗！")}, 2, "880012345678"},
        {"and a row's quantity", nullptr, 3,
         {QStringLiteral("真的要【发送减库存】吗！"), QStringLiteral("请先存盘,再审核！")}, 1, ""},
        {"and the receiver cleared", "", 0,
         {QStringLiteral("真的要【发送减库存】吗！"), QStringLiteral("【收货人】不能为空！")}, 1, ""},
    };
    const QSqlDatabase db = Session::database();
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Documents of earlier cases stay in the database, so each case gets a new id and locates
        // its own row.
        const QString id = QStringLiteral("FH0000000%1").arg(++n);
        addDocument(db, {id, QStringLiteral("SF"), 1, QStringLiteral("甲")});
        auto list = searched();
        ASSERT_TRUE(list->masterQuery()->locate(QStringLiteral("picking_id"), id));
        MessageBoxRecorder boxes;
        QString numberShown;
        // Runs while the emit below is waiting, so the case and the locals it refers to are still
        // alive.
        whenModal<TfrmPicking>([&](TfrmPicking *document) {
            auto *number = document->findChild<QLineEdit *>(QStringLiteral("cxDBTextEdit8"));
            number->setFocus();
            // Sent as key presses, so the text takes the same way as a user's typing. In the first
            // case the test touches no other field before the click, so the audit has to pick up
            // the number from the editor.
            QTest::keyClicks(number, QStringLiteral("880012345678"));
            // Null leaves the receiver alone, while the empty string means clear it. The test is
            // for the pointer, so "" comes in here.
            if (c.receiver) {
                auto *receiver = document->findChild<QLineEdit *>(QStringLiteral("cxDBTextEdit3"));
                receiver->setFocus();
                receiver->end(false);
                while (!receiver->text().isEmpty())
                    QTest::keyClick(receiver, Qt::Key_Backspace);
            }
            if (c.rowQuantity != 0) {
                DataGrid *grid = document->grid();
                // The column is looked up by field name, so the test does not depend on the order
                // of the grid's columns.
                const QModelIndex cell = grid->model()->index(0, grid->columnOfField(QStringLiteral("num")));
                EXPECT_TRUE(grid->model()->setData(cell, c.rowQuantity, Qt::EditRole));
            }
            click(*document, "m_LBSend");
            // Read after the click and before the window closes, so it shows whether a refusal
            // kept the typed text.
            numberShown = number->text();
            document->reject();
        });
        emit list->grid()->rowDoubleClicked(list->masterQuery()->currentRow());
        EXPECT_EQ(boxes.texts(), c.boxes);
        EXPECT_EQ(column(id, QStringLiteral("picking_state")).toInt(), c.state);
        // Null and an empty text both read as an empty string here, so a refused document passes
        // with either.
        EXPECT_EQ(column(id, QStringLiteral("post_no")).toString(), QLatin1String(c.storedNumber));
        // Shipped or refused, the window never lost what was typed.
        EXPECT_EQ(numberShown, QStringLiteral("880012345678"));
        if (c.state == 2)
            EXPECT_EQ(column(id, QStringLiteral("audit_ren")).toString(), QStringLiteral("张三"));
    }
}

ZU_INSTANTIATE_BACKENDS(PickingListTest);
// The derived fixture is a suite of its own and needs its own line. The tests written for
// PickingListTest do not run again under it.
ZU_INSTANTIATE_BACKENDS(PickingListPrintTest);
