#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"

#include <QDateTime>
#include <QSignalSpy>

// Writing a dataset's cache back: all or nothing, the cache kept for a retry, and a row that
// another client changed or deleted reported rather than passed over.
class DataApplyTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Sql::exec(db(), QStringLiteral("create table t_line(line_no integer primary key, qty integer)"));
        Sql::exec(db(), QStringLiteral("insert into t_line values(3, 30)"));
        m_set.setConnectionName(database().connectionName());
        m_set.setSql(QStringLiteral("select line_no,qty from t_line where line_no > 100"));
        m_set.setUpdateSql({QStringLiteral("update t_line set qty=:qty where line_no=:OLD_line_no")},
                           {QStringLiteral("insert into t_line(line_no,qty) values(:line_no,:qty)")},
                           {QStringLiteral("delete from t_line where line_no=:OLD_line_no")});
        m_set.open();
    }

    void addLines(const QList<int> &numbers)
    {
        for (const int number : numbers) {
            m_set.append();
            m_set.setValue("line_no", number);
            m_set.setValue("qty", number * 10);
            m_set.post();
        }
    }
    int rows() { return Sql::scalar(db(), QStringLiteral("select count(*) from t_line")).toInt(); }

    SqlDataSet m_set;
};

TEST_P(DataApplyTest, AFailureAtTheThirdOfFiveRowsStoresNoneAndKeepsTheCacheForARetry)
{
    addLines({1, 2, 3, 4, 5}); // line 3 is taken already
    EXPECT_THROW(m_set.applyUpdates(), AppError);
    EXPECT_EQ(rows(), 1);
    EXPECT_FALSE(DbTransaction::isActive(db()));
    ASSERT_TRUE(m_set.hasPendingUpdates());
    EXPECT_EQ(m_set.recordCount(), 5);

    ASSERT_TRUE(m_set.locate("line_no", 3));
    m_set.setValue("line_no", 33);
    m_set.post();
    m_set.applyUpdates(); // its own transaction, committed: the cache is forgotten
    EXPECT_EQ(rows(), 6);
    EXPECT_FALSE(m_set.hasPendingUpdates());
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select qty from t_line where line_no=33")).toInt(), 30);
}

TEST_P(DataApplyTest, InsideTheCallersTransactionItJoinsAndLeavesTheCommitToTheCaller)
{
    addLines({11, 12});
    {
        DbTransaction transaction(db());
        m_set.applyUpdates();
        EXPECT_TRUE(m_set.hasPendingUpdates());
        transaction.rollback(); // something later in the save failed
    }
    EXPECT_EQ(rows(), 1);
    ASSERT_TRUE(m_set.hasPendingUpdates());
    {
        DbTransaction transaction(db());
        m_set.applyUpdates();
        transaction.commit();
    }
    m_set.commitUpdates();
    EXPECT_EQ(rows(), 3);
}

TEST_P(DataApplyTest, AChangeToARowAnotherClientDeletedIsReported)
{
    struct Case
    {
        const char *name;
        std::function<void(SqlDataSet &)> change;
    };
    const QList<Case> cases{
        {"update", [](SqlDataSet &set) { set.setValue("qty", 99); set.post(); }},
        {"delete", [](SqlDataSet &set) { set.remove(); }},
    };
    const QSqlDatabase other = database().openAnother(QStringLiteral("apply_other"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Sql::exec(db(), QStringLiteral("insert into t_line values(101, 1), (102, 2)"));
        m_set.open();
        ASSERT_EQ(m_set.recordCount(), 2);
        ASSERT_TRUE(m_set.locate("line_no", 101));
        Sql::exec(other, QStringLiteral("delete from t_line where line_no=101"));
        c.change(m_set);
        m_set.last();
        m_set.setValue("qty", 22); // a change that could be written
        m_set.post();
        try {
            m_set.applyUpdates();
            ADD_FAILURE() << "a change to a vanished row must not pass";
        } catch (const AppError &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("已被其他用户修改或删除")))
                << error.message().toStdString();
        }
        EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select qty from t_line where line_no=102")).toInt(), 2);
        EXPECT_TRUE(m_set.hasPendingUpdates());
        m_set.cancelUpdates();
        Sql::exec(db(), QStringLiteral("delete from t_line where line_no > 100"));
    }
}

TEST_P(DataApplyTest, StatementsTakeEachValueByNameWhateverTheColumnsOrder)
{
    // The same statements over sets whose columns stand in other orders, and a statement that
    // names a value the row does not have.
    const struct
    {
        const char *select;
        int line;
    } cases[] = {{"select line_no,qty from t_line where line_no > 100", 201},
                 {"select qty,line_no from t_line where line_no > 100", 202},
                 {"select qty,qty*2 as twice,line_no from t_line where line_no > 100", 203}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.select);
        m_set.setSql(QString::fromLatin1(c.select));
        m_set.open();
        addLines({c.line});
        m_set.applyUpdates();
        EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select qty from t_line where line_no=:n"), {{"n", c.line}}).toInt(),
                  c.line * 10);
        ASSERT_TRUE(m_set.locate("line_no", c.line));
        m_set.setValue("qty", 7);
        m_set.post();
        m_set.applyUpdates(); // :qty the new value, :OLD_line_no the key as read
        EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select qty from t_line where line_no=:n"), {{"n", c.line}}).toInt(), 7);
    }
    m_set.setUpdateSql({}, {QStringLiteral("insert into t_line(line_no,qty) values(:line_no,:missing)")}, {});
    addLines({204});
    try {
        m_set.applyUpdates();
        ADD_FAILURE() << "a value the row does not have must not be bound as null";
    } catch (const AppError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral(":missing"))) << error.message().toStdString();
    }
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from t_line where line_no=204")).toInt(), 0);
}

TEST_P(DataApplyTest, ReadingBackKeepsTheRowsShownWhileTheyAreTheStoredOnes)
{
    Sql::exec(db(), QStringLiteral("create table t_doc(id varchar(10) primary key, at {{TIMESTAMP}}, qty integer, "
                                   "memo varchar(20))"));
    SqlDataSet doc;
    doc.setConnectionName(database().connectionName());
    doc.setSql(QStringLiteral("select id,at,qty,memo from t_doc order by id"));
    doc.setUpdateSql({QStringLiteral("update t_doc set at=:at,qty=:qty where id=:OLD_id")},
                     {QStringLiteral("insert into t_doc(id,at,qty) values(:id,:at,:qty)")},
                     {QStringLiteral("delete from t_doc where id=:OLD_id")});
    doc.open();
    doc.append();
    doc.setValue("id", QStringLiteral("A"));
    doc.setValue("at", QDateTime(QDate(2024, 3, 5), QTime(14, 30, 1))); // as a window stamps a time
    doc.setValue("qty", 1); // an int, where the column reads back as a whole number; memo left null
    doc.post();
    doc.applyUpdates();
    QSignalSpy resets(&doc, &SqlDataSet::reset);
    QSignalSpy values(&doc, &SqlDataSet::valueChanged);
    // How the views hear of it: not at all (kept), the row's values changed (in place), or a
    // reset (the rows differ).
    enum Told { Nothing, InPlace, Reset };
    const struct
    {
        const char *what;
        const char *change; // by another client, before the read
        Told told;
        int rows;
        int firstQty;
    } cases[] = {
        {"as written, the time held as a time", nullptr, Nothing, 1, 1},
        {"a value changed", "update t_doc set qty=2", InPlace, 1, 2},
        {"read again unchanged", nullptr, Nothing, 1, 2},
        {"a null filled in", "update t_doc set memo='x'", InPlace, 1, 2},
        {"read again with it", nullptr, Nothing, 1, 2},
        {"a row added", "insert into t_doc(id,qty) values('B',5)", Reset, 2, 2},
        {"a row gone", "delete from t_doc where id='A'", Reset, 1, 5},
    };
    int expectedResets = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.change)
            Sql::exec(db(), QString::fromLatin1(c.change));
        values.clear();
        EXPECT_EQ(doc.refresh(), c.told == Nothing);
        expectedResets += c.told == Reset ? 1 : 0;
        EXPECT_EQ(resets.count(), expectedResets);
        if (c.told == InPlace) {
            ASSERT_EQ(values.count(), 1);
            EXPECT_EQ(values.at(0).at(0).toInt(), 0);
            EXPECT_EQ(values.at(0).at(1).toString(), QString());
        } else if (c.told == Nothing) {
            EXPECT_EQ(values.count(), 0);
        }
        EXPECT_EQ(doc.recordCount(), c.rows);
        EXPECT_EQ(doc.currentRow(), 0);
        EXPECT_EQ(doc.value("qty").toInt(), c.firstQty);
    }
    // Pending changes are not compared: the set is read as open() reads it.
    doc.setValue("qty", 9);
    doc.post();
    EXPECT_FALSE(doc.refresh());
    EXPECT_EQ(doc.value("qty").toInt(), 5);
    EXPECT_FALSE(doc.hasPendingUpdates());
}

// Rows read again with some values changed elsewhere (an audit's state, the stock it booked) are
// taken in place, told as one change (no field named: not a value typed into a field), the
// cursor back on the first row, bookmarks kept, the rows' details read again; a set whose own
// filter or order places the rows is read anew.
TEST_P(DataApplyTest, ReadingBackTakesChangedValuesInPlace)
{
    Sql::exec(db(), QStringLiteral("insert into t_line values(1, 10)"));
    Sql::exec(db(), QStringLiteral("insert into t_line values(2, 20)"));
    Sql::exec(db(), QStringLiteral("alter table t_line add memo varchar(10)"));
    Sql::exec(db(), QStringLiteral("create table t_part(line_no integer, part varchar(10))"));
    Sql::exec(db(), QStringLiteral("insert into t_part values(1, 'a')"));
    const struct
    {
        const char *what;
        bool filtered;
        bool sorted;
        bool inPlace;
    } cases[] = {
        {"as read", false, false, true},
        {"under a filter of the set's own", true, false, false},
        {"in an order of the set's own", false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Sql::exec(db(), QStringLiteral("update t_line set qty=line_no*10,memo=null"));
        Sql::exec(db(), QStringLiteral("delete from t_part where line_no<>1 or part<>'a'"));
        SqlDataSet lines;
        lines.setConnectionName(database().connectionName());
        lines.setSql(QStringLiteral("select line_no,qty,memo from t_line order by line_no"));
        lines.open();
        if (c.filtered)
            lines.setFilter([](const SqlDataSet::Row &row) { return row.value("qty").toInt() >= 0; });
        if (c.sorted)
            lines.sort(QStringLiteral("line_no"));
        SqlDataSet parts;
        parts.setConnectionName(database().connectionName());
        parts.setSql(QStringLiteral("select part from t_part where line_no=:line_no"));
        parts.setMasterLink(&lines, QStringLiteral("line_no"), QStringLiteral("line_no"));
        ASSERT_EQ(parts.recordCount(), 1);
        lines.setCurrentRow(1);
        const SqlDataSet::Bookmark second = lines.bookmark();
        lines.setCurrentRow(2);

        // Line 2 one value, line 3 two; line 1 unchanged, and a part added to it.
        Sql::exec(db(), QStringLiteral("update t_line set qty=qty+1 where line_no=2"));
        Sql::exec(db(), QStringLiteral("update t_line set qty=qty+2,memo='x' where line_no=3"));
        Sql::exec(db(), QStringLiteral("insert into t_part values(1, 'b')"));
        QSignalSpy resets(&lines, &SqlDataSet::reset);
        QSignalSpy values(&lines, &SqlDataSet::valueChanged);
        QSignalSpy moves(&lines, &SqlDataSet::currentChanged);
        EXPECT_FALSE(lines.refresh());
        EXPECT_EQ(lines.currentRow(), 0);
        EXPECT_EQ(lines.valueAt(1, "qty").toInt(), 21);
        EXPECT_EQ(lines.valueAt(2, "qty").toInt(), 32);
        EXPECT_EQ(lines.valueAt(2, "memo").toString(), QStringLiteral("x"));
        EXPECT_EQ(parts.recordCount(), 2); // the first line's parts read again
        if (c.inPlace) {
            EXPECT_EQ(resets.count(), 0);
            ASSERT_EQ(values.count(), 1);
            EXPECT_EQ(values.at(0).at(0).toInt(), -1); // two rows
            EXPECT_EQ(values.at(0).at(1).toString(), QString());
            ASSERT_EQ(moves.count(), 1);
            EXPECT_EQ(moves.at(0).at(0).toInt(), 0);
            ASSERT_TRUE(lines.gotoBookmark(second));
            EXPECT_EQ(lines.currentRow(), 1);
        } else {
            EXPECT_EQ(resets.count(), 1);
        }

        // The cursor on the first row already, its values unchanged: its details are read again
        // all the same, as another line's values changed.
        lines.first();
        Sql::exec(db(), QStringLiteral("update t_line set qty=qty+1 where line_no=2"));
        Sql::exec(db(), QStringLiteral("insert into t_part values(1, 'c')"));
        values.clear();
        moves.clear();
        EXPECT_FALSE(lines.refresh());
        EXPECT_EQ(lines.valueAt(1, "qty").toInt(), 22);
        EXPECT_EQ(parts.recordCount(), 3);
        if (c.inPlace) {
            ASSERT_EQ(values.count(), 1);
            EXPECT_EQ(values.at(0).at(0).toInt(), 1); // that row only
            EXPECT_EQ(moves.count(), 0);
        }
    }
}

ZU_INSTANTIATE_BACKENDS(DataApplyTest);
