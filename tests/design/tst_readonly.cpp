/*
 * Checks the statement handling at two levels: WQSqlText works on the text alone, while
 * WQReadOnlyQuery runs a statement, or reads just its columns, on a live connection. The text test
 * needs no database; the others start from a single t_goods row. A refused statement has to
 * surface as an AppError and leave the table, the dataset and the connection as they were.
 */
#include "DesignTestSupport.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "design/vcl/WQReadOnlyQuery.h"
#include "design/vcl/WQSqlText.h"
#include "framework/SqlDataSet.h"

#include <QSqlField>

using namespace DesignTest;

namespace {

TEST(SqlText, OneStatementAndItsPlaceholders)
{
    // Outer blanks and a closing semicolon are dropped, since nothing follows the semicolon.
    EXPECT_EQ(WQSqlText::singleStatement(QStringLiteral(" select 1 ; ")), QStringLiteral("select 1"));
    // A semicolon inside quotes or after -- ends no statement, so both stay and only the line
    // break at the end goes.
    EXPECT_EQ(WQSqlText::singleStatement(QStringLiteral("select ';' as a -- ; x\n")),
              QStringLiteral("select ';' as a -- ; x"));
    EXPECT_THROW(WQSqlText::singleStatement(QStringLiteral("select 1; delete from x")), AppError);
    // One statement is not enough: a procedure call is refused as well.
    EXPECT_THROW(WQSqlText::singleStatement(QStringLiteral("exec zu_audit_purch 'X'")), AppError);
    // The quoted ':no', the ::text cast and the :c in the comment are no placeholders. That leaves
    // a and B, in the order they appear and with their letter case kept.
    EXPECT_EQ(WQSqlText::placeholders(QStringLiteral("select ':no', x::text from t where a=:a and b=:B -- :c\n")),
              (QStringList{QStringLiteral("a"), QStringLiteral("B")}));
    // A count of 2 turns :k into :k_1 and :k_2, while the quoted ':k' is left alone.
    EXPECT_EQ(WQSqlText::expandListPlaceholder(QStringLiteral("x in (:k) and ':k' = y"), QStringLiteral("k"), 2),
              QStringLiteral("x in (:k_1, :k_2) and ':k' = y"));
}

class ReadOnlyQuery : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        createGoods(db());
        addGoods(db(), QStringLiteral("A1"), QStringLiteral("plain"), 1, 1.5, QStringLiteral("2026-03-04 10:00:00"));
    }
    int goods() { return Sql::scalar(db(), QStringLiteral("select count(*) from t_goods")).toInt(); }
};

TEST_P(ReadOnlyQuery, WritesAndSecondStatementsChangeNothing)
{
    // The second entry hides its delete behind a harmless select, so looking at the first word
    // would not be enough.
    const QStringList statements = {QStringLiteral("delete from t_goods"),
                                    QStringLiteral("select 1; delete from t_goods"),
                                    QStringLiteral("update t_goods set qty = 9"),
                                    QStringLiteral("drop table t_goods")};
    for (const QString &sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        SqlDataSet set;
        EXPECT_THROW(WQReadOnlyQuery::open(set, database().connectionName(), sql), AppError);
        EXPECT_THROW(WQReadOnlyQuery::columns(database().connectionName(), sql), AppError);
        // A refused statement must not leave the dataset open.
        EXPECT_FALSE(set.isOpen());
    }
    EXPECT_EQ(goods(), 1);
    // The row count cannot reveal an update, so the quantity is checked too: still 1, not 9.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select qty from t_goods")).toInt(), 1);
    // The connection goes on working for ordinary writes afterwards.
    addGoods(db(), QStringLiteral("B2"), QStringLiteral("later"), 2, 2.5, QStringLiteral("2026-03-05 10:00:00"));
    EXPECT_EQ(goods(), 2);
}

TEST_P(ReadOnlyQuery, AnalysingReadsColumnsWithoutRows)
{
    Sql::exec(db(), QStringLiteral("create table t_big (n integer not null primary key)"));
    // The recursion starts at 1 and adds one while n is below 100000, so 99999 yields the last
    // row, 100000.
    Sql::exec(db(), QStringLiteral("insert into t_big (n) with recursive c(n) as (select 1 union all"
                                   " select n + 1 from c where n < 100000) select n from c"));
    ASSERT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from t_big")).toInt(), 100000);
    // A statement that fails for every row it evaluates: analysing it must evaluate none.
    const QString sql = isSqlite() ? QStringLiteral("select n, abs(n - n - 9223372036854775807 - 1) as boom from t_big")
                                   : QStringLiteral("select n, 1 / (n - n) as boom from t_big");
    SqlDataSet rows;
    // Since n - n is 0, SQLite has to take abs(-9223372036854775808), which does not fit in 64
    // bits, and the other branch divides by zero. Opening must fail, or the column check below
    // would prove nothing.
    EXPECT_THROW(WQReadOnlyQuery::open(rows, database().connectionName(), sql), AppError);
    // The same statement on the same connection now succeeds, so the columns were found without
    // evaluating a row, and the failed open did no lasting harm.
    const QSqlRecord record = WQReadOnlyQuery::columns(database().connectionName(), sql);
    ASSERT_EQ(record.count(), 2);
    EXPECT_EQ(record.fieldName(0), QStringLiteral("n"));
    EXPECT_EQ(record.fieldName(1), QStringLiteral("boom"));
}

TEST_P(ReadOnlyQuery, UnfilledPlaceholdersAreNull)
{
    SqlDataSet set;
    // Nothing is supplied for :x. As null it stays null through the cast, the condition holds, and
    // the one seeded row is returned.
    WQReadOnlyQuery::open(set, database().connectionName(),
                          QStringLiteral("select code from t_goods where cast(:x as varchar(10)) is null"));
    EXPECT_EQ(set.recordCount(), 1);
}

ZU_INSTANTIATE_BACKENDS(ReadOnlyQuery);

} // namespace
