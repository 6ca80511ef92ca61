// Many staff at once on one PostgreSQL database, with the `down` service beside them; run by
// hand (not part of the test suite):
//
//   scripts/with-postgres.sh build/bench/load_staff [CLIENTS [SECONDS]]     (default 20 clients, 90 s)
//
// Starts the down service's process (this program again with --down) against a fake platform on
// 127.0.0.1: buyers keep paying for trades and asking refunds there, and the service mirrors them
// and sends back the stock and the shipments in turns. Then CLIENTS client processes (--client) on
// one fresh database: each enters, saves and audits in turn purchase receipts, transfers, counter
// sales to member cards, points redemptions, picking documents of the mirrored trades (from the
// order terminal's list) and refund documents of the mirrored refunds (from the refund terminal's
// list), over a shared set of 12 commodities and 6 cards. A refusal or a failure (a deadlock or
// serialization failure included) is what the user would be shown; the client notes it and goes
// on. Before the crowd one client runs alone for a third of the time. After the crowd the
// service runs one last turn. Then the database is checked against what the clients reported and
// what the platform was told (see LoadChecks). Prints documents per second and the slowest
// save+audit, alone and in the crowd; exit code 1 when a check fails.
#include "DownProcess.h"
#include "LoadChecks.h"
#include "LoadShared.h"
#include "PurchaseFixture.h"
#include "Reported.h"
#include "StaffClient.h"
#include "TestDatabase.h"

#include "db/SqlStatement.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>
#include <vector>

using namespace LoadShared;

namespace {

QStringList databaseArgs(const TestDatabase &database)
{
    return LoadShared::databaseArgs(database.config(), qEnvironmentVariable("ZU_PG_HOST"),
                                    qEnvironmentVariable("ZU_PG_PORT"));
}

void runCrowd(const TestDatabase &database, int clients, int seconds, Reported &reported)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int n = 0; n < clients; ++n) {
        auto process = std::make_unique<QProcess>();
        process->start(QCoreApplication::applicationFilePath(),
                       QStringList{QStringLiteral("--client"), QString::number(n + (clients == 1 ? 100 : 0)),
                                   QString::number(seconds)}
                           + databaseArgs(database));
        processes.push_back(std::move(process));
    }
    reported.nextRun();
    for (auto &process : processes) {
        process->waitForFinished(seconds * 1000 + 300000);
        if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0) {
            std::printf("client ended with %d\n", process->exitCode());
            ++reported.endedBadly;
        }
        reported.readWarnings(process->readAllStandardError());
        reported.read(process->readAllStandardOutput());
    }
}

void seed(const QSqlDatabase &db)
{
    using namespace PurchaseFixture;
    addSupplier(db, supplier, QStringLiteral("甲供应商"));
    // The transfers go to storage 2, the return storage the schema seeds.
    addGoods(db, QStringLiteral("20001"), QStringLiteral("衬衫"), supplier);
    for (int c = 0; c < kCommodities; ++c) {
        addCommodity(db, commodity(c), QStringLiteral("20001"), 10 + c, 20 + c);
        // Sold on the platform as one item with one SKU, mapped to the commodity in a terminal.
        Sql::exec(db, QStringLiteral("insert into tb_item(num_iid,nick,title,num) values(:n,:s,:t,0)"),
                  {{QStringLiteral("n"), numIid(c)}, {QStringLiteral("s"), shop},
                   {QStringLiteral("t"), QStringLiteral("衬衫 %1").arg(c)}});
        Sql::exec(db,
                  QStringLiteral("insert into tb_sku(num_iid,sku_id,commodity_code,quantity,price,properties) "
                                 "values(:n,:k,:c,0,:p,'1627207:28320')"),
                  {{QStringLiteral("n"), numIid(c)}, {QStringLiteral("k"), skuId(c)},
                   {QStringLiteral("c"), commodity(c)}, {QStringLiteral("p"), 20 + c}});
    }
    for (int n = 0; n < kCards; ++n)
        Sql::exec(db, QStringLiteral("insert into zu_vipcard(vip_code,type_id,vip_name,vip_state) values(:c,1,:n,0)"),
                  {{QStringLiteral("c"), card(n)}, {QStringLiteral("n"), QStringLiteral("会员%1").arg(n)}});
    Sql::exec(db, QStringLiteral("insert into tb_logistics(logistics_code,logistics_name,logistics_state,"
                                 "logistics_fee,isdefault) values(:c,'顺丰',0,12,1)"),
              {{QStringLiteral("c"), courier}});
}

int runParent(const QStringList &args)
{
    if (!TestDatabase::unavailableReason(Backend::Postgres).isEmpty()) {
        std::printf("load_staff needs PostgreSQL: run it under scripts/with-postgres.sh\n");
        return 2;
    }
    const int clients = args.size() > 1 ? args[1].toInt() : 20;
    const int seconds = args.size() > 2 ? args[2].toInt() : 90;
    TestDatabase database(Backend::Postgres);
    seed(database.db());

    QTemporaryDir finish;
    const QString finishFile = finish.filePath(QStringLiteral("finish"));
    QProcess down;
    down.start(QCoreApplication::applicationFilePath(),
               QStringList{QStringLiteral("--down"), finishFile} + databaseArgs(database));
    // The first trades are mirrored before the staff start.
    QElapsedTimer waited;
    waited.start();
    while (Sql::scalar(database.db(), QStringLiteral("select count(*) from tb_trade")).toInt() == 0
           && waited.elapsed() < 60000 && down.state() == QProcess::Running)
        QThread::msleep(200);

    Reported reported;
    const int alone = std::max(5, seconds / 3);
    runCrowd(database, 1, alone, reported);
    reported.print("alone", 1, alone);
    runCrowd(database, clients, seconds, reported);
    reported.print("crowd", clients, seconds);

    QFile(finishFile).open(QIODevice::WriteOnly);
    down.waitForFinished(300000);
    DownReport report;
    report.endedNormally = down.exitStatus() == QProcess::NormalExit && down.exitCode() == 0;
    if (!report.endedNormally)
        std::printf("down ended with %d: %s\n", down.exitCode(),
                    qPrintable(QString::fromLocal8Bit(down.readAllStandardError()).trimmed().right(400)));
    report.read(down.readAllStandardOutput());
    std::printf("%s; %lld trades, %lld refunds on the platform\n", qPrintable(report.summary),
                qlonglong(report.trades.size()), qlonglong(report.refunds.size()));

    const int failed = verifyLoad(database.db(), reported, report);
    std::printf("%s: %d check(s) failed\n", failed ? "FAILED" : "passed", failed);
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    const bool isDown = argc > 1 && qstrcmp(argv[1], "--down") == 0;
    if (isDown) {
        // The service's log is coloured text.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return runDownProcess(app.arguments().mid(2));
    }
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 1 && args[1] == QLatin1String("--client"))
        return runClientProcess(args.mid(2));
    return runParent(args);
}
