/*
 * Checks that numbers drawn per key from zu_tables run on without gaps or repeats. The num column
 * holds the last number given out, so a draw returns num + 1 and stores it. The tests move from
 * one connection, through a rollback, to several processes drawing on the same key.
 */
#include "TestDatabase.h"

#include "db/Counter.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>

class CounterTest : public DatabaseTest
{
};

TEST_P(CounterTest, MissingKeyGivesOneThenTwo)
{
    EXPECT_EQ(Counter::next(db(), QStringLiteral("zu_purch_master")), 1);
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select num from zu_tables where table_name='zu_purch_master'")).toInt(), 1);
    EXPECT_EQ(Counter::next(db(), QStringLiteral("zu_purch_master")), 2);
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select num from zu_tables where table_name='zu_purch_master'")).toInt(), 2);
    // Keys are independent.
    EXPECT_EQ(Counter::next(db(), QStringLiteral("G0001")), 1);
}

TEST_P(CounterTest, NullNumberCountsAsZero)
{
    Sql::exec(db(), QStringLiteral("insert into zu_tables(table_name,num) values('k',null)"));
    EXPECT_EQ(Counter::next(db(), QStringLiteral("k")), 1);
}

TEST_P(CounterTest, RolledBackTransactionGivesTheNumberBack)
{
    {
        DbTransaction transaction(db());
        // Never committed, so leaving the block undoes the stored 1 and the next draw gives 1
        // again, not 2.
        EXPECT_EQ(Counter::next(db(), QStringLiteral("k")), 1);
    }
    EXPECT_EQ(Counter::next(db(), QStringLiteral("k")), 1);
}

TEST_P(CounterTest, SeveralProcessesGetDistinctNumbersWithoutGaps)
{
    const int processes = 4;
    const int perProcess = 25;
    const DbConfig &config = database().config();
    QList<QProcess *> workers;
    for (int i = 0; i < processes; ++i) {
        auto *worker = new QProcess;
        // All workers are started before the first is waited for, so that their draws can overlap.
        worker->start(QCoreApplication::applicationDirPath() + QStringLiteral("/counter_worker"),
                      {DbConfig::providerText(config.provider), config.source,
                       config.provider == DbConfig::Provider::Sqlite ? config.sqliteFile() : config.dbname,
                       config.user, QStringLiteral("shared_key"), QString::number(perProcess)});
        workers.append(worker);
    }
    QSet<int> numbers;
    int total = 0;
    for (QProcess *worker : workers) {
        ASSERT_TRUE(worker->waitForFinished(120000));
        EXPECT_EQ(worker->exitCode(), 0) << worker->readAllStandardError().toStdString();
        for (const QByteArray &line : worker->readAllStandardOutput().split('\n')) {
            // The newline after the last number leaves an empty piece behind it.
            if (line.trimmed().isEmpty())
                continue;
            // The set drops repeats while total counts lines, so a number given twice makes the
            // two differ.
            numbers.insert(line.trimmed().toInt());
            ++total;
        }
        delete worker;
    }
    // With 4 workers of 25 draws, exactly 1 to 100 must appear.
    EXPECT_EQ(total, processes * perProcess);
    EXPECT_EQ(numbers.size(), processes * perProcess);
    for (int n = 1; n <= processes * perProcess; ++n)
        EXPECT_TRUE(numbers.contains(n)) << n;
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select num from zu_tables where table_name='shared_key'")).toInt(),
              processes * perProcess);
}

ZU_INSTANTIATE_BACKENDS(CounterTest);
