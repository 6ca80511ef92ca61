// A list as the user first opens it: each measurement is a fresh process (this program started
// again with --child) whose main window is already shown, opening the SELECT once, either as a
// bare QSqlQuery loop reading every value or as the framework's dataset under a grid with a
// footer sum (the path a list window runs), over a table of 100,000 and of 1,000,000 rows on
// SQLite and on PostgreSQL (skipped when ZU_PG_PORT is unset). Both paths reach the database
// through the connection the client opens. Prints the median time of the first open over the
// runs (ZU_BENCH_RUNS, default 3) and the memory the process gained by it (resident size after
// the open less before), per row. Goals: first open <= 2 x the bare select; memory per row half
// of what the list held before.
// Run: build/bench/bench_firstopen (under scripts/with-postgres.sh for PostgreSQL).
#include "common/AppError.h"
#include "db/Database.h"
#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const QString kConnection = QStringLiteral("bench_firstopen");
const QString kSelect = QStringLiteral("select id,code,name,qty,price,made from t_bench order by id");
const QString kCreate = QStringLiteral("create table t_bench(id integer primary key, code varchar(20), "
                                       "name varchar(40), qty numeric(18,4), price numeric(18,4), made timestamp)");

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "bench_firstopen: %s\n", qPrintable(what));
    std::exit(1);
}

// "sqlite" with a file, or "postgres" with a database of the cluster ZU_PG_* names.
DbConfig configFor(const QString &backend, const QString &database)
{
    DbConfig config;
    config.dbname = database;
    if (backend == QLatin1String("postgres")) {
        config.provider = DbConfig::Provider::Postgres;
        config.source = qEnvironmentVariable("ZU_PG_HOST", QStringLiteral("127.0.0.1")) + QLatin1Char(':')
            + qEnvironmentVariable("ZU_PG_PORT");
        config.user = qEnvironmentVariable("ZU_PG_USER", QStringLiteral("postgres"));
    }
    return config;
}

QSqlDatabase openDatabase(const QString &backend, const QString &database)
{
    try {
        return Database::open(configFor(backend, database), kConnection, Database::Mode::Bare);
    } catch (const AppError &error) {
        fail(error.message());
    }
}

void exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        fail(query.lastError().text());
}

// The same rows on either backend: codes and names numbered, quantities and prices with
// fractions, entry times to the second over a year (a list's dates repeat little).
void makeSqlite(const QString &file, int rows)
{
    QSqlDatabase db = openDatabase(QStringLiteral("sqlite"), file);
    exec(db, kCreate);
    db.transaction();
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("insert into t_bench values(?,?,?,?,?,?)")))
        fail(query.lastError().text());
    for (int i = 0; i < rows; ++i) {
        query.addBindValue(i);
        query.addBindValue(QStringLiteral("C%1").arg(i, 8, 10, QLatin1Char('0')));
        query.addBindValue(QStringLiteral("商品名称 %1").arg(i));
        query.addBindValue(i % 97 + 0.25);
        query.addBindValue(i % 13 + 0.5);
        query.addBindValue(QStringLiteral("2024-%1-%2 %3:%4:%5")
                               .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                               .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                               .arg(i % 24, 2, 10, QLatin1Char('0'))
                               .arg(i / 24 % 60, 2, 10, QLatin1Char('0'))
                               .arg(i / 1440 % 60, 2, 10, QLatin1Char('0')));
        if (!query.exec())
            fail(query.lastError().text());
    }
    db.commit();
    query = QSqlQuery();
    db = QSqlDatabase();
    Database::close(kConnection);
}

void makePostgres(const QString &database, int rows)
{
    {
        QSqlDatabase admin = openDatabase(QStringLiteral("postgres"), QStringLiteral("postgres"));
        exec(admin, QStringLiteral("drop database if exists %1").arg(database));
        exec(admin, QStringLiteral("create database %1").arg(database));
    }
    Database::close(kConnection);
    {
        QSqlDatabase db = openDatabase(QStringLiteral("postgres"), database);
        exec(db, kCreate);
        exec(db, QStringLiteral("insert into t_bench select i, 'C' || lpad(i::text, 8, '0'), '商品名称 ' || i, "
                                "i % 97 + 0.25, i % 13 + 0.5, "
                                "make_timestamp(2024, 1 + i % 12, 1 + i % 28, i % 24, i / 24 % 60, i / 1440 % 60) "
                                "from generate_series(0, %1) as i")
                     .arg(rows - 1));
        exec(db, QStringLiteral("analyze t_bench"));
    }
    Database::close(kConnection);
}

void dropPostgres(const QString &database)
{
    {
        QSqlDatabase admin = openDatabase(QStringLiteral("postgres"), QStringLiteral("postgres"));
        exec(admin, QStringLiteral("drop database if exists %1").arg(database));
    }
    Database::close(kConnection);
}

long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = statm.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// One open in this fresh process; prints "ms kb".
int child(const QString &mode, const QString &backend, const QString &database)
{
    const QSqlDatabase db = openDatabase(backend, database);
    // The client is running when the user opens a list: its main window is up, with what the
    // client's shows (a menu bar, the systems' menu tree, status labels, all in Chinese), so the
    // platform's start-up (fonts, styles, the item views' machinery) is not the list's to pay, in
    // either path.
    QMainWindow mainWindow;
    mainWindow.menuBar()->addMenu(QStringLiteral("文件(&F)"))->addAction(QStringLiteral("退出系统"));
    auto *menuTree = new QTreeWidget(&mainWindow);
    menuTree->setHeaderHidden(true);
    for (const QString &entry : {QStringLiteral("采购入库单"), QStringLiteral("库存调拨单"), QStringLiteral("盘点单")})
        new QTreeWidgetItem(menuTree, {entry});
    mainWindow.setCentralWidget(menuTree);
    mainWindow.statusBar()->addWidget(new QLabel(QStringLiteral("操作员：admin（系统管理员）")));
    mainWindow.resize(800, 600);
    mainWindow.show();
    QApplication::processEvents();
    const long before = residentKb();
    QElapsedTimer timer;
    timer.start();
    qint64 rows = 0;
    double sum = 0;
    std::unique_ptr<SqlDataSet> set;
    std::unique_ptr<DataGrid> grid;
    if (mode == QLatin1String("bare")) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(kSelect))
            fail(query.lastError().text());
        while (query.next()) {
            for (int i = 0; i < 6; ++i) {
                const QVariant v = query.value(i);
                if (i == 3)
                    sum += v.toDouble();
            }
            ++rows;
        }
    } else {
        set = std::make_unique<SqlDataSet>();
        set->setConnectionName(kConnection);
        set->setSql(kSelect);
        set->open();
        grid = std::make_unique<DataGrid>();
        grid->setDataSet(set.get());
        grid->addColumn(QStringLiteral("code"), QStringLiteral("代码"));
        grid->addColumn(QStringLiteral("name"), QStringLiteral("名称"), 160);
        grid->setColumnDisplayFormat(grid->addColumn(QStringLiteral("qty"), QStringLiteral("数量")),
                                     QStringLiteral("0.00"));
        grid->addColumn(QStringLiteral("price"), QStringLiteral("单价"));
        grid->addColumn(QStringLiteral("made"), QStringLiteral("日期"));
        grid->setFooterSum(QStringLiteral("qty"));
        grid->resize(900, 600);
        grid->show();
        QApplication::processEvents();
        rows = set->recordCount();
        sum = grid->footerText(2).size();
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    const long after = residentKb();
    std::printf("%.3f %ld %lld %g\n", ms, after - before, static_cast<long long>(rows), sum);
    return 0;
}

struct Sample
{
    double ms = 0;
    long kb = 0;
};

Sample runChild(const QString &mode, const QString &backend, const QString &database)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode, backend, database});
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        fail(QStringLiteral("child %1 failed: %2").arg(mode, QString::fromLocal8Bit(process.readAllStandardError())));
    const QList<QByteArray> parts = process.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() < 2)
        fail(QStringLiteral("child %1 printed nothing").arg(mode));
    return {parts[0].toDouble(), parts[1].toLong()};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--child"))
        return child(args[2], args[3], args[4]);
    const int runs = qEnvironmentVariableIntValue("ZU_BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("ZU_BENCH_RUNS")
                                                                       : 3;
    QStringList backends{QStringLiteral("sqlite")};
    if (!qEnvironmentVariableIsEmpty("ZU_PG_PORT"))
        backends << QStringLiteral("postgres");
    else
        std::printf("postgres skipped: ZU_PG_PORT is not set (run under scripts/with-postgres.sh)\n");
    QTemporaryDir dir;
    std::printf("%-9s %9s %-6s %10s %8s %14s %8s   (first open in a fresh process, median of %d)\n", "backend",
                "rows", "path", "ms", "ratio", "bytes per row", "MB", runs);
    for (const QString &backend : std::as_const(backends)) {
        for (const int rows : {100000, 1000000}) {
            const bool postgres = backend == QLatin1String("postgres");
            const QString database = postgres ? QStringLiteral("zu_bench_firstopen_%1").arg(rows)
                                              : dir.filePath(QStringLiteral("bench_%1.db").arg(rows));
            if (postgres)
                makePostgres(database, rows);
            else
                makeSqlite(database, rows);
            double bareMs = 0;
            for (const QString mode : {QStringLiteral("bare"), QStringLiteral("list")}) {
                std::vector<double> ms, kb;
                for (int run = 0; run < runs; ++run) {
                    const Sample s = runChild(mode, backend, database);
                    ms.push_back(s.ms);
                    kb.push_back(s.kb);
                }
                const double m = median(ms);
                if (mode == QLatin1String("bare"))
                    bareMs = m;
                const double k = median(kb);
                std::printf("%-9s %9d %-6s %10.1f %8.2f %14.0f %8.1f\n", qPrintable(backend), rows,
                            qPrintable(mode), m, m / bareMs, k * 1024.0 / rows, k / 1024.0);
                std::fflush(stdout);
            }
            if (postgres)
                dropPostgres(database);
        }
    }
    return 0;
}
