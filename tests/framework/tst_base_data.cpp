/*
 * Runs the base window's numbering, query and command helpers against a test database, on the
 * backends named at the end. The fixture opens a session on that database and builds a window that
 * works through the session's connection, while a recorder collects the message boxes. The tests
 * pin down who hears of a failure: outside a transaction myTableID and myQuery show one box and
 * return 0 or false, inside one myTableID throws so that the save rolls back, and myCmd throws in
 * both situations. DbTransaction undoes its work when it goes out of scope without commit.
 */
#include "MessageBoxRecorder.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/ProcedureRegistry.h"
#include "db/SqlStatement.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/ufrmBase.h"

#include <functional>

// The data helpers of the base window, on the session's connection of either backend.
class BaseDataTest : public DatabaseTest
{
protected:
    // The session needs the database's configuration and the window needs the session, so the
    // three are built in this order.
    void SetUp() override
    {
        // A fatal failure or a skip in the base SetUp only returns from that function, so it is
        // checked before anything is built on the database.
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        window = std::make_unique<TfrmBase>();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the window goes while its session is still open. This also runs
        // when SetUp returned early, with window still null.
        window.reset();
        Session::close();
        DatabaseTest::TearDown();
    }
    // Reads a key's counter without going through the window. The result is an invalid variant
    // when the key has no row.
    QVariant stored(const QString &key)
    {
        return Sql::scalar(db(), QStringLiteral("select num from zu_tables where table_name=:k"),
                           {{QStringLiteral("k"), key}});
    }
    // The table name is joined into the text because SQL cannot bind a name as a parameter, so
    // pass only fixed names.
    int rows(const QString &table)
    {
        return Sql::scalar(Session::database(), QStringLiteral("select count(*) from ") + table).toInt();
    }

    // Neither SetUp nor TearDown empties the recorder, so a test that loops over cases has to
    // clear it itself.
    MessageBoxRecorder boxes;
    std::unique_ptr<TfrmBase> window;
};

// The number returned is also the number stored: two calls for zu_purch_master give 1 and 2 and
// leave 2 in num. Each key has its own count, so G0001 starts at 1 again.
TEST_P(BaseDataTest, TableIdCountsFromOneAndStoresEachNumber)
{
    EXPECT_EQ(window->myTableID(QStringLiteral("zu_purch_master")), 1);
    EXPECT_EQ(stored(QStringLiteral("zu_purch_master")).toInt(), 1);
    EXPECT_EQ(window->myTableID(QStringLiteral("zu_purch_master")), 2);
    EXPECT_EQ(stored(QStringLiteral("zu_purch_master")).toInt(), 2);
    EXPECT_EQ(window->myTableID(QStringLiteral("G0001")), 1);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_P(BaseDataTest, TableIdTakesItsNumberInsideTheCallersTransaction)
{
    {
        DbTransaction transaction(Session::database());
        EXPECT_EQ(window->myTableID(QStringLiteral("k")), 1);
        EXPECT_EQ(window->myTableID(QStringLiteral("k")), 2);
        // Leaving without commit gives the numbers back.
    }
    // The first number had created the row inside the transaction, so the rollback removes the row
    // itself and does not just lower num.
    EXPECT_FALSE(stored(QStringLiteral("k")).isValid());
    {
        // Number 1 is handed out again because its first use was undone. After the commit it stays
        // taken, and the next call gives 2.
        DbTransaction transaction(Session::database());
        EXPECT_EQ(window->myTableID(QStringLiteral("k")), 1);
        transaction.commit();
    }
    EXPECT_EQ(window->myTableID(QStringLiteral("k")), 2);
}

TEST_P(BaseDataTest, TableIdFailureOutsideATransactionShowsOneBoxAndGivesZero)
{
    struct Case
    {
        const char *name;
        // Looks up the connection when it is run, not when the table is built, because the loop
        // replaces the session before each case.
        std::function<void()> breakIt;
        QString expectedText; // part of the box's text
    };
    const Case cases[] = {
        {"counter table missing", [this] { Sql::exec(db(), QStringLiteral("drop table zu_tables")); },
         QStringLiteral("zu_tables")},
        {"connection gone", [] { Session::database().close(); }, QStringLiteral("数据库未连接")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages the database or the connection, so the fixture is rebuilt every time.
        // The first pass discards the one gtest has just set up, and gtest's own TearDown takes
        // care of the last.
        TearDown();
        SetUp();
        // A fatal failure inside SetUp does not leave this function by itself, and window would be
        // null below.
        ASSERT_FALSE(HasFatalFailure());
        c.breakIt();
        EXPECT_EQ(window->myTableID(QStringLiteral("zu_purch_master")), 0);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes().first().kind, MessageBoxPresenter::Kind::Error);
        EXPECT_EQ(boxes.boxes().first().title, QStringLiteral("系统提示"));
        EXPECT_TRUE(boxes.boxes().first().text.contains(c.expectedText))
            << boxes.boxes().first().text.toStdString();
        boxes.clear();
    }
}

TEST_P(BaseDataTest, TableIdFailureInsideASaveThrowsAndTheSaveRollsBack)
{
    // Created before the transaction starts, so the table outlives the rollback and its rows can
    // be counted afterwards.
    window->myCmd(QStringLiteral("create table t_doc(doc_id varchar(20) not null)"));
    try {
        DbTransaction transaction(Session::database());
        window->myCmd(QStringLiteral("insert into t_doc(doc_id) values(:id)"),
                      {{QStringLiteral("id"), "A"}});
        window->myCmd(QStringLiteral("drop table zu_tables"));
        // Throwing matters here: a 0 returned in the middle of a save could be stored as a
        // document's number, and the commit would follow.
        window->myTableID(QStringLiteral("zu_purch_master"));
        transaction.commit();
        FAIL() << "the counter's failure must reach the save";
    } catch (const AppError &) {
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("t_doc")), 0);
    // The counter table is back with the rollback and numbering goes on.
    EXPECT_EQ(window->myTableID(QStringLiteral("zu_purch_master")), 1);
}

// A false result means either no rows or a failed statement, and only the box tells the two apart.
TEST_P(BaseDataTest, QueryTellsWhetherRowsCameBackAndBoxesOnlyFailures)
{
    Sql::exec(db(), QStringLiteral("insert into zu_tables(table_name,num) values('a',3)"));
    struct Case
    {
        const char *name;
        QString sql;
        QVariantMap params;
        bool expected;
        int boxes;
    };
    // The third case binds a text with quotes as one value, which equals no table_name. Joined
    // into the statement, it would make the condition true for row a.
    const Case cases[] = {
        {"rows", QStringLiteral("select num from zu_tables"), {}, true, 0},
        {"bound value matches", QStringLiteral("select 1 from zu_tables where table_name=:k"),
         {{QStringLiteral("k"), "a"}}, true, 0},
        {"no rows", QStringLiteral("select 1 from zu_tables where table_name=:k"),
         {{QStringLiteral("k"), "a' or 'x'='x"}}, false, 0},
        {"bad statement", QStringLiteral("select num from no_such_table"), {}, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        EXPECT_EQ(window->myQuery(c.sql, c.params), c.expected);
        EXPECT_EQ(boxes.boxes().size(), c.boxes);
    }
    // The bad statement has to stay the last case: its box is the one still recorded here, and
    // first() needs a box.
    EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("no_such_table")))
        << boxes.texts().first().toStdString();
}

TEST_P(BaseDataTest, QueryOpensTheCallersDataSetOnTheSessionOrLeavesItClosed)
{
    Sql::exec(db(), QStringLiteral("insert into zu_tables(table_name,num) values('a',3)"));
    SqlDataSet query;
    ASSERT_TRUE(window->myQuery(&query, QStringLiteral("select table_name,num from zu_tables where num>:n"),
                                {{QStringLiteral("n"), 2}}));
    EXPECT_TRUE(query.isOpen());
    EXPECT_EQ(query.connectionName(), Session::dbconn());
    EXPECT_EQ(query.value(QStringLiteral("table_name")).toString(), QStringLiteral("a"));
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // The data set is still open from the first query, so this shows that a failure closes the old
    // result instead of leaving it to be read as the new one.
    EXPECT_FALSE(window->myQuery(&query, QStringLiteral("select * from no_such_table")));
    EXPECT_FALSE(query.isOpen());
    EXPECT_EQ(boxes.boxes().size(), 1);
}

TEST_P(BaseDataTest, CmdPassesAFailureOnAndShowsNothing)
{
    EXPECT_THROW(window->myCmd(QStringLiteral("insert into no_such_table values(1)")), AppError);
    EXPECT_THROW(window->myCmd(QStringLiteral("exec zu_no_such_procedure 'X'")), AppError);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_P(BaseDataTest, CmdRunsAProcedureInsideTheCallersTransaction)
{
    window->myCmd(QStringLiteral("create table t_audit(doc_id varchar(20), conn varchar(40))"));
    // Stores the name of the connection it is given, so the test can tell which one the procedure
    // ran on.
    const auto record = [](const QSqlDatabase &db, const QString &doc) {
        Sql::exec(db, QStringLiteral("insert into t_audit(doc_id,conn) values(:d,:c)"),
                  {{QStringLiteral("d"), doc}, {QStringLiteral("c"), db.connectionName()}});
    };
    ProcedureRegistration probe(QStringLiteral("zu_audit_probe"), record);
    {
        DbTransaction transaction(Session::database());
        // A doubled quote inside an SQL literal stands for one quote, so the procedure receives
        // PU'0001.
        window->myCmd(QStringLiteral("exec zu_audit_probe 'PU''0001'"));
        EXPECT_EQ(Sql::scalar(Session::database(), QStringLiteral("select doc_id from t_audit")).toString(),
                  QStringLiteral("PU'0001"));
        EXPECT_EQ(Sql::scalar(Session::database(), QStringLiteral("select conn from t_audit")).toString(),
                  Session::dbconn());
    }
    // The procedure wrote on the session's connection, so its row goes with the uncommitted
    // transaction.
    EXPECT_EQ(rows(QStringLiteral("t_audit")), 0);
}

TEST_P(BaseDataTest, FailingProcedureRollsTheWholeStepBack)
{
    window->myCmd(QStringLiteral("create table t_doc(doc_id varchar(20), state integer)"));
    window->myCmd(QStringLiteral("insert into t_doc(doc_id,state) values('PU1',1)"));
    const auto refuse = [](const QSqlDatabase &, const QString &doc) {
        throw AppError(QStringLiteral("库存不足: ") + doc);
    };
    ProcedureRegistration probe(QStringLiteral("zu_audit_probe"), refuse);
    try {
        DbTransaction transaction(Session::database());
        window->myCmd(QStringLiteral("update t_doc set state=2 where doc_id=:d"),
                      {{QStringLiteral("d"), "PU1"}});
        window->myCmd(QStringLiteral("exec zu_audit_probe 'PU1'"));
        transaction.commit();
        FAIL() << "the procedure's failure must reach the caller";
    } catch (const AppError &error) {
        // The procedure's own message arrives with nothing added to it.
        EXPECT_EQ(error.message(), QStringLiteral("库存不足: PU1"));
    }
    // State went from 1 to 2 before the procedure refused, and 1 shows that the earlier update was
    // undone too.
    EXPECT_EQ(Sql::scalar(Session::database(), QStringLiteral("select state from t_doc")).toInt(), 1);
}

ZU_INSTANTIATE_BACKENDS(BaseDataTest);
