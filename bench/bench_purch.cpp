// Saving and auditing 1,000 purchase receipts of 20 rows each through the document mechanism (the
// datasets and statements of the receipt window, the save with its number from the counter, the
// audit with zu_audit_purch), on SQLite and on PostgreSQL (skipped when ZU_PG_PORT is unset),
// against the floor: the bare inserts of the same master and detail rows, one transaction per
// receipt. Only the save and audit calls are timed, not the typing that fills the window's
// datasets. Prints both and their ratio. Run: build/bench/bench_purch (under
// scripts/with-postgres.sh for PostgreSQL).
#include "PurchaseFixture.h"
#include "TestDatabase.h"

#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentService.h"
#include "modules/stock/PurchaseReceipt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kReceipts = 1000;
constexpr int kRows = 20;
const QString kSupplier = QStringLiteral("000001");

enum class Path { Bare, Mechanism };

QString commodity(int n)
{
    return QStringLiteral("20001%1").arg(n, 3, 10, QLatin1Char('0'));
}

void seed(const QSqlDatabase &db)
{
    PurchaseFixture::addSupplier(db, kSupplier, QStringLiteral("甲供应商"));
    PurchaseFixture::addGoods(db, QStringLiteral("20001"), QStringLiteral("衬衫"), kSupplier);
    for (int r = 0; r < kRows; ++r)
        PurchaseFixture::addCommodity(db, commodity(r), QStringLiteral("20001"), 10 + r, 20 + r);
}

// What a user does in the receipt window: a new receipt, its header, 20 rows, save, audit. Only
// the save and the audit are timed: the rest is typing, which the bare inserts have no part of.
double mechanism(const QSqlDatabase &db)
{
    DocumentService service(PurchaseReceipt::kind(), db, QStringLiteral("张三"));
    SqlDataSet master;
    SqlDataSet detail;
    PurchaseReceipt::prepareMaster(master);
    PurchaseReceipt::prepareDetail(detail);
    master.setConnectionName(db.connectionName());
    detail.setConnectionName(db.connectionName());
    double ms = 0;
    for (int n = 0; n < kReceipts; ++n) {
        master.setParam(QStringLiteral("purch_id"), QString());
        detail.setParam(QStringLiteral("purch_id"), QString());
        master.open();
        detail.open();
        master.setValue(QStringLiteral("supplier_code"), kSupplier);
        master.setValue(QStringLiteral("storage_id"), 1);
        master.post();
        for (int r = 0; r < kRows; ++r) {
            detail.append();
            detail.setValue(QStringLiteral("seq"), r + 1);
            detail.setValue(QStringLiteral("commodity_code"), commodity(r));
            detail.setValue(QStringLiteral("purch_num"), 1 + (n + r) % 7);
            detail.setValue(QStringLiteral("cost_price"), 10 + r);
            detail.setValue(QStringLiteral("sales_price"), 20 + r);
            detail.post();
        }
        QElapsedTimer timer;
        timer.start();
        const QString id = service.save(master, detail);
        service.audit(id, 1);
        ms += timer.nsecsElapsed() / 1e6;
    }
    return ms;
}

// The floor: the same rows written with no mechanism around them.
void bare(const QSqlDatabase &db)
{
    SqlStatement insertMaster(db, QStringLiteral("insert into "
                                                 "zu_purch_master(purch_id,supplier_code,storage_id,purch_"
                                                 "money,purch_state,input_ren,input_time) "
                                                 "values(:id,:supplier,1,:money,1,'张三',:time)"));
    SqlStatement insertRow(
        db, QStringLiteral(
                "insert into zu_purch_detail(purch_id,seq,commodity_code,purch_num,cost_price,sales_price) "
                "values(:id,:seq,:code,:num,:cost,:sales)"));
    for (int n = 0; n < kReceipts; ++n) {
        const QString id = QStringLiteral("JH%1").arg(n + 1, 8, 10, QLatin1Char('0'));
        DbTransaction transaction(db);
        insertMaster.exec({{QStringLiteral("id"), id},
                           {QStringLiteral("supplier"), kSupplier},
                           {QStringLiteral("money"), 0},
                           {QStringLiteral("time"), QDateTime::currentDateTime()}});
        for (int r = 0; r < kRows; ++r) {
            insertRow.exec({{QStringLiteral("id"), id},
                            {QStringLiteral("seq"), r + 1},
                            {QStringLiteral("code"), commodity(r)},
                            {QStringLiteral("num"), 1 + (n + r) % 7},
                            {QStringLiteral("cost"), 10 + r},
                            {QStringLiteral("sales"), 20 + r}});
        }
        transaction.commit();
    }
}

QMap<QPair<int, int>, double> &results()
{
    static QMap<QPair<int, int>, double> map;
    return map;
}

void BM_Receipts(benchmark::State &state, Backend backend, Path path)
{
    if (!TestDatabase::unavailableReason(backend).isEmpty()) {
        state.SkipWithError("ZU_PG_PORT is not set");
        return;
    }
    double best = 0;
    for (auto _ : state) {
        TestDatabase database(backend);
        seed(database.db());
        QElapsedTimer timer;
        timer.start();
        double ms = 0;
        if (path == Path::Mechanism) {
            ms = mechanism(database.db());
        } else {
            bare(database.db());
            ms = timer.nsecsElapsed() / 1e6;
        }
        state.SetIterationTime(ms / 1000);
        if (best == 0 || ms < best)
            best = ms;
        if (path == Path::Mechanism &&
            Sql::scalar(database.db(),
                        QStringLiteral("select count(*) from zu_purch_master where purch_state=2"))
                    .toInt() != kReceipts) {
            state.SkipWithError("not every receipt was audited");
            return;
        }
    }
    results()[{int(backend), int(path)}] = best;
}

void printSummary()
{
    std::printf("\n%-10s %12s %16s %8s\n", "", "bare ms", "save+audit ms", "ratio");
    for (const Backend backend : {Backend::Sqlite, Backend::Postgres}) {
        const double floor = results().value({int(backend), int(Path::Bare)});
        const double mech = results().value({int(backend), int(Path::Mechanism)});
        std::printf("%-10s %12.0f %16.0f %8.2f\n", backend == Backend::Sqlite ? "sqlite" : "postgres", floor,
                    mech, floor > 0 ? mech / floor : 0.0);
    }
    std::printf("%d receipts of %d rows; goal: save and audit <= 3 x the bare inserts\n", kReceipts, kRows);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int iterations = qEnvironmentVariableIsSet("ZU_BENCH_ITERATIONS")
                               ? qEnvironmentVariableIntValue("ZU_BENCH_ITERATIONS")
                               : 1;
    for (const Backend backend : {Backend::Sqlite, Backend::Postgres}) {
        for (const Path path : {Path::Bare, Path::Mechanism}) {
            const std::string name = std::string("receipts/") +
                                     (backend == Backend::Sqlite ? "sqlite" : "postgres") +
                                     (path == Path::Bare ? "/bare" : "/save_audit");
            benchmark::RegisterBenchmark(name.c_str(), BM_Receipts, backend, path)
                ->Iterations(iterations)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
