// Supplier settlements and payments through the code their windows call (the kinds' datasets and
// statements, the document mechanism's save with its number, the audit with zu_audit_settle and
// zu_audit_pay), on SQLite and on PostgreSQL (skipped when ZU_PG_PORT is unset): 1,000
// settlements of 10 audited receipts and 2 fees each, saved and audited, then 1,000 payments of one
// settlement each. The floor of each phase: the same master and detail rows inserted bare, one
// transaction per document. Only the save and audit calls are timed, not the filling of the
// datasets. Prints each phase, its floor and the ratio. Run: build/bench/bench_settle (under
// scripts/with-postgres.sh for PostgreSQL).
#include "PurchaseFixture.h"
#include "TestDatabase.h"

#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentService.h"
#include "modules/finance/zuSRM70/SupplierPayment.h"
#include "modules/finance/zuSRM70/SupplierSettlement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kDocuments = 1000;
constexpr int kVouchers = 10;
const QString kSupplier = QStringLiteral("000001");

enum Phase { Settle, Pay };

QString receiptId(int n)
{
    return QStringLiteral("JH%1").arg(n + 1, 8, 10, QLatin1Char('0'));
}

// The audited receipts the settlements take in, and the fee items.
void seed(const QSqlDatabase &db)
{
    PurchaseFixture::addSupplier(db, kSupplier, QStringLiteral("甲供应商"));
    DbTransaction transaction(db);
    for (int item = 1; item <= 2; ++item)
        Sql::exec(db,
                  QStringLiteral("insert into zu_earn_pay(item_id,item_name,item_type) values(:i,'费用',1)"),
                  {{QStringLiteral("i"), item}});
    SqlStatement receipt(db, QStringLiteral("insert into zu_purch_master(purch_id,supplier_code,storage_id,"
                                            "purch_money,purch_state,audit_ren,audit_time) "
                                            "values(:id,:s,1,:m,2,'李四',{{NOW}})"));
    for (int n = 0; n < kDocuments * kVouchers; ++n)
        receipt.exec({{QStringLiteral("id"), receiptId(n)},
                      {QStringLiteral("s"), kSupplier},
                      {QStringLiteral("m"), 10 + n % 90}});
    transaction.commit();
}

void openEmpty(SqlDataSet &set, const QSqlDatabase &db, const QString &key)
{
    set.close();
    set.setConnectionName(db.connectionName());
    set.setParam(key, QString());
    set.open();
}

// What the settlement window does: its header, 10 vouchers taken in, 2 fees; timed: save, audit.
double settlements(const QSqlDatabase &db, QStringList &ids)
{
    DocumentService service(SupplierSettlement::kind(), db, QStringLiteral("张三"));
    SqlDataSet master, vouchers, fees;
    SupplierSettlement::prepareMaster(master);
    SupplierSettlement::prepareVouchers(vouchers);
    SupplierSettlement::prepareFees(fees);
    double ms = 0;
    for (int n = 0; n < kDocuments; ++n) {
        openEmpty(master, db, QStringLiteral("settle_id"));
        openEmpty(vouchers, db, QStringLiteral("settle_id"));
        openEmpty(fees, db, QStringLiteral("settle_id"));
        master.append();
        master.setValue(QStringLiteral("supplier_code"), kSupplier);
        master.post();
        for (int v = 0; v < kVouchers; ++v) {
            const int r = n * kVouchers + v;
            vouchers.append();
            vouchers.setValue(QStringLiteral("voucher_id"), receiptId(r));
            vouchers.setValue(QStringLiteral("voucher_type"), 1);
            vouchers.setValue(QStringLiteral("voucher_money"), 10 + r % 90);
            vouchers.setValue(QStringLiteral("audit_ren"), QStringLiteral("李四"));
            vouchers.post();
        }
        for (int item = 1; item <= 2; ++item) {
            fees.append();
            fees.setValue(QStringLiteral("outlay_id"), item);
            fees.setValue(QStringLiteral("outlay_money"), 1.5 * item);
            fees.post();
        }
        QElapsedTimer timer;
        timer.start();
        const QString id = service.save(master, QList<SqlDataSet *>{&vouchers, &fees});
        service.audit(id, 1);
        ms += timer.nsecsElapsed() / 1e6;
        ids.append(id);
    }
    return ms;
}

double payments(const QSqlDatabase &db, const QStringList &settlementIds)
{
    DocumentService service(SupplierPayment::kind(), db, QStringLiteral("张三"));
    SqlDataSet master, rows;
    SupplierPayment::prepareMaster(master);
    SupplierPayment::prepareDetail(rows);
    double ms = 0;
    for (const QString &settleId : settlementIds) {
        openEmpty(master, db, QStringLiteral("pay_id"));
        openEmpty(rows, db, QStringLiteral("pay_id"));
        master.append();
        master.setValue(QStringLiteral("supplier_code"), kSupplier);
        master.setValue(QStringLiteral("receive_ren"), QStringLiteral("王五"));
        master.post();
        rows.append();
        rows.setValue(QStringLiteral("settle_id"), settleId);
        rows.setValue(QStringLiteral("settle_money"), 100);
        rows.setValue(QStringLiteral("outlay_money"), 4.5);
        rows.post();
        QElapsedTimer timer;
        timer.start();
        const QString id = service.save(master, rows);
        service.audit(id, 1);
        ms += timer.nsecsElapsed() / 1e6;
    }
    return ms;
}

// The floors: the same master and detail rows with no mechanism around them.
double bareSettlements(const QSqlDatabase &db)
{
    SqlStatement master(db,
                        QStringLiteral("insert into zu_settle_master(settle_id,supplier_code,settle_money,"
                                       "outlay_money,settle_state,input_ren,input_time) "
                                       "values(:id,:s,:m,4.5,1,'张三',:t)"));
    SqlStatement voucher(db, QStringLiteral("insert into zu_settle_detail(settle_id,voucher_id,voucher_type,"
                                            "voucher_money,audit_ren) values(:id,:v,1,:m,'李四')"));
    SqlStatement fee(db, QStringLiteral("insert into zu_outlay_detail(settle_id,outlay_id,outlay_money) "
                                        "values(:id,:i,:m)"));
    QElapsedTimer timer;
    timer.start();
    for (int n = 0; n < kDocuments; ++n) {
        const QString id = QStringLiteral("JS%1").arg(n + 1, 8, 10, QLatin1Char('0'));
        DbTransaction transaction(db);
        master.exec({{QStringLiteral("id"), id},
                     {QStringLiteral("s"), kSupplier},
                     {QStringLiteral("m"), 100},
                     {QStringLiteral("t"), QDateTime::currentDateTime()}});
        for (int v = 0; v < kVouchers; ++v) {
            const int r = n * kVouchers + v;
            voucher.exec({{QStringLiteral("id"), id},
                          {QStringLiteral("v"), receiptId(r)},
                          {QStringLiteral("m"), 10 + r % 90}});
        }
        for (int item = 1; item <= 2; ++item)
            fee.exec(
                {{QStringLiteral("id"), id}, {QStringLiteral("i"), item}, {QStringLiteral("m"), 1.5 * item}});
        transaction.commit();
    }
    return timer.nsecsElapsed() / 1e6;
}

double barePayments(const QSqlDatabase &db)
{
    SqlStatement master(db, QStringLiteral("insert into zu_pay_master(pay_id,supplier_code,receive_ren,"
                                           "receive_money,pay_state,input_ren,input_time) "
                                           "values(:id,:s,'王五',95.5,1,'张三',:t)"));
    SqlStatement row(db, QStringLiteral("insert into zu_pay_detail(pay_id,settle_id) values(:id,:settle)"));
    QElapsedTimer timer;
    timer.start();
    for (int n = 0; n < kDocuments; ++n) {
        const QString id = QStringLiteral("FK%1").arg(n + 1, 8, 10, QLatin1Char('0'));
        DbTransaction transaction(db);
        master.exec({{QStringLiteral("id"), id},
                     {QStringLiteral("s"), kSupplier},
                     {QStringLiteral("t"), QDateTime::currentDateTime()}});
        row.exec({{QStringLiteral("id"), id},
                  {QStringLiteral("settle"), QStringLiteral("JS%1").arg(n + 1, 8, 10, QLatin1Char('0'))}});
        transaction.commit();
    }
    return timer.nsecsElapsed() / 1e6;
}

struct Result
{
    double mechanism[2] = {0, 0};
    double floor[2] = {0, 0};
};

QMap<int, Result> &results()
{
    static QMap<int, Result> map;
    return map;
}

void BM_Settlement(benchmark::State &state, Backend backend)
{
    if (!TestDatabase::unavailableReason(backend).isEmpty()) {
        state.SkipWithError("ZU_PG_PORT is not set");
        return;
    }
    for (auto _ : state) {
        Result r;
        {
            TestDatabase database(backend);
            seed(database.db());
            QStringList ids;
            r.mechanism[Settle] = settlements(database.db(), ids);
            r.mechanism[Pay] = payments(database.db(), ids);
            const int paid =
                Sql::scalar(database.db(),
                            QStringLiteral("select count(*) from zu_settle_master where settle_state=3"))
                    .toInt();
            if (paid != kDocuments) {
                state.SkipWithError("not every settlement was paid");
                return;
            }
        }
        {
            TestDatabase database(backend);
            seed(database.db());
            r.floor[Settle] = bareSettlements(database.db());
            r.floor[Pay] = barePayments(database.db());
        }
        state.SetIterationTime((r.mechanism[Settle] + r.mechanism[Pay]) / 1000);
        results()[int(backend)] = r;
    }
}

void printSummary()
{
    std::printf("\n%-10s %-12s %10s %16s %8s\n", "", "phase", "bare ms", "save+audit ms", "ratio");
    for (const Backend backend : {Backend::Sqlite, Backend::Postgres}) {
        if (!results().contains(int(backend)))
            continue;
        const Result r = results().value(int(backend));
        for (const Phase phase : {Settle, Pay}) {
            std::printf("%-10s %-12s %10.0f %16.0f %8.2f\n",
                        backend == Backend::Sqlite ? "sqlite" : "postgres",
                        phase == Settle ? "settlements" : "payments", r.floor[phase], r.mechanism[phase],
                        r.floor[phase] > 0 ? r.mechanism[phase] / r.floor[phase] : 0.0);
        }
    }
    std::printf("%d settlements of %d audited receipts and 2 fees, then %d payments of one settlement; "
                "goal: <= 3 x the bare inserts\n",
                kDocuments, kVouchers, kDocuments);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (const Backend backend : {Backend::Sqlite, Backend::Postgres}) {
        const std::string name =
            std::string("settlements/") + (backend == Backend::Sqlite ? "sqlite" : "postgres");
        benchmark::RegisterBenchmark(name.c_str(), BM_Settlement, backend)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
