// The picking list's two heavy paths, on SQLite and on PostgreSQL (skipped when ZU_PG_PORT is
// unset), each against its floor in the same run:
//  - "批打快递": 1,000 picking documents of one courier (two rows each, one bundle among them)
//    printed to PDF through the window's own routine (TfrmPickingList: the courier chosen in the
//    tree, its rows and bundle components read at once, the report engine, the printed marks),
//    against the same pages drawn plainly with QPainter from three bare queries;
//  - the list's search returning 100,000 documents into its dataset and grid (the find dialog
//    answered at once), against a bare QSqlQuery loop reading the same rows.
// Prints both times and both ratios. Run: build/bench/bench_picking (under
// scripts/with-postgres.sh for PostgreSQL).
#include "MessageBoxRecorder.h"
#include "TestDatabase.h"

#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/LookupComboBox.h"
#include "framework/grid/OutputDialogs.h"
#include "framework/report/ReportEngine.h"
#include "framework/report/ReportStore.h"
#include "modules/fulfilment/ufrmPickingFind.h"
#include "modules/fulfilment/ufrmPickingList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// The first 1,000 of the kDocuments documents; the other 99,000 go to the courier YT and get no
// detail rows.
constexpr int kWaybills = 1000; // documents of the courier SF, printed
constexpr int kDocuments = 100000; // documents in all, found by the search
// Holds engine.pdf and plain.pdf, which are written again on every pass.
QTemporaryDir g_dir;

// The numeric value is half of the key in results(), next to the backend.
enum class Measure { PlainPainter, PrintRoutine, RawSelect, ListSearch };

// number(42) gives FH00000042. With a fixed width, ordering by the text id is the same as ordering
// by number.
QString number(int n)
{
    return QStringLiteral("FH%1").arg(n, 8, 10, QLatin1Char('0'));
}

// The waybill: page 100 x 150 mm; the master band fills most of it, so each document (its two
// rows and the bundle's component under it) takes a page of its own.
struct Text
{
    // Millimetres from the left margin and from the top of the band. The height is not stored:
    // both the template and plainPainter use 6 mm.
    double x, y, w;
    const char *text;
};
// The report engine fills the bracketed names. plainPainter takes only the positions and matches
// its own strings to them by index, so an entry added or moved here needs the same change there.
const Text kMasterTexts[] = {
    {0, 0, 90, "寄件人:[卖家姓名]"},
    {0, 8, 90, "地址:[卖家地址] [卖家邮编]"},
    {0, 16, 90, "电话:[卖家固定电话] [卖家手机号码]"},
    {0, 30, 90, "收件人:[receiver_name]"},
    {0, 38, 90, "地址:[address]"},
    {0, 46, 90, "手机:[receiver_mobile] 邮编:[receiver_zip]"},
    {0, 60, 90, "快递:[logistics_name]"},
    {0, 68, 90, "单号:[post_no]"},
    {0, 76, 90, "单据:[picking_id]"},
};
// With 5 mm margins 140 mm of the page are usable. The master band and two rows take 96 + 16 = 112
// mm, or 120 mm with the bundle's component, and what is left is too short for another master
// band.
constexpr double kMasterHeight = 96;
const Text kDetailText = {4, 0, 86, "[title] x [num]"};
const Text kSubText = {10, 0, 80, "含:[sub_commodity_code] [goods_name]"};
constexpr double kRowHeight = 8;

ReportTemplate waybill()
{
    ReportTemplate t;
    t.pageWidth = 100;
    t.pageHeight = 150;
    t.marginLeft = t.marginTop = t.marginRight = t.marginBottom = 5;
    // Turns each Text into a report object; the strings are UTF-8 literals and must be decoded as
    // such.
    auto band = [](ReportBandType type, const QString &set, double height, QList<Text> texts) {
        ReportBand b;
        b.type = type;
        b.dataSet = set;
        b.height = height;
        for (const Text &text : texts) {
            ReportObject o;
            o.rect = QRectF(text.x, text.y, text.w, 6);
            o.text = QString::fromUtf8(text.text);
            b.objects.append(o);
        }
        return b;
    };
    t.bands = {band(ReportBandType::MasterData, ReportEngine::masterName, kMasterHeight,
                    QList<Text>(std::begin(kMasterTexts), std::end(kMasterTexts))),
               band(ReportBandType::DetailData, ReportEngine::detailName, kRowHeight, {kDetailText}),
               band(ReportBandType::SubDetailData, ReportEngine::subDetailName, kRowHeight, {kSubText})};
    return t;
}

// Fills an empty database with what both paths read: goods, one bundle, couriers, seller settings,
// the waybill template and the documents.
void seed(const QSqlDatabase &db)
{
    Sql::exec(db,
              QStringLiteral("insert into zu_goods(goods_code,group_id,goods_name,brand_id,units,state) "
                             "values('10001',1,'纯棉T恤',1,'件',0)"));
    Sql::exec(db,
              QStringLiteral("insert into zu_commodity(commodity_code,goods_code,style,color,cost_price,"
                             "sales_price,bar,state,stock,presell) values"
                             "('10001001','10001','M','白',20,59,'690001',0,100000,0),"
                             "('10001002','10001','L','黑',22,69,'690002',0,100000,0),"
                             "('10001003','10001','XL','红',25,79,'690003',0,100000,0)"));
    // Makes 10001003 a bundle of two pieces of 10001001. It has this one component, so it adds one
    // line under its row.
    Sql::exec(db,
              QStringLiteral("insert into zu_group_commodity(commodity_code,sub_commodity_code,sub_num) "
                             "values('10001003','10001001',2)"));
    Sql::exec(
        db,
        QStringLiteral("insert into tb_logistics(logistics_code,logistics_name,logistics_state,"
                       "logistics_fee,isdefault) values('SF','顺丰速运',0,12,1),('YT','圆通速递',0,8,0)"));
    // The seller's name, address, postcode, landline and mobile number; plainPainter reads the
    // same five ids back.
    for (const auto &[id, value] : QList<QPair<int, QString>>{{6, QStringLiteral("李卖家")},
                                                              {8, QStringLiteral("杭州文一路8号")},
                                                              {9, QStringLiteral("310012")},
                                                              {10, QStringLiteral("0571-88886666")},
                                                              {11, QStringLiteral("13911112222")}})
        Sql::exec(db, QStringLiteral("update zu_setting set si_cur=:v where si_id=:id"),
                  {{QStringLiteral("v"), value}, {QStringLiteral("id"), id}});
    // The file name contains the courier's name exactly as inserted into tb_logistics above.
    ReportStore(db).save(QStringLiteral("RM顺丰速运.rmf"), std::nullopt, waybill().toBytes());

    // Groups the 100,000 master rows and 2,000 detail rows into one commit, which keeps seeding
    // short on both backends.
    DbTransaction transaction(db);
    SqlStatement master(
        db,
        QStringLiteral("insert into zu_picking_master(picking_id,picking_state,order_type,buyer_nick,"
                       "receiver_name,address,receiver_zip,receiver_mobile,post,post_no,picking_money,"
                       "isprint,input_ren,input_time) values(:id,1,1,:buyer,:receiver,:address,'310000',"
                       ":mobile,:post,:post_no,20,0,'张三','2026-12-17 10:00:00')"));
    SqlStatement row(
        db,
        QStringLiteral("insert into zu_picking_detail(picking_id,seq,tid,oid,commodity_code,num,"
                       "price,total_fee,title) values(:id,:seq,:tid,:oid,:code,1,10,10,:title)"));
    for (int n = 1; n <= kDocuments; ++n) {
        const bool sf = n <= kWaybills;
        // Document 7 gets the id FH00000007, the mobile number 13900000007 and the waybill number
        // SF0000000007.
        master.exec({{QStringLiteral("id"), number(n)},
                     {QStringLiteral("buyer"), QStringLiteral("buyer%1").arg(n)},
                     {QStringLiteral("receiver"), QStringLiteral("收货人%1").arg(n)},
                     {QStringLiteral("address"), QStringLiteral("浙江省杭州市西湖区文三路%1号").arg(n)},
                     {QStringLiteral("mobile"), QStringLiteral("139%1").arg(n, 8, 10, QLatin1Char('0'))},
                     {QStringLiteral("post"), sf ? QStringLiteral("SF") : QStringLiteral("YT")},
                     {QStringLiteral("post_no"),
                      QStringLiteral("%1%2").arg(sf ? "SF" : "YT").arg(n, 10, 10, QLatin1Char('0'))}});
        // Only the courier's documents are printed, so only they need detail rows; the search
        // counts master rows.
        if (!sf)
            continue;
        for (int seq = 1; seq <= 2; ++seq) {
            // One bundle among the rows: the first document's second row.
            const QString code =
                (n == 1 && seq == 2) ? QStringLiteral("10001003") : QStringLiteral("1000100%1").arg(seq);
            // Both rows of a document share its tid and differ in oid: document 7 has T7 with O7-1
            // and O7-2. Their codes are 10001001 and 10001002, except for the bundle in document
            // 1.
            row.exec({{QStringLiteral("id"), number(n)},
                      {QStringLiteral("seq"), seq},
                      {QStringLiteral("tid"), QStringLiteral("T%1").arg(n)},
                      {QStringLiteral("oid"), QStringLiteral("O%1-%2").arg(n).arg(seq)},
                      {QStringLiteral("code"), code},
                      {QStringLiteral("title"), QStringLiteral("商品标题%1-%2").arg(n).arg(seq)}});
        }
    }
    transaction.commit();
}

// The print routine's "default printer" and preview are a PDF file; the rest is the real path.
class PdfOutput : public OutputPresenter
{
public:
    // Takes the same route as print, so the output is a PDF whichever of the two the routine
    // calls. The null widget and the flag are ignored there.
    void preview(QWidget *, const QString &, const Paint &paint) override { print(nullptr, false, paint); }
    void print(QWidget *, bool, const Paint &paint) override
    {
        // The same resolution mode as in plainPainter, so both sides draw onto comparable devices.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(g_dir.filePath(QStringLiteral("engine.pdf")));
        paint(&printer);
    }
    QString saveFileName(QWidget *, const QString &, const QString &) override { return {}; }
    QString openFileName(QWidget *, const QString &, const QString &) override { return {}; }
};

// Answers the list's search dialog with OK as soon as it shows, with the courier box set when one
// is given.
void answerFindDialog(const QString &courier)
{
    // Has no parent and frees itself once the dialog has been answered. Until then it looks every
    // millisecond; a missing dialog, or another modal widget, makes the cast null and the timer
    // simply goes on.
    auto *timer = new QTimer;
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, courier] {
        if (auto *find = qobject_cast<TfrmPickingFind *>(QApplication::activeModalWidget())) {
            // Stopped before the click, so that an event loop started by the click cannot fire it
            // again. deleteLater is needed because the timer's own signal is being handled here.
            timer->stop();
            timer->deleteLater();
            // The courier has to be set before OK is clicked. findChild looks the controls up by
            // object name and returns null for an unknown one, so these names must match the
            // dialog's.
            if (!courier.isEmpty())
                find->findChild<LookupComboBox *>(QStringLiteral("cxLookupComboBox2"))
                    ->setCurrentKey(courier);
            find->findChild<QPushButton *>(QStringLiteral("cxButton1"))->click();
        }
    });
    timer->start();
}

std::unique_ptr<TfrmPickingList> searchedList(const QString &courier = {})
{
    auto list = std::make_unique<TfrmPickingList>();
    // Switched off before show, so that the click below starts the only search; answerFindDialog
    // answers just one dialog.
    list->setSearchOnActivate(false);
    list->show();
    QApplication::processEvents();
    // Armed before the click: a modal dialog blocks the caller, and the timer then fires from the
    // dialog's own event loop.
    answerFindDialog(courier);
    list->m_LBFindClick();
    return list;
}

// Returns the milliseconds of the print call alone, or -1 when not exactly kWaybills documents
// were listed or marked as printed.
double printRoutine()
{
    // The packer lists the courier's documents, chooses the courier in the tree and prints.
    auto list = searchedList(QStringLiteral("SF"));
    QTreeWidget *tree = list->courierTree();
    // The search is recursive because the courier may sit below another node. first() needs a
    // match, which the courier name from seed provides.
    tree->setCurrentItem(
        tree->findItems(QStringLiteral("顺丰速运"), Qt::MatchExactly | Qt::MatchRecursive).first());
    if (list->masterQuery()->recordCount() != kWaybills)
        return -1;
    PdfOutput output;
    // The previous presenter is kept and put back below, before output goes out of scope, so that
    // no pointer to this local object remains.
    OutputPresenter *previous = OutputDialogs::setPresenter(&output);
    MessageBoxRecorder boxes; // answers the question with OK
    QElapsedTimer timer;
    timer.start();
    // Only this call is timed; opening the window, searching and choosing the courier are already
    // done.
    list->m_LBLogisticsClick();
    const double ms = timer.nsecsElapsed() / 1e6;
    OutputDialogs::setPresenter(previous);
    const int printed = Sql::scalar(Session::database(),
                                    QStringLiteral("select count(*) from zu_picking_master where isprint=1"))
                            .toInt();
    // Clears the marks, so the next pass starts from unprinted documents and its count cannot be
    // met by marks from this one.
    Sql::exec(Session::database(), QStringLiteral("update zu_picking_master set isprint=0"));
    return printed == kWaybills ? ms : -1;
}

// The same pages drawn straight onto a PDF device from three bare queries.
double plainPainter()
{
    // Started before the queries, since the print routine also reads its rows within its measured
    // time.
    QElapsedTimer timer;
    timer.start();
    const QSqlDatabase db = Session::database();
    QMap<int, QString> seller;
    QSqlQuery settings =
        Sql::exec(db, QStringLiteral("select si_id,si_cur from zu_setting where si_id in (6,8,9,10,11)"));
    while (settings.next())
        seller.insert(settings.value(0).toInt(), settings.value(1).toString());
    QMultiMap<QString, QPair<QString, QString>> rows; // document -> (title x num, commodity)
    QSqlQuery details = Sql::exec(db,
                                  QStringLiteral("select d.picking_id,d.title,d.num,d.commodity_code "
                                                 "from zu_picking_detail d join zu_picking_master m "
                                                 "on m.picking_id=d.picking_id where m.post='SF' "
                                                 "order by d.picking_id,d.seq"));
    // Keeps the rows in query order, by document and then by seq, which the merge below depends
    // on. The number goes through a double, so a numeric 1.0000 prints as "1".
    QList<QPair<QString, QPair<QString, QString>>> orderedRows;
    while (details.next())
        orderedRows.append({details.value(0).toString(),
                            {QStringLiteral("%1 x %2").arg(details.value(1).toString(),
                                                           QString::number(details.value(2).toDouble())),
                             details.value(3).toString()}});
    // A multimap, because a bundle may have several components under one code.
    QMultiMap<QString, QString> components;
    QSqlQuery subs = Sql::exec(db,
                               QStringLiteral("select g.commodity_code,g.sub_commodity_code,o.goods_name "
                                              "from zu_group_commodity g "
                                              "join zu_commodity c on c.commodity_code=g.sub_commodity_code "
                                              "join zu_goods o on o.goods_code=c.goods_code"));
    while (subs.next())
        components.insert(subs.value(0).toString(),
                          QStringLiteral("含:%1 %2").arg(subs.value(1).toString(), subs.value(2).toString()));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(g_dir.filePath(QStringLiteral("plain.pdf")));
    // Puts the origin at the corner of the paper instead of the printable area; draw adds the 5 mm
    // margin itself. The page setup has to be complete before the painter opens the first page.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QSizeF(100, 150), QPageSize::Millimeter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter painter(&printer);
    // Device dots per millimetre: at 1200 dpi, for example, about 47.2.
    const double mm = printer.resolution() / 25.4;
    QFont font;
    // Ten points as device pixels: 10 / 72 inch is 3.53 mm, which at 1200 dpi rounds to 167.
    font.setPixelSize(qRound(10 * 25.4 / 72.0 * mm));
    painter.setFont(font);
    // Takes millimetres inside the margins: x = 4 lands 9 mm from the paper's left edge.
    auto draw = [&](double x, double y, double w, const QString &text) {
        painter.drawText(QRectF((5 + x) * mm, (5 + y) * mm, w * mm, 6 * mm),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
    };
    QSqlQuery masters =
        Sql::exec(db,
                  QStringLiteral("select m.picking_id,m.receiver_name,m.address,m.receiver_mobile,"
                                 "m.receiver_zip,l.logistics_name,m.post_no "
                                 "from zu_picking_master m left join tb_logistics l "
                                 "on l.logistics_code=m.post where m.post='SF' "
                                 "order by m.picking_id"));
    // Index of the first detail row not drawn yet. It only moves forward, so all documents
    // together pass over the list once; this works because both queries order by picking_id.
    int next = 0;
    bool first = true;
    while (masters.next()) {
        // The painter already starts on a first page, so a new one is needed only between
        // documents; otherwise the file would begin with a blank page.
        if (!first)
            printer.newPage();
        first = false;
        const QString id = masters.value(0).toString();
        // In the order of kMasterTexts, one string for each position; the loop below uses the same
        // index for both arrays.
        const QString texts[] = {
            QStringLiteral("寄件人:") + seller.value(6),
            QStringLiteral("地址:%1 %2").arg(seller.value(8), seller.value(9)),
            QStringLiteral("电话:%1 %2").arg(seller.value(10), seller.value(11)),
            QStringLiteral("收件人:") + masters.value(1).toString(),
            QStringLiteral("地址:") + masters.value(2).toString(),
            QStringLiteral("手机:%1 邮编:%2").arg(masters.value(3).toString(), masters.value(4).toString()),
            QStringLiteral("快递:") + masters.value(5).toString(),
            QStringLiteral("单号:") + masters.value(6).toString(),
            QStringLiteral("单据:") + id,
        };
        for (int i = 0; i < int(std::size(kMasterTexts)); ++i)
            draw(kMasterTexts[i].x, kMasterTexts[i].y, kMasterTexts[i].w, texts[i]);
        // For the first document the rows land at 96 and 104 mm and the bundle's component at 112
        // mm.
        double y = kMasterHeight;
        // Stops at the first row of another document and leaves next there for the following
        // master. A document without rows would draw none.
        for (; next < orderedRows.size() && orderedRows.at(next).first == id; ++next) {
            draw(kDetailText.x, y, kDetailText.w, orderedRows.at(next).second.first);
            y += kRowHeight;
            for (const QString &component : components.values(orderedRows.at(next).second.second)) {
                draw(kSubText.x, y, kSubText.w, component);
                y += kRowHeight;
            }
        }
    }
    // Finishes the PDF, so this has to happen before the clock is read.
    painter.end();
    return timer.nsecsElapsed() / 1e6;
}

// Times the whole way from creating the window through the answered dialog to the laid-out grid.
// The window is destroyed after the clock is read. Returns -1 unless all kDocuments were found.
double listSearch()
{
    QElapsedTimer timer;
    timer.start();
    auto list = searchedList();
    QApplication::processEvents(); // the grid lays out its rows
    const double ms = timer.nsecsElapsed() / 1e6;
    return list->masterQuery()->recordCount() == kDocuments ? ms : -1;
}

// The same statement the list runs, read with a bare loop over every column.
double rawSelect()
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query(Session::database());
    query.setForwardOnly(true);
    // Taking the text from the list's own class keeps both sides on the same select. If the
    // statement fails, next() yields no rows and the count check below returns -1.
    query.exec(TfrmPickingList::listSelect() + QStringLiteral(" order by zu_picking_master.picking_id"));
    int rows = 0;
    // Read once, outside the loop, so that building a record is not repeated for each row.
    const int columns = query.record().count();
    while (query.next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(query.value(c));
        ++rows;
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    return rows == kDocuments ? ms : -1;
}

// Best time in milliseconds by backend and measure. A pair that was skipped or filtered out has no
// entry and reads as 0.
QMap<QPair<int, int>, double> &results()
{
    static QMap<QPair<int, int>, double> map;
    return map;
}

// One database per backend, seeded once; the session follows the backend being measured.
std::unique_ptr<TestDatabase> g_database;

// Seeding is slow, so nothing happens when the backend is already the current one. Changing back
// to an earlier backend would create and seed a new database.
void useBackend(Backend backend)
{
    std::unique_ptr<TestDatabase> &database = g_database;
    static int current = -1;
    if (current == int(backend))
        return;
    // The session is closed before the database it uses is destroyed, and the new one is opened
    // before seed, which writes through the session's connection.
    Session::close();
    database.reset();
    database = std::make_unique<TestDatabase>(backend);
    Session::open(database->config(), QStringLiteral("ADMIN"), QStringLiteral("管理员"));
    seed(Session::database());
    current = int(backend);
}

void BM_Picking(benchmark::State &state, Backend backend, Measure measure)
{
    // Checked before useBackend, so an unavailable backend is neither opened nor seeded.
    if (!TestDatabase::unavailableReason(backend).isEmpty()) {
        state.SkipWithError("ZU_PG_PORT is not set");
        return;
    }
    useBackend(backend);
    // Zero means no pass has finished yet, so the first time is always taken.
    double best = 0;
    for (auto _ : state) {
        double ms = 0;
        switch (measure) {
        case Measure::PlainPainter:
            ms = plainPainter();
            break;
        case Measure::PrintRoutine:
            ms = printRoutine();
            break;
        case Measure::RawSelect:
            ms = rawSelect();
            break;
        case Measure::ListSearch:
            ms = listSearch();
            break;
        }
        // All four measures report an incomplete run as a negative time. Returning here leaves
        // results() without an entry for this pair.
        if (ms < 0) {
            state.SkipWithError("the path did not handle every document");
            return;
        }
        // The benchmark is registered with UseManualTime, so the library reports this value, in
        // seconds, and ignores the setup around the measured part.
        state.SetIterationTime(ms / 1000);
        if (best == 0 || ms < best)
            best = ms;
    }
    results()[{int(backend), int(measure)}] = best;
}

void printSummary()
{
    std::printf("\n%-10s %12s %14s %7s %12s %14s %7s\n", "", "QPainter ms", "batch print ms", "ratio",
                "raw ms", "list search ms", "ratio");
    // Both backends get a line. One that was skipped shows zeros, and the checks on plain and raw
    // give a ratio of 0.00 instead of a division by zero.
    for (const Backend backend : {Backend::Sqlite, Backend::Postgres}) {
        auto r = [backend](Measure m) { return results().value({int(backend), int(m)}); };
        const double plain = r(Measure::PlainPainter), print = r(Measure::PrintRoutine);
        const double raw = r(Measure::RawSelect), search = r(Measure::ListSearch);
        std::printf("%-10s %12.0f %14.0f %7.2f %12.0f %14.0f %7.2f\n",
                    backend == Backend::Sqlite ? "sqlite" : "postgres", plain, print,
                    plain > 0 ? print / plain : 0.0, raw, search, raw > 0 ? search / raw : 0.0);
    }
    std::printf(
        "%d waybills of one courier (goal <= 3 x QPainter); %d documents searched (goal <= 2 x raw)\n",
        kWaybills, kDocuments);
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication chooses its platform plugin, and it replaces any value from the
    // environment, so the windows never need a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Three passes by default, of which the summary keeps the fastest.
    const int iterations = qEnvironmentVariableIsSet("ZU_BENCH_ITERATIONS")
        ? qEnvironmentVariableIntValue("ZU_BENCH_ITERATIONS")
        : 3;
    const struct
    {
        Measure measure;
        const char *name;
    } measures[] = {{Measure::PlainPainter, "waybills/qpainter"},
                    {Measure::PrintRoutine, "waybills/batch_print"},
                    {Measure::RawSelect, "search/raw_select"},
                    {Measure::ListSearch, "search/picking_list"}};
    // The backend is the outer loop, so all measures of one run together and useBackend seeds each
    // database only once.
    for (const Backend backend : {Backend::Sqlite, Backend::Postgres}) {
        for (const auto &m : measures) {
            const std::string name =
                std::string(backend == Backend::Sqlite ? "sqlite/" : "postgres/") + m.name;
            benchmark::RegisterBenchmark(name.c_str(), BM_Picking, backend, m.measure)
                ->Iterations(iterations)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    // The session and its database go while the application still exists.
    Session::close();
    g_database.reset();
    return 0;
}
