// A stocktaking of 100,000 commodities with stock in one storage, through the code the windows
// call: freeze the batch (StocktakeService), enter 100 count sheets of 1,000 rows through the
// count sheet's datasets and the document mechanism's save (one row in ten counted one less than
// the book), collect them (zu_check_collect), then generate the storage's adjustment from the
// differences, save and audit it (zu_audit_adjust_stock). In the same run, the floor: the same
// rows read and inserted (or updated) with bare prepared statements, one transaction per step.
// Prints each phase, the totals and the ratio, on SQLite and on PostgreSQL (skipped when
// ZU_PG_PORT is unset). Filling the datasets (the typing) is timed apart from the saves.
// Run: build/bench/bench_stocktake (under scripts/with-postgres.sh for PostgreSQL).
#include "TestDatabase.h"

#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentService.h"
#include "modules/stock/CountSheet.h"
#include "modules/stock/StockAdjustment.h"
#include "modules/stock/StocktakeService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// kCommodities must equal kSheets * kRowsPerSheet, here 100 * 1000 = 100000, because both sheet
// loops compute the commodity as s * kRowsPerSheet + r. A smaller product would leave commodities
// uncounted, and a larger one would enter codes that seed does not insert.
constexpr int kCommodities = 100000;
constexpr int kSheets = 100;
constexpr int kRowsPerSheet = 1000;
// seed and floorOf write this batch number as a literal '1' in their SQL, so a change here has to
// be made there too.
const QString kTake = QStringLiteral("1");

// Pads the number to seven digits, so code(42) is C0000042. Seeding, the count sheets and the
// ticked set all build their codes here, which is what makes them match.
QString code(int n)
{
    return QStringLiteral("C%1").arg(n, 7, 10, QLatin1Char('0'));
}

// Book 10 of each commodity at cost 8 and sales 15.
void seed(const QSqlDatabase &db)
{
    // The 200,000 single-row inserts below share one transaction; a commit for each row would make
    // the preparation far longer.
    DbTransaction transaction(db);
    Sql::exec(db, QStringLiteral("insert into zu_goods(goods_code,group_id,goods_name,brand_id,state) "
                                 "values('G1',1,'盘点商品',1,0)"));
    // stock and stock_money repeat what the one storage row holds (10 pieces, 10 * 8 = 80), so the
    // commodity's total agrees with its storage from the start.
    SqlStatement commodity(db, QStringLiteral("insert into zu_commodity(commodity_code,goods_code,cost_price,"
                                              "sales_price,state,stock,stock_money) values(:c,'G1',8,15,0,10,80)"));
    SqlStatement stock(db, QStringLiteral("insert into zu_stock(storage_id,commodity_code,stock,stock_cmoney,"
                                          "stock_smoney) values(1,:c,10,80,150)"));
    for (int n = 0; n < kCommodities; ++n) {
        commodity.exec({{QStringLiteral("c"), code(n)}});
        stock.exec({{QStringLiteral("c"), code(n)}});
    }
    Sql::exec(db, QStringLiteral("insert into zu_take_stock(take_id,take_name,take_state) values('1','bench',0)"));
    transaction.commit();
}

// Numbers divisible by ten are counted 9 and the rest 10, which makes 10,000 differences in
// 100,000 commodities. Both paths take their counts from here, so they enter the same figures.
double counted(int n)
{
    return n % 10 == 0 ? 9 : 10;
}

// The times are in milliseconds, as timed returns them. A default Phases has a total of 0, which
// printSummary takes to mean that the backend was not measured.
struct Phases
{
    double freeze = 0;
    // Filled by mechanism only; floorOf leaves it 0. total() leaves it out, so it affects neither
    // the ratio nor the reported iteration time.
    double typing = 0;
    double sheets = 0;
    double collect = 0;
    double generate = 0;
    double total() const { return freeze + sheets + collect + generate; }
};

// Runs the step before returning, so the callers' lambdas can capture locals by reference.
// Nanoseconds divided by 1e6 give milliseconds with a fraction: 2,500,000 ns is 2.5.
double timed(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e6;
}

// Prepares a dataset for a new document: the key parameter is a null string, since the number is
// known only once save returns it. The connection name is set before open so that the query goes
// to this run's database.
void open(SqlDataSet &set, const QSqlDatabase &db, const QString &param)
{
    set.setConnectionName(db.connectionName());
    set.setParam(param, QString());
    set.open();
}

// The steps depend on each other and must stay in this order: the sheets name the batch frozen
// first, collect needs the numbers returned by the saves, and the adjustment rows are asked for
// after the collecting.
Phases mechanism(const QSqlDatabase &db)
{
    Phases p;
    StocktakeService service(db);
    p.freeze = timed([&] { service.freeze(kTake); });

    DocumentService sheets(CountSheet::kind(), db, QStringLiteral("张三"));
    QStringList ids;
    for (int s = 0; s < kSheets; ++s) {
        SqlDataSet master;
        SqlDataSet detail;
        CountSheet::prepareMaster(master);
        CountSheet::prepareDetail(detail);
        // Opening the datasets counts as typing along with filling them. The time is added up over
        // the sheets, as is that of the saves below.
        p.typing += timed([&] {
            open(master, db, QStringLiteral("check_id"));
            open(detail, db, QStringLiteral("check_id"));
            master.append();
            master.setValue(QStringLiteral("check_state"), 0);
            master.setValue(QStringLiteral("take_id"), kTake);
            master.setValue(QStringLiteral("storage_id"), 1);
            master.post();
            for (int r = 0; r < kRowsPerSheet; ++r) {
                // Sheets take consecutive blocks: sheet 3, row 7 is commodity 3007. No commodity
                // appears on two sheets.
                const int n = s * kRowsPerSheet + r;
                detail.append();
                detail.setValue(QStringLiteral("commodity_code"), code(n));
                detail.setValue(QStringLiteral("check_num"), counted(n));
                // The amounts follow the counted quantity at the seeded prices: a row counted 9
                // gets 72 and 135, against 80 and 150 in the book.
                detail.setValue(QStringLiteral("check_cmoney"), counted(n) * 8);
                detail.setValue(QStringLiteral("check_smoney"), counted(n) * 15);
                detail.post();
            }
        });
        p.sheets += timed([&] { ids.append(sheets.save(master, detail)); });
    }
    p.collect = timed([&] { service.collect(kTake, ids); });

    // Filling the adjustment's rows is part of this phase, unlike the filling of the count sheets,
    // because the rows come from adjustmentRows and not from typing. Building the ticked set is
    // timed here as well.
    p.generate = timed([&] {
        QSet<QString> ticked;
        for (int n = 0; n < kCommodities; ++n)
            ticked.insert(code(n));
        const auto rows = service.adjustmentRows(kTake, 1, ticked);
        SqlDataSet master;
        SqlDataSet detail;
        StockAdjustment::prepareMaster(master);
        StockAdjustment::prepareDetail(detail);
        open(master, db, QStringLiteral("adjust_stock_id"));
        open(detail, db, QStringLiteral("adjust_stock_id"));
        master.append();
        master.setValue(QStringLiteral("storage_id"), 1);
        master.setValue(QStringLiteral("take_id"), kTake);
        master.setValue(QStringLiteral("stock_type"), 1);
        master.post();
        for (const auto &row : rows) {
            detail.append();
            for (auto it = row.values.cbegin(); it != row.values.cend(); ++it) {
                // A row may carry values that the detail dataset has no field for; those are
                // passed over.
                if (detail.hasField(it.key()))
                    detail.setValue(it.key(), it.value());
            }
            detail.post();
        }
        DocumentService adjustments(StockAdjustment::kind(), db, QStringLiteral("张三"));
        // save runs first, as the number it returns is the argument of audit. BM_Stocktake
        // afterwards expects zu_stock to hold the counted figures.
        adjustments.audit(adjustments.save(master, detail), 1);
    });
    return p;
}

// Every row of a statement, read to the end first: on PostgreSQL the connection holds one result
// at a time, so a write while a read is open would drop the rest of the read.
QList<QVariantList> readAll(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query = Sql::exec(db, sql);
    // The record describes the columns before the first next(), so a result without rows needs no
    // special case and gives an empty list.
    const int columns = query.record().count();
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < columns; ++i)
            row.append(query.value(i));
        rows.append(row);
    }
    return rows;
}

// The floor: the same rows moved with bare prepared statements.
Phases floorOf(const QSqlDatabase &db)
{
    Phases p;
    p.freeze = timed([&] {
        // The transaction begins and commits inside the timed step, so the cost of the commit is
        // part of the figure. The three steps below do the same.
        DbTransaction transaction(db);
        const auto read = readAll(db, QStringLiteral("select storage_id,commodity_code,stock,stock_cmoney,"
                                                     "stock_smoney from zu_stock"));
        // The counted columns start at 0. The collect step must overwrite them before the
        // differences are taken, or a commodity would appear short by its whole stock.
        SqlStatement insert(db, QStringLiteral("insert into zu_take_stock_item(take_id,storage_id,commodity_code,"
                                               "stock_num,stock_cmoney,stock_smoney,check_num,check_cmoney,"
                                               "check_smoney,isadjust) values('1',:s,:c,:n,:cm,:sm,0,0,0,0)"));
        for (const QVariantList &r : read) {
            insert.exec({{QStringLiteral("s"), r[0]},
                         {QStringLiteral("c"), r[1]},
                         {QStringLiteral("n"), r[2]},
                         {QStringLiteral("cm"), r[3]},
                         {QStringLiteral("sm"), r[4]}});
        }
        transaction.commit();
    });
    p.sheets = timed([&] {
        DbTransaction transaction(db);
        SqlStatement master(db, QStringLiteral("insert into zu_check_master(check_id,take_id,storage_id,check_state) "
                                               "values(:id,'1',1,1)"));
        SqlStatement row(db, QStringLiteral("insert into zu_check_detail(check_id,seq,commodity_code,check_num,"
                                            "check_cmoney,check_smoney) values(:id,:seq,:c,:n,:cm,:sm)"));
        for (int s = 0; s < kSheets; ++s) {
            // s + 1 starts the numbers at PD00000001 and ends them at PD00000100 for 100 sheets;
            // the rows' seq likewise starts at 1 on each sheet.
            const QString id = QStringLiteral("PD%1").arg(s + 1, 8, 10, QLatin1Char('0'));
            master.exec({{QStringLiteral("id"), id}});
            for (int r = 0; r < kRowsPerSheet; ++r) {
                const int n = s * kRowsPerSheet + r;
                row.exec({{QStringLiteral("id"), id},
                          {QStringLiteral("seq"), r + 1},
                          {QStringLiteral("c"), code(n)},
                          {QStringLiteral("n"), counted(n)},
                          {QStringLiteral("cm"), counted(n) * 8},
                          {QStringLiteral("sm"), counted(n) * 15}});
            }
        }
        transaction.commit();
    });
    p.collect = timed([&] {
        DbTransaction transaction(db);
        // The query needs no filter by sheet or batch, because the rows entered in the step before
        // all belong to batch 1.
        const auto read =
            readAll(db, QStringLiteral("select commodity_code,check_num,check_cmoney,check_smoney from zu_check_detail"));
        SqlStatement update(db, QStringLiteral("update zu_take_stock_item set check_num=:n,check_cmoney=:cm,"
                                               "check_smoney=:sm where take_id='1' and storage_id=1 "
                                               "and commodity_code=:c"));
        for (const QVariantList &r : read) {
            update.exec({{QStringLiteral("c"), r[0]},
                         {QStringLiteral("n"), r[1]},
                         {QStringLiteral("cm"), r[2]},
                         {QStringLiteral("sm"), r[3]}});
        }
        transaction.commit();
    });
    p.generate = timed([&] {
        DbTransaction transaction(db);
        // A commodity counted 9 against 10 gives -1, -8 and -15. The condition drops the rows
        // without a difference, which also keeps n from being 0 in the divisions below.
        const auto read = readAll(db, QStringLiteral("select commodity_code,check_num-stock_num,"
                                                     "check_cmoney-stock_cmoney,check_smoney-stock_smoney "
                                                     "from zu_take_stock_item where check_num<>stock_num"));
        SqlStatement row(db, QStringLiteral("insert into zu_adjust_stock_detail(adjust_stock_id,seq,commodity_code,"
                                            "stock_num,cost_price,sales_price) values('KC1',:seq,:c,:n,:cp,:sp)"));
        SqlStatement stock(db, QStringLiteral("update zu_stock set stock=stock+:n,stock_cmoney=stock_cmoney+:cm,"
                                              "stock_smoney=stock_smoney+:sm where storage_id=1 and commodity_code=:c"));
        // The same difference goes to the storage row and to the commodity's total, so the two
        // still agree after the step.
        SqlStatement total(db, QStringLiteral("update zu_commodity set stock=stock+:n,stock_money=stock_money+:cm "
                                              "where commodity_code=:c"));
        int seq = 0;
        for (const QVariantList &r : read) {
            const double n = r[1].toDouble();
            const QVariantMap values{{QStringLiteral("c"), r[0]}, {QStringLiteral("n"), n},
                                     {QStringLiteral("cm"), r[2]}, {QStringLiteral("sm"), r[3]}};
            // Dividing the amounts by the quantity gives back unit prices, and the signs cancel:
            // -8 / -1 is 8 and -15 / -1 is 15.
            row.exec({{QStringLiteral("seq"), ++seq}, {QStringLiteral("c"), r[0]}, {QStringLiteral("n"), n},
                      {QStringLiteral("cp"), r[2].toDouble() / n}, {QStringLiteral("sp"), r[3].toDouble() / n}});
            stock.exec(values);
            total.exec({{QStringLiteral("c"), r[0]}, {QStringLiteral("n"), n}, {QStringLiteral("cm"), r[2]}});
        }
        transaction.commit();
    });
    return p;
}

// Holds one pair of floor and mechanism times for each backend, indexed by int(backend), so the
// enum values must be 0 and 1. A backend that is skipped keeps its zeros.
std::vector<std::pair<Phases, Phases>> &runs()
{
    static std::vector<std::pair<Phases, Phases>> r(2);
    return r;
}

void BM_Stocktake(benchmark::State &state, Backend backend)
{
    if (!TestDatabase::unavailableReason(backend).isEmpty()) {
        state.SkipWithError("ZU_PG_PORT is not set");
        return;
    }
    for (auto _ : state) {
        Phases floor;
        {
            // floorOf changes the stock, so each path gets a newly seeded database. The inner
            // scope ends the life of this one before the second is created.
            TestDatabase database(backend);
            seed(database.db());
            floor = floorOf(database.db());
        }
        TestDatabase database(backend);
        seed(database.db());
        const Phases mech = mechanism(database.db());
        // 100,000 * 10 less 100,000 / 10 is 990,000. The integer division is exact while
        // kCommodities is a multiple of ten, and doubles hold whole numbers of this size exactly,
        // so the comparison needs no tolerance.
        const double expected = double(kCommodities) * 10 - kCommodities / 10;
        // The check stands before runs() is filled, so a run with a wrong result gets no line in
        // the summary.
        if (Sql::scalar(database.db(), QStringLiteral("select sum(stock) from zu_stock")).toDouble() != expected) {
            state.SkipWithError("the adjustment did not bring the stock to the counted figures");
            return;
        }
        // The benchmark library expects seconds, while total() is in milliseconds.
        state.SetIterationTime(mech.total() / 1000);
        runs()[int(backend)] = {floor, mech};
    }
}

void printSummary()
{
    std::printf("\n%-9s %-9s %9s %9s %9s %9s %9s %8s\n", "", "", "freeze", "sheets", "collect", "generate", "total",
                "(typing)");
    for (const Backend backend : {Backend::Sqlite, Backend::Postgres}) {
        const auto &[floor, mech] = runs()[int(backend)];
        if (floor.total() == 0)
            continue;
        const char *name = backend == Backend::Sqlite ? "sqlite" : "postgres";
        // The first pair spells out its type, which fixes the element type of the list and lets
        // the second be written as plain braces. The references avoid copying the figures.
        for (const auto &[label, p] : {std::pair<const char *, const Phases &>{"floor", floor}, {"windows", mech}})
            std::printf("%-9s %-9s %9.0f %9.0f %9.0f %9.0f %9.0f %8.0f\n", name, label, p.freeze, p.sheets, p.collect,
                        p.generate, p.total(), p.typing);
        // Each ratio is mechanism over floor, so 300 ms against 100 ms prints 3.00. Typing has
        // none, since the floor's typing time is 0.
        std::printf("%-9s %-9s %9.2f %9.2f %9.2f %9.2f %9.2f\n", name, "ratio", mech.freeze / floor.freeze,
                    mech.sheets / floor.sheets, mech.collect / floor.collect, mech.generate / floor.generate,
                    mech.total() / floor.total());
    }
    std::printf("ms; %d commodities, %d sheets of %d rows, one in ten differing; goal: total ratio <= 3\n",
                kCommodities, kSheets, kRowsPerSheet);
}

} // namespace

int main(int argc, char **argv)
{
    // QApplication takes its own options out of argc and argv first, and the benchmark library
    // then reads what is left.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (const Backend backend : {Backend::Sqlite, Backend::Postgres}) {
        // Manual time makes the library report what SetIterationTime receives, which keeps seeding
        // and the floor out of the result. One iteration is fixed because each one seeds two
        // databases.
        benchmark::RegisterBenchmark(backend == Backend::Sqlite ? "stocktake/sqlite" : "stocktake/postgres",
                                     BM_Stocktake, backend)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
