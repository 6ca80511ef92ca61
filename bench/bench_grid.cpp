// Opening 100,000 rows: the framework's dataset against a bare QSqlQuery loop over the same
// SELECT, and a grid with a footer sum on top of the dataset. The counter "x_bare" is the time of
// a run divided by the bare loop's.

#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <iostream>

namespace {

constexpr int kRows = 100000;
const QString kConnection = QStringLiteral("bench_grid");
const QString kSelect = QStringLiteral("select id,code,name,qty,price,made from t_bench order by id");

// Stays 0 until BM_BareQuery has finished, so when a filter leaves that benchmark out, reportRatio
// writes no "x_bare" counter.
double g_bareSeconds = 0; // per run, from BM_BareQuery

// Exits the process, so callers need no error path after it.
void fail(const QString &what, const QSqlQuery &query)
{
    std::cerr << what.toStdString() << ": " << query.lastError().text().toStdString() << '\n';
    std::exit(1);
}

// A SQLite file of kRows rows, made once per process.
void prepareDatabase()
{
    // Static, so the directory and the file in it outlast every benchmark that reads them;
    // QTemporaryDir removes both at exit.
    static QTemporaryDir dir;
    static bool done = false;
    if (done)
        return;
    done = true;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    db.setDatabaseName(dir.filePath(QStringLiteral("bench.db")));
    if (!db.open()) {
        std::cerr << "cannot open the benchmark database\n";
        std::exit(1);
    }
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("create table t_bench(id integer primary key, code varchar(20), "
                                   "name varchar(40), qty numeric(18,4), price numeric(18,4), "
                                   "made timestamp)")))
        fail(QStringLiteral("create"), query);
    // One transaction around all the inserts: without it SQLite would commit each of the 100,000
    // rows separately.
    db.transaction();
    if (!query.prepare(QStringLiteral("insert into t_bench values(?,?,?,?,?,?)")))
        fail(QStringLiteral("prepare"), query);
    for (int i = 0; i < kRows; ++i) {
        query.addBindValue(i);
        // Pads to eight digits: i = 42 gives C00000042.
        query.addBindValue(QStringLiteral("C%1").arg(i, 8, 10, QLatin1Char('0')));
        query.addBindValue(QStringLiteral("商品名称 %1").arg(i));
        // For i = 100 the quantity is 3.25 (100 % 97 = 3) and the price below is 9.5 (100 % 13 =
        // 9). Quarters and halves are exact in binary, so a sum over them gathers no rounding
        // error.
        query.addBindValue(i % 97 + 0.25);
        query.addBindValue(i % 13 + 0.5);
        query.addBindValue(QStringLiteral("2024-03-05 14:30:00"));
        if (!query.exec())
            fail(QStringLiteral("insert"), query);
    }
    db.commit();
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Takes the seconds of all iterations together: 10 iterations in 3 s are 0.3 s each, and against a
// bare loop of 0.1 s "x_bare" becomes 3.
void reportRatio(benchmark::State &state, double total)
{
    if (g_bareSeconds > 0 && state.iterations() > 0)
        state.counters["x_bare"] = total / state.iterations() / g_bareSeconds;
    state.counters["rows"] = kRows;
}

void BM_BareQuery(benchmark::State &state)
{
    prepareDatabase();
    const QSqlDatabase db = QSqlDatabase::database(kConnection);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QSqlQuery query(db);
        // Rows are read once and in order, so the driver need not cache them; this must be set
        // before exec.
        query.setForwardOnly(true);
        if (!query.exec(kSelect))
            fail(QStringLiteral("select"), query);
        qint64 rows = 0;
        while (query.next()) {
            // Reads all six columns of kSelect. DoNotOptimize keeps the compiler from dropping
            // values nobody uses.
            for (int i = 0; i < 6; ++i)
                benchmark::DoNotOptimize(query.value(i));
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
        total += seconds(start);
    }
    // The library may call this function several times with more iterations until MinTime is
    // reached; each call overwrites the value, so the last one counts.
    g_bareSeconds = total / state.iterations();
    state.counters["rows"] = kRows;
}

void openBenchSet(SqlDataSet &set)
{
    set.setConnectionName(kConnection);
    set.setSql(kSelect);
    set.open();
}

void BM_DataSetOpen(benchmark::State &state)
{
    prepareDatabase();
    double total = 0;
    for (auto _ : state) {
        // The clock covers building and opening the dataset. It is read again before the closing
        // brace, so the time to destroy the dataset is not in "x_bare".
        const auto start = std::chrono::steady_clock::now();
        SqlDataSet set;
        openBenchSet(set);
        benchmark::DoNotOptimize(set.recordCount());
        total += seconds(start);
    }
    reportRatio(state, total);
}

void BM_GridOpenWithFooterSum(benchmark::State &state)
{
    prepareDatabase();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SqlDataSet set;
        openBenchSet(set);
        // Declared after the dataset, so it is destroyed first and never outlives the set it
        // points to.
        DataGrid grid;
        grid.setDataSet(&set);
        grid.addColumn(QStringLiteral("code"), QStringLiteral("代码"));
        grid.addColumn(QStringLiteral("name"), QStringLiteral("名称"), 160);
        grid.setColumnDisplayFormat(grid.addColumn(QStringLiteral("qty"), QStringLiteral("数量")),
                                    QStringLiteral("0.00"));
        grid.addColumn(QStringLiteral("price"), QStringLiteral("单价"));
        grid.addColumn(QStringLiteral("made"), QStringLiteral("日期"));
        grid.setFooterSum(QStringLiteral("qty"));
        grid.resize(900, 600);
        grid.show();
        // Delivers the pending show, resize and paint events, so that laying out the grid falls
        // inside the measured time.
        QApplication::processEvents();
        // Index 2 is "qty", the third column added, the one with the footer sum.
        benchmark::DoNotOptimize(grid.footerText(2));
        total += seconds(start);
    }
    reportRatio(state, total);
}

// The bare loop runs first: the others divide by its time.
BENCHMARK(BM_BareQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DataSetOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GridOpenWithFooterSum)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Removes the flags it knows from argv, so whatever is left afterwards is reported as
    // unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
