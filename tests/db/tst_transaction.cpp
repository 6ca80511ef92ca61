#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/DatabaseError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"

#include <QSqlQuery>

#include <limits>

class TransactionTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        Sql::exec(db(), QStringLiteral("create table t_row(id integer primary key, txt varchar(20) not null)"));
    }
    int rows() { return Sql::scalar(db(), QStringLiteral("select count(*) from t_row")).toInt(); }
    void insert(const QVariant &id, const QVariant &txt = QStringLiteral("x"))
    {
        Sql::exec(db(), QStringLiteral("insert into t_row(id,txt) values(:id,:txt)"),
                  {{QStringLiteral("id"), id}, {QStringLiteral("txt"), txt}});
    }
};

TEST_P(TransactionTest, FailedStatementRollsBackEverythingBeforeIt)
{
    try {
        DbTransaction transaction(db());
        insert(1);
        insert(2);
        insert(1); // duplicate key
        transaction.commit();
        FAIL() << "the duplicate must throw";
    } catch (const AppError &) {
    }
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(DbTransaction::isActive(db()));
    // The connection is usable afterwards.
    insert(3);
    EXPECT_EQ(rows(), 1);
}

TEST_P(TransactionTest, CommitFailsWhenAFailureWasSwallowedInsideTheTransaction)
{
    // A caller that caught a failed statement and went on: on PostgreSQL the transaction is
    // aborted and COMMIT would quietly roll back; commit() must say so.
    if (isSqlite())
        GTEST_SKIP() << "SQLite keeps a transaction usable after a failed statement";
    DbTransaction transaction(db());
    insert(1);
    EXPECT_THROW(insert(1), AppError); // duplicate key, swallowed here
    EXPECT_THROW(transaction.commit(), AppError);
    EXPECT_FALSE(DbTransaction::isActive(db()));
    EXPECT_EQ(rows(), 0);
    insert(2); // the connection is usable again
    EXPECT_EQ(rows(), 1);
}

// The transaction's BEGIN goes to PostgreSQL with its first statement: when that statement fails,
// however early (refused at PREPARE, or a text the server cannot even parse, which runs none of
// what it was sent with), the transaction is still failed and a caller that swallowed the
// failure cannot commit what followed. SQLite keeps a transaction usable after a failed statement.
TEST_P(TransactionTest, ATransactionWhoseFirstStatementFailedCannotCommitWhatFollowed)
{
    const struct
    {
        const char *name;
        const char *sql;
    } firsts[] = {
        {"a duplicate key", "insert into t_row(id,txt) values(:id,:txt)"},
        {"a column that does not exist", "insert into t_row(id,nope) values(:id,:txt)"},
        {"a prepared text the server cannot parse", "insert into t_row(id,txt) valuesx(:id,:txt)"},
        {"a text the server cannot parse", "insert into t_row(id,txt) valuesx(1,'x')"},
    };
    insert(1);
    for (const auto &first : firsts) {
        SCOPED_TRACE(first.name);
        bool committed = true;
        {
            DbTransaction transaction(db());
            EXPECT_THROW(Sql::exec(db(), QString::fromLatin1(first.sql),
                                   {{QStringLiteral("id"), 1}, {QStringLiteral("txt"), QStringLiteral("x")}}),
                         AppError);
            try {
                insert(2);
                transaction.commit();
            } catch (const AppError &) {
                committed = false;
            }
        }
        EXPECT_FALSE(DbTransaction::isActive(db()));
        EXPECT_EQ(committed, isSqlite());
        EXPECT_EQ(rows(), isSqlite() ? 2 : 1);
        Sql::exec(db(), QStringLiteral("delete from t_row where id<>1"));
    }
    // A transaction that ran no statement commits and rolls back as one that did.
    {
        DbTransaction transaction(db());
        transaction.commit();
    }
    {
        DbTransaction transaction(db());
        transaction.rollback();
    }
    {
        DbTransaction transaction(db());
        insert(3);
        transaction.commit();
    }
    EXPECT_EQ(rows(), 2);
}

TEST_P(TransactionTest, ACommitAfterAReadLeftUnfinishedKeepsTheWork)
{
    for (int id = 1; id <= 5; ++id)
        insert(id);
    DbTransaction transaction(db());
    insert(6);
    QSqlQuery query = Sql::exec(db(), QStringLiteral("select id from t_row order by id"));
    ASSERT_TRUE(query.next()); // the first row read, the others left
    transaction.commit();
    EXPECT_FALSE(DbTransaction::isActive(db()));
    EXPECT_EQ(rows(), 6);
}

TEST_P(TransactionTest, ACommitRefusesAFailureStillUnreadInAResult)
{
    // PostgreSQL sends the rows before the one that fails; the failure is still unread when the
    // commit comes, and it aborted the transaction.
    if (isSqlite())
        GTEST_SKIP() << "SQLite computes a row only when it is read";
    DbTransaction transaction(db());
    insert(1);
    QSqlQuery query = Sql::exec(db(), QStringLiteral("select 10/(g-4) from generate_series(1,5) g"));
    ASSERT_TRUE(query.next());
    EXPECT_THROW(transaction.commit(), AppError);
    EXPECT_FALSE(DbTransaction::isActive(db()));
    EXPECT_EQ(rows(), 0);
    insert(2); // the connection is usable again
    EXPECT_EQ(rows(), 1);
}

// The reads that go with a commit (on PostgreSQL in the COMMIT's own message): each reader gets
// its rows once the work is committed. A COMMIT the database refuses (a deferred check) runs
// none of them and is reported as any failed commit; a read that fails after a good COMMIT is
// not reported, the work stays, the reads after it are not run. Either way the connection goes
// on outside any transaction.
TEST_P(TransactionTest, ReadsGoWithTheCommit)
{
    Sql::exec(db(), QStringLiteral("create table t_parent(id integer primary key)"));
    Sql::exec(db(), QStringLiteral("create table t_child(id integer references t_parent(id) "
                                   "deferrable initially deferred)"));
    if (isSqlite())
        Sql::exec(db(), QStringLiteral("pragma foreign_keys=on"));
    const QString rowsRead = QStringLiteral("select id,txt from t_row where id>=:from order by id");
    // abs() of the smallest bigint fails on both backends, when the statement runs.
    const QString failingRead = QStringLiteral("select abs(cast(:v as bigint)) from t_row");
    const QString countRead = QStringLiteral("select count(*) from t_row where txt=:txt");
    const struct
    {
        const char *name;
        bool commitFails;
        bool firstReadFails;
        QStringList taken;
        int rowsAfter;
    } cases[] = {
        {"both read", false, false, {QStringLiteral("11:a,12:b"), QStringLiteral("1")}, 2},
        {"the first read fails", false, true, {}, 4},
        {"the commit fails", true, false, {}, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int id = rows() + 10;
        QStringList taken;
        QList<DbReadBack> reads;
        if (c.firstReadFails) {
            reads.append({failingRead, {{QStringLiteral("v"), std::numeric_limits<qlonglong>::min()}},
                          [&](QSqlQuery &query) {
                              while (query.next())
                                  query.value(0);
                              taken.append(QStringLiteral("failing"));
                          }});
        } else {
            reads.append({rowsRead, {{QStringLiteral("from"), id + 1}}, [&](QSqlQuery &query) {
                              QStringList read;
                              while (query.next())
                                  read.append(query.value(0).toString() + QLatin1Char(':') + query.value(1).toString());
                              taken.append(read.join(QLatin1Char(',')));
                          }});
        }
        reads.append({countRead, {{QStringLiteral("txt"), QStringLiteral("b")}}, [&](QSqlQuery &query) {
                          taken.append(query.next() ? query.value(0).toString() : QStringLiteral("none"));
                      }});
        bool failed = false;
        try {
            DbTransaction transaction(db());
            insert(id + 1, QStringLiteral("a"));
            insert(id + 2, QStringLiteral("b"));
            if (c.commitFails)
                Sql::exec(db(), QStringLiteral("insert into t_child(id) values(99)"));
            transaction.commit(reads);
        } catch (const AppError &error) {
            failed = true;
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("保存失败"))) << error.message().toStdString();
        }
        EXPECT_EQ(failed, c.commitFails);
        EXPECT_EQ(taken, c.taken);
        EXPECT_FALSE(DbTransaction::isActive(db()));
        EXPECT_EQ(rows(), c.rowsAfter);
        // Outside any transaction: a new one begins and is undone alone.
        {
            DbTransaction next(db());
            insert(id + 5);
            next.rollback();
        }
        EXPECT_EQ(rows(), c.rowsAfter);
        if (c.commitFails)
            Sql::exec(db(), QStringLiteral("delete from t_row"));
    }
}

// A guard that joins its caller's transaction runs no reads: the caller's commit decides.
TEST_P(TransactionTest, AnInnerGuardRunsNoReads)
{
    bool taken = false;
    DbTransaction outer(db());
    {
        DbTransaction inner(db());
        insert(1);
        inner.commit({{QStringLiteral("select id from t_row"), {}, [&](QSqlQuery &) { taken = true; }}});
    }
    EXPECT_FALSE(taken);
    outer.commit();
    EXPECT_EQ(rows(), 1);
}

TEST_P(TransactionTest, AnInnerGuardLeftWithoutCommitDoomsTheOuterOne)
{
    {
        DbTransaction outer(db());
        insert(1);
        try {
            DbTransaction inner(db());
            insert(2);
            throw AppError(QStringLiteral("step failed"));
        } catch (const AppError &) {
            // caught in between: the outer save must not commit half of its work
        }
        EXPECT_THROW(outer.commit(), AppError);
    }
    EXPECT_EQ(rows(), 0);
    {
        // A savepoint that undoes the failed step undoes the doom with it.
        DbTransaction outer(db());
        insert(1);
        try {
            DbSavepoint savepoint(db());
            DbTransaction inner(db());
            insert(2);
            throw AppError(QStringLiteral("step failed"));
        } catch (const AppError &) {
        }
        outer.commit();
    }
    EXPECT_EQ(rows(), 1);
}

TEST_P(TransactionTest, InnerGuardJoinsTheOuterTransaction)
{
    {
        DbTransaction outer(db());
        insert(1);
        {
            DbTransaction inner(db());
            EXPECT_FALSE(inner.isOutermost());
            insert(2);
            inner.commit(); // does not commit the outer work
        }
        outer.rollback();
    }
    EXPECT_EQ(rows(), 0);
    {
        DbTransaction outer(db());
        insert(1);
        outer.commit();
    }
    EXPECT_EQ(rows(), 1);
}

TEST_P(TransactionTest, SavepointUndoesOneFailingRowAndKeepsTheOthers)
{
    {
        DbTransaction transaction(db());
        const QVariant ids[] = {1, 2, 2, 3};
        int failures = 0;
        for (const QVariant &id : ids) {
            DbSavepoint savepoint(db());
            try {
                insert(id);
                savepoint.release();
            } catch (const AppError &) {
                ++failures; // the savepoint's destructor undoes this row alone
            }
        }
        EXPECT_EQ(failures, 1);
        transaction.commit();
    }
    EXPECT_EQ(rows(), 3);
}

ZU_INSTANTIATE_BACKENDS(TransactionTest);

// Statements whose results are only checked: on PostgreSQL they wait inside the transaction and go
// to the server together, before the next other statement or with the COMMIT; elsewhere they run
// at once. Either way each check sees its own statement's result, in order, before the commit.
TEST_P(TransactionTest, HeldStatementsReachTheirChecksInOrderBeforeTheCommit)
{
    SqlStatement add(db(), QStringLiteral("insert into t_row(id,txt) values(:id,:txt)"));
    SqlStatement rename(db(), QStringLiteral("update t_row set txt=:txt where id>=:from returning id"));
    // Run once before, as a window has: prepared on the server, nothing else needs to be sent.
    {
        DbTransaction warm(db(), DbTransaction::Sending::Together);
        add.execRows({{1, QStringLiteral("a")}, {2, QStringLiteral("b")}, {3, QStringLiteral("c")}});
        rename.exec({{QStringLiteral("txt"), QStringLiteral("z")}, {QStringLiteral("from"), 1}});
        warm.rollback();
    }
    QStringList seen;
    {
        DbTransaction transaction(db(), DbTransaction::Sending::Together);
        add.execHeld(QVariantList{1, QStringLiteral("a")},
                     [&](const DbResult &result) { seen.append(QStringLiteral("add %1").arg(result.affected)); });
        add.execRowsHeld({{2, QStringLiteral("b")}, {3, QStringLiteral("c")}, {4, QStringLiteral("d")}});
        rename.execHeld(QVariantMap{{QStringLiteral("txt"), QStringLiteral("z")}, {QStringLiteral("from"), 3}},
                        [&](const DbResult &result) {
                            QStringList ids;
                            for (const QVariantList &row : result.rows)
                                ids.append(row.at(0).toString());
                            ids.sort();
                            seen.append(QStringLiteral("rename %1: %2").arg(result.affected).arg(ids.join(',')));
                        });
        // Held on PostgreSQL: nothing was sent, nothing checked yet.
        EXPECT_EQ(seen.size(), isSqlite() ? 2 : 0);
        // A statement of another kind reads what the held ones wrote: they go first.
        EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from t_row where txt='z'")).toInt(), 2);
        EXPECT_EQ(seen, (QStringList{QStringLiteral("add 1"), QStringLiteral("rename 2: 3,4")}));
        add.execHeld(QVariantList{5, QStringLiteral("e")});
        transaction.commit();
    }
    EXPECT_EQ(rows(), 5);
    // A transaction that sends each statement at once runs it at once.
    {
        DbTransaction transaction(db());
        bool checked = false;
        add.execHeld(QVariantList{6, QStringLiteral("f")}, [&](const DbResult &result) { checked = result.affected == 1; });
        EXPECT_TRUE(checked);
        transaction.commit();
    }
    EXPECT_EQ(rows(), 6);
}

TEST_P(TransactionTest, AHeldStatementThatFailsOrIsRefusedLeavesNothingStored)
{
    SqlStatement add(db(), QStringLiteral("insert into t_row(id,txt) values(:id,:txt)"));
    insert(1);
    const struct
    {
        const char *name;
        QVariantList failing; // values of the third statement
        bool refuse;          // the second statement's check refuses
        bool checks;          // the statements have checks (else they go in the COMMIT's message)
    } cases[] = {
        {"a duplicate key", {1, QStringLiteral("x")}, false, true},
        {"a null where none is allowed", {12, QVariant()}, false, true},
        {"a check refuses", {12, QStringLiteral("x")}, true, true},
        {"a duplicate key in the COMMIT's message", {1, QStringLiteral("x")}, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList checked;
        const auto note = [&](const QString &what) -> DbCheck {
            if (!c.checks)
                return {};
            return [&checked, what](const DbResult &) { checked.append(what); };
        };
        try {
            DbTransaction transaction(db(), DbTransaction::Sending::Together);
            add.execHeld(QVariantList{10, QStringLiteral("a")}, note(QStringLiteral("first")));
            if (c.checks) {
                add.execHeld(QVariantList{11, QStringLiteral("b")}, [&](const DbResult &result) {
                    checked.append(QStringLiteral("second"));
                    if (c.refuse)
                        throw AppError(QStringLiteral("refused %1").arg(11 * result.affected));
                });
            } else {
                add.execHeld(QVariantList{11, QStringLiteral("b")});
            }
            add.execHeld(c.failing, note(QStringLiteral("third")));
            add.execHeld(QVariantList{13, QStringLiteral("d")}, note(QStringLiteral("fourth")));
            transaction.commit();
            FAIL() << "the commit must fail";
        } catch (const AppError &error) {
            // Reported as the statement or the check reported it, not as a failed commit.
            if (c.refuse) {
                EXPECT_EQ(error.message(), QStringLiteral("refused 11"));
            } else {
                EXPECT_NE(dynamic_cast<const DatabaseError *>(&error), nullptr);
                EXPECT_FALSE(error.message().startsWith(QStringLiteral("保存失败"))) << error.message().toStdString();
            }
        }
        // A statement that failed checks nothing after it; a refusal ends the checks.
        if (c.refuse)
            EXPECT_EQ(checked, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
        else if (!isSqlite())
            EXPECT_TRUE(checked.isEmpty()) << checked.join(',').toStdString();
        EXPECT_FALSE(DbTransaction::isActive(db()));
        EXPECT_EQ(rows(), 1);
        insert(2); // the connection is usable again
        Sql::exec(db(), QStringLiteral("delete from t_row where id=2"));
    }
}

TEST_P(TransactionTest, ACheckMayRunStatementsAndHeldWorkGoesWithTheReads)
{
    SqlStatement add(db(), QStringLiteral("insert into t_row(id,txt) values(:id,:txt)"));
    SqlStatement addHeld(db(), QStringLiteral("insert into t_row(id,txt) values(:id,'held')"));
    int countedInCheck = -1;
    int countedInLaterCheck = -1;
    QString read;
    {
        DbTransaction transaction(db(), DbTransaction::Sending::Together);
        add.execHeld(QVariantList{1, QStringLiteral("a")}, [&](const DbResult &) {
            countedInCheck = Sql::scalar(db(), QStringLiteral("select count(*) from t_row")).toInt();
            // Held from inside a check, with a check of its own: checked before the commit too.
            addHeld.execHeld(QVariantList{2}, [&](const DbResult &result) {
                countedInLaterCheck = result.affected;
            });
        });
        addHeld.execHeld(QVariantList{3});
        transaction.commit({{QStringLiteral("select count(*) from t_row where txt=:txt"),
                             {{QStringLiteral("txt"), QStringLiteral("held")}},
                             [&](QSqlQuery &query) { read = query.next() ? query.value(0).toString() : QString(); }}});
    }
    EXPECT_EQ(countedInCheck, 1);
    EXPECT_EQ(countedInLaterCheck, 1);
    EXPECT_EQ(read, QStringLiteral("2"));
    EXPECT_EQ(rows(), 3);
}

TEST_P(TransactionTest, WhatWasHeldIsDroppedWithTheWorkItBelongedTo)
{
    SqlStatement add(db(), QStringLiteral("insert into t_row(id,txt) values(:id,'x')"));
    {
        DbTransaction transaction(db(), DbTransaction::Sending::Together);
        add.execHeld(QVariantList{1});
        {
            DbSavepoint savepoint(db());
            add.execHeld(QVariantList{2});
            add.execHeld(QVariantList{3});
            savepoint.rollback();
        }
        add.execHeld(QVariantList{4});
        transaction.commit();
    }
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select sum(id) from t_row")).toInt(), 5);
    {
        DbTransaction transaction(db(), DbTransaction::Sending::Together);
        add.execHeld(QVariantList{6});
        transaction.rollback();
    }
    {
        DbTransaction transaction(db(), DbTransaction::Sending::Together);
        add.execHeld(QVariantList{7});
        // Left through an exception: never sent, nothing to undo.
    }
    EXPECT_EQ(rows(), 2);
    insert(8);
    EXPECT_EQ(rows(), 3);
}
