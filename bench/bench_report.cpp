// Printing 1,000 waybill pages (100 x 150 mm, one master row each: eleven texts, four lines and a
// frame) through a window's own print path (TfrmBase::myRMReport, template read from zu_report,
// engine laid out and painted) against drawing the same texts and lines straight onto the same
// PDF device. The counter "x_direct" is a run's time divided by the direct drawing's.

#include "db/SqlStatement.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/grid/OutputDialogs.h"
#include "framework/report/ReportEngine.h"
#include "framework/report/ReportStore.h"
#include "framework/ufrmBase.h"
#include "db/DbConfig.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <iostream>

namespace {

// Both benchmarks print the same rows, which prepare() stores once in a SQLite file and copies as
// finished texts into g_rows. The direct benchmark paints g_rows with QPainter and leaves its mean
// time in g_directSeconds. The window benchmark then sends the stored template and an open data
// set through myRMReport, with PdfPrinterChoice standing in for the print dialogs, and divides its
// own mean by that figure. The direct benchmark therefore has to run first.
constexpr int kPages = 1000;
// Mean seconds per iteration of the direct drawing; it stays 0 when that benchmark is filtered
// out, and then no ratio is reported.
double g_directSeconds = 0;
// Holds the database and both PDFs. As a static object it is destroyed after main returns, so the
// session is closed before the directory is removed.
QTemporaryDir g_dir;

struct Field
{
    const char *label;
    const char *field;
    // Millimetres from the corner inside the page margins, not from the paper's edge.
    double x, y;
};
// The order matters: prepare() builds each row's texts in this order, and the direct drawing pairs
// text i with kFields[i] for its position. The field names must also be columns of t_waybill.
const Field kFields[] = {{"运单号", "waybill", 5, 5},  {"寄件人", "sender", 5, 20},  {"电话", "sender_tel", 55, 20},
                         {"收件人", "receiver", 5, 40}, {"电话", "receiver_tel", 55, 40}, {"地址", "address", 5, 50},
                         {"物品", "goods", 5, 75},     {"件数", "pieces", 55, 75},     {"重量", "weight", 5, 85},
                         {"运费", "fee", 55, 85},      {"日期", "made", 5, 130}};
// Start x, start y, end x, end y, in the same millimetres as the fields.
const double kLines[][4] = {{0, 15, 90, 15}, {0, 35, 90, 35}, {0, 70, 90, 70}, {0, 120, 90, 120}};

ReportTemplate waybill()
{
    ReportTemplate t;
    t.pageWidth = 100;
    t.pageHeight = 150;
    t.marginLeft = t.marginTop = t.marginRight = t.marginBottom = 5;
    ReportBand band;
    band.type = ReportBandType::MasterData;
    // 150 mm less the two 5 mm margins leaves 140 mm, so one master row fills a page and 1,000
    // rows give 1,000 pages.
    band.height = 140;
    band.dataSet = ReportEngine::masterName;
    for (const Field &f : kFields) {
        ReportObject o;
        o.rect = QRectF(f.x, f.y, 45, 6);
        // Gives for example "运单号:[waybill]", the bracketed name being the field to fill in; g_rows
        // holds the same text with the value already in place.
        o.text = QStringLiteral("%1:[%2]").arg(QString::fromUtf8(f.label), QLatin1String(f.field));
        band.objects.append(o);
    }
    for (const auto &l : kLines) {
        ReportObject o;
        o.kind = ReportObjectKind::Line;
        // A line is stored as a start point and an extent: {0, 15, 90, 15} becomes width 90 and
        // height 0.
        o.rect = QRectF(l[0], l[1], l[2] - l[0], l[3] - l[1]);
        band.objects.append(o);
    }
    ReportObject frame;
    frame.kind = ReportObjectKind::Rect;
    frame.rect = QRectF(0, 0, 90, 140);
    band.objects.append(frame);
    t.bands.append(band);
    return t;
}

// The rows' texts as the direct drawing needs them.
QList<QStringList> g_rows;

void prepare()
{
    // Each benchmark calls this function, but a second pass would create the table again and
    // double g_rows.
    static bool done = false;
    if (done)
        return;
    done = true;
    DbConfig config;
    config.provider = DbConfig::Provider::Sqlite;
    config.dbname = QDir(g_dir.path()).filePath(QStringLiteral("bench.db"));
    Session::open(config, QStringLiteral("ADMIN"), QStringLiteral("管理员"));
    QSqlDatabase db = Session::database();
    Sql::exec(db, QStringLiteral(
                      "create table t_waybill(waybill varchar(20), sender varchar(20), sender_tel "
                      "varchar(20), receiver varchar(20), receiver_tel varchar(20), address varchar(80), "
                      "goods varchar(20), pieces integer, weight numeric(18,4), fee numeric(18,4), "
                      "made varchar(19))"));
    // One transaction around all inserts spares SQLite a commit per row.
    db.transaction();
    for (int i = 0; i < kPages; ++i) {
        Sql::exec(db, QStringLiteral("insert into t_waybill values(:w,'张三','13800000000','李四','13900000000',"
                                     ":a,'服装',1,0.5,12,'2026-12-17')"),
                  {{QStringLiteral("w"), QStringLiteral("SF%1").arg(i, 10, 10, QLatin1Char('0'))},
                   {QStringLiteral("a"), QStringLiteral("浙江省杭州市西湖区文三路 %1 号").arg(i)}});
    }
    db.commit();
    // The window benchmark asks for the template by this same file name, so the two must change
    // together.
    ReportStore(db).save(QStringLiteral("RMWaybill.rmf"), std::nullopt, waybill().toBytes());
    SqlDataSet set;
    set.setConnectionName(Session::dbconn());
    set.setSql(QStringLiteral("select * from t_waybill"));
    set.open();
    // The condition only guards against an empty set and does not turn false while walking; the
    // recNo check at the end of the body stops the loop after the last row.
    for (set.first(); set.recordCount() > 0; set.next()) {
        QStringList row;
        for (const Field &f : kFields)
            row << QStringLiteral("%1:%2").arg(QString::fromUtf8(f.label),
                                               set.value(QLatin1String(f.field)).toString());
        g_rows << row;
        if (set.recNo() >= set.recordCount())
            break;
    }
}

QPrinter *pdfPrinter(QPrinter &printer, const QString &name)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(g_dir.path()).filePath(name));
    return &printer;
}

// The default printer of the print path is the PDF file here; everything else is the real path.
class PdfPrinterChoice : public OutputPresenter
{
public:
    void preview(QWidget *, const QString &, const Paint &paint) override { print(nullptr, false, paint); }
    void print(QWidget *, bool, const Paint &paint) override
    {
        // The printer lives only for this call, so painting has to be complete when paint returns.
        QPrinter printer(QPrinter::HighResolution);
        paint(pdfPrinter(printer, QStringLiteral("engine.pdf")));
    }
    QString saveFileName(QWidget *, const QString &, const QString &) override { return {}; }
    QString openFileName(QWidget *, const QString &, const QString &) override { return {}; }
};

void BM_DirectDrawing(benchmark::State &state)
{
    prepare();
    double seconds = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, QStringLiteral("direct.pdf"));
        // With full page and zero margins the origin is the paper's corner, which is why 5 mm is
        // added to every coordinate below. The layout is set before the painter opens the first
        // page.
        printer.setFullPage(true);
        printer.setPageSize(QPageSize(QSizeF(100, 150), QPageSize::Millimeter));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        QPainter painter(&printer);
        // Device units per millimetre: at 1200 dpi, 1200 / 25.4 is about 47.2.
        const double mm = printer.resolution() / 25.4;
        QFont font;
        // A 10 point font in device units: 10 * 25.4 / 72 is about 3.53 mm, or 167 units at 1200
        // dpi.
        font.setPixelSize(qRound(10 * 25.4 / 72.0 * mm));
        painter.setFont(font);
        painter.setPen(QPen(Qt::black, 0.2 * mm));
        for (int page = 0; page < g_rows.size(); ++page) {
            // The painter already starts on a page, so a break before the first row would leave a
            // blank sheet.
            if (page > 0)
                printer.newPage();
            for (int i = 0; i < g_rows.at(page).size(); ++i) {
                const Field &f = kFields[i];
                painter.drawText(QRectF((5 + f.x) * mm, (5 + f.y) * mm, 45 * mm, 6 * mm),
                                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, g_rows.at(page).at(i));
            }
            for (const auto &l : kLines)
                painter.drawLine(QPointF((5 + l[0]) * mm, (5 + l[1]) * mm),
                                 QPointF((5 + l[2]) * mm, (5 + l[3]) * mm));
            painter.drawRect(QRectF(5 * mm, 5 * mm, 90 * mm, 140 * mm));
        }
        // Ending the painter finishes the PDF, so that work falls inside the measured time.
        painter.end();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    g_directSeconds = seconds / runs;
    state.counters["pages"] = g_rows.size();
}

void BM_WindowPrintPath(benchmark::State &state)
{
    prepare();
    PdfPrinterChoice choice;
    OutputDialogs::setPresenter(&choice);
    TfrmBase window;
    SqlDataSet set;
    set.setConnectionName(Session::dbconn());
    set.setSql(QStringLiteral("select * from t_waybill"));
    // The query is opened once, outside the timed loop, and the same data set serves every
    // iteration.
    set.open();
    double seconds = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window.myRMReport(window.getSelfPath() + QStringLiteral("RMWaybill.rmf"), &set, nullptr, false,
                          false);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    // The presenter is a local object, so it is unregistered before it goes out of scope.
    OutputDialogs::setPresenter(nullptr);
    const double perRun = seconds / runs;
    if (g_directSeconds > 0) {
        state.counters["x_direct"] = perRun / g_directSeconds;
        std::cout << "report engine / direct drawing = " << perRun / g_directSeconds
                  << " (goal: at most 3)\n";
    }
}

// Benchmarks run in the order they are registered, so this one must stay first for g_directSeconds
// to be set.
BENCHMARK(BM_DirectDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WindowPrintPath)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Session::close();
    return 0;
}
