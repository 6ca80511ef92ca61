/*
 * Checks SqlDataSet end to end: rows are read by a query, edited in the set, written back by its
 * update statements and compared with what the table then holds. The fixture creates t_item with
 * three known rows and has helpers to open, edit, apply and read back. A write runs applyUpdates
 * inside a DbTransaction, commits that, and then calls commitUpdates, so the set gives up its
 * pending changes after the database has kept them. Other tests cover the cursor, filters,
 * computed fields, master and detail sets, and the signals that DataSetModel passes on to views.
 */
#include "MessageBoxRecorder.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/DataSetModel.h"
#include "framework/SqlDataSet.h"

#include <QSignalSpy>

#include <functional>
#include <limits>
#include <iterator>

namespace {

// Shared by the sets and by storedRows(), which reads the columns by position: code, name and qty
// must stay in this order.
const QString kSelect = QStringLiteral("select code,name,qty from t_item order by code");

} // namespace

// A set over t_item (code key, name, qty) with update statements that address rows by :OLD_code.
class DataSetTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skip in the base's SetUp() returns from that function alone, so it
        // has to be asked for here before db() is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The primary key gives the edit tests their force: with it, a statement sent in the wrong
        // order or sent twice fails on a duplicate code instead of leaving an extra row.
        Sql::exec(db(), QStringLiteral("create table t_item(code varchar(10) primary key, name varchar(20), "
                                       "qty numeric(18,4), made {{TIMESTAMP}})"));
        seed();
    }

    // Empties the table before filling it, so a test that loops over cases can call it again and
    // start each case from the same three rows.
    void seed()
    {
        Sql::exec(db(), QStringLiteral("delete from t_item"));
        const QList<std::tuple<QString, QString, int>> rows{
            {"A", "apple", 1}, {"B", "banana", 2}, {"C", "cherry", 3}};
        for (const auto &[code, name, qty] : rows) {
            Sql::exec(db(), QStringLiteral("insert into t_item(code,name,qty,made) values(:c,:n,:q,:m)"),
                      {{"c", code}, {"n", name}, {"q", qty}, {"m", QStringLiteral("2024-03-05 14:30:00")}});
        }
    }

    // Can be called again on the same set with another statement, which replaces the fields and
    // rows. The update statements name code, name and qty, so a test that applies changes needs a
    // query with these fields.
    void openItems(SqlDataSet &set, const QString &sql = kSelect)
    {
        set.setObjectName(QStringLiteral("q_item"));
        set.setConnectionName(database().connectionName());
        set.setSql(sql);
        // The where clauses use the key as it was read, not as it is now, so a row whose code was
        // edited is still found. None of the statements names made: a row inserted through the set
        // has it null in the table.
        set.setUpdateSql(
            {QStringLiteral("update t_item set code=:code,name=:name,qty=:qty where code=:OLD_code")},
                         {QStringLiteral("insert into t_item(code,name,qty) values(:code,:name,:qty)")},
                         {QStringLiteral("delete from t_item where code=:OLD_code")});
        set.open();
    }

    // "code:name:qty" of every stored row, by code.
    QStringList storedRows()
    {
        QStringList rows;
        QSqlQuery query = Sql::exec(db(), kSelect);
        while (query.next()) {
            // Going through double drops the scale, so 2 and 2.0000 both give "2" whatever the
            // driver returns. A null name reads as empty text and a null qty as 0, which some
            // expected rows rely on.
            rows << QStringLiteral("%1:%2:%3").arg(query.value(0).toString(), query.value(1).toString(),
                                                   QString::number(query.value(2).toDouble()));
        }
        return rows;
    }

    static QStringList setRows(SqlDataSet &set)
    {
        // The code is kept beside the text because sorting the texts alone gives another order: in
        // "B2:banana:2" and "B:blackberry:8" the digit sorts before the colon, which would put B2
        // ahead of B.
        QList<std::pair<QString, QString>> rows; // by code, as storedRows() orders them
        for (int row = 0; row < set.recordCount(); ++row) {
            const QString code = set.valueAt(row, "code").toString();
            const QString qty = QString::number(set.valueAt(row, "qty").toDouble());
            const QString name = set.valueAt(row, "name").toString();
            rows.append({code, QStringLiteral("%1:%2:%3").arg(code, name, qty)});
        }
        std::sort(rows.begin(), rows.end());
        QStringList texts;
        for (const auto &row : rows)
            texts << row.second;
        return texts;
    }

    // The assertion ends this helper and not the test that called it, so after a miss the caller
    // goes on with the cursor where it was and the failure recorded.
    static void goTo(SqlDataSet &set, const QString &code)
    {
        ASSERT_TRUE(set.locate("code", code)) << code.toStdString();
    }

    // Leaves the cursor on the new row, already posted; cases that edit or remove a row right
    // after adding it depend on that.
    static void add(SqlDataSet &set, const QString &code, const QString &name, int qty)
    {
        set.append();
        set.setValue("code", code);
        set.setValue("name", name);
        set.setValue("qty", qty);
        set.post();
    }

    // When applyUpdates() throws, neither commit is reached: the transaction is left uncommitted
    // and the set keeps its changes.
    void applyAndCommit(SqlDataSet &set)
    {
        DbTransaction transaction(db());
        set.applyUpdates();
        transaction.commit();
        // Must follow the database commit, since from here on the set takes its rows as stored and
        // has nothing pending that could be applied again.
        set.commitUpdates();
    }
};

// One edit script and its outcome. The script gets an open set over the freshly seeded rows;
// expected lists "code:name:qty" by code and is held against both the table and the set.
struct EditCase
{
    const char *name;
    std::function<void(SqlDataSet &)> edit;
    QStringList expected;
};

// Each case edits the cache alone, then applies it in one go. What is at stake is the order of the
// statements and the key each one uses, since several cases reuse a code that another row holds or
// held.
TEST_P(DataSetTest, CachedEditSequencesApplyToTheRightRows)
{
    using T = DataSetTest;
    const EditCase cases[] = {
        {"insert", [](SqlDataSet &s) { T::add(s, "D", "date", 4); },
         {"A:apple:1", "B:banana:2", "C:cherry:3", "D:date:4"}},
        {"modify",
         [](SqlDataSet &s) {
             T::goTo(s, "B");
             s.setValue("name", "blueberry");
             // Text put into a number field: it has to arrive in the table as the number 5.5.
             s.setValue("qty", "5.5");
             s.post();
         },
         {"A:apple:1", "B:blueberry:5.5", "C:cherry:3"}},
        {"delete",
         [](SqlDataSet &s) {
             T::goTo(s, "C");
             s.remove();
         },
         {"A:apple:1", "B:banana:2"}},
        {"delete then add the same key again",
         [](SqlDataSet &s) {
             // The delete has to reach the database before the insert, or the new A collides with
             // the stored one.
             T::goTo(s, "A");
             s.remove();
             T::add(s, "A", "avocado", 7);
         },
         {"A:avocado:7", "B:banana:2", "C:cherry:3"}},
        {"change the key",
         [](SqlDataSet &s) {
             T::goTo(s, "B");
             s.setValue("code", "B2");
             s.post();
         },
         {"A:apple:1", "B2:banana:2", "C:cherry:3"}},
        {"change the key twice in two edits",
         [](SqlDataSet &s) {
             // Two posted edits must become one change from the stored key: B1 was never in the
             // table, so an update looking for code B1 would match no row. :OLD_code has to stay B
             // until the changes are applied.
             T::goTo(s, "B");
             s.setValue("code", "B1");
             s.post();
             s.setValue("code", "B2");
             s.setValue("qty", 9);
             s.post();
         },
         {"A:apple:1", "B2:banana:9", "C:cherry:3"}},
        {"change a key, then give the old key to a new row",
         [](SqlDataSet &s) {
             // Here the update must go first: until the stored B has become B2, an insert of a new
             // B breaks the primary key.
             T::goTo(s, "B");
             s.setValue("code", "B2");
             s.post();
             T::add(s, "B", "blackberry", 8);
         },
         {"A:apple:1", "B:blackberry:8", "B2:banana:2", "C:cherry:3"}},
        {"delete a key, then give it to an existing row",
         [](SqlDataSet &s) {
             // The delete of C must run before the update that turns A into C. Together with the
             // case above this rules out a fixed order such as all updates before all deletes only
             // if a key is freed in time, so what counts is which row frees the code.
             T::goTo(s, "C");
             s.remove();
             T::goTo(s, "A");
             s.setValue("code", "C");
             s.post();
         },
         {"B:banana:2", "C:apple:1"}},
        {"add a key, then delete the row that had it",
         [](SqlDataSet &s) {
             // The set holds two rows with code C for a while. The insert was made first but can
             // be written only after the later delete, and that delete must hit cherry, not
             // cranberry.
             T::add(s, "C", "cranberry", 6);
             T::goTo(s, "C"); // the stored C comes first
             EXPECT_EQ(s.value("name").toString(), "cherry");
             s.remove();
         },
         {"A:apple:1", "B:banana:2", "C:cranberry:6"}},
        {"change the key of a row, then delete it",
         [](SqlDataSet &s) {
             // The row is stored as A, so the delete has to look for A; the edited code A9 is
             // unknown to the table.
             T::goTo(s, "A");
             s.setValue("code", "A9");
             s.post();
             s.remove();
         },
         {"B:banana:2", "C:cherry:3"}},
        {"a new row edited again, another one dropped",
         [](SqlDataSet &s) {
             // D must be inserted once, with the qty of its second edit. E was added and removed
             // without being stored, so nothing of it may reach the table.
             T::add(s, "D", "date", 4);
             s.setValue("qty", 40);
             s.post();
             T::add(s, "E", "elder", 5);
             s.remove();
         },
         {"A:apple:1", "B:banana:2", "C:cherry:3", "D:date:40"}},
        {"an edit cancelled",
         [](SqlDataSet &s) {
             T::goTo(s, "A");
             s.setValue("name", "apricot");
             s.cancel();
         },
         {"A:apple:1", "B:banana:2", "C:cherry:3"}},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        seed();
        SqlDataSet set;
        openItems(set);
        c.edit(set);
        applyAndCommit(set);
        EXPECT_EQ(storedRows(), c.expected);
        // The set is compared without being reopened, so its own rows must agree with the table
        // after the commit.
        EXPECT_EQ(setRows(set), c.expected);
        EXPECT_FALSE(set.hasPendingUpdates());
        // Committed rows are the new originals: nothing is written twice.
        applyAndCommit(set);
        // A second insert of a new row would break the primary key and throw in the call above.
        EXPECT_EQ(storedRows(), c.expected);
    }
}

// Two changes are applied, an update of B and an insert of D, and the second fails. The update
// must be undone in the table and both changes must stay in the set.
TEST_P(DataSetTest, FailedApplyRollsBackAndKeepsTheCacheForARetry)
{
    SqlDataSet set;
    openItems(set);
    goTo(set, "B");
    set.setValue("name", "blueberry");
    set.post();
    add(set, "D", "date", 4);
    // Another client stores D meanwhile: the insert fails after the update has run.
    Sql::exec(db(), QStringLiteral("insert into t_item(code,name,qty) values('D','other',0)"));

    // The transaction lives inside the try block, so it is destroyed uncommitted before the
    // handler runs; the rows read further down show the state after the rollback.
    try {
        DbTransaction transaction(db());
        set.applyUpdates();
        transaction.commit();
        FAIL() << "the duplicate key must fail";
    } catch (const AppError &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_EQ(storedRows(), (QStringList{"A:apple:1", "B:banana:2", "C:cherry:3", "D:other:0"}));
    // The cache must still know what kind of change each row is waiting for, or the retry could
    // not choose between insert and update.
    EXPECT_TRUE(set.hasPendingUpdates());
    ASSERT_TRUE(set.locate("code", "D"));
    EXPECT_EQ(set.updateStatus(), SqlDataSet::UpdateStatus::Inserted);
    ASSERT_TRUE(set.locate("code", "B"));
    EXPECT_EQ(set.updateStatus(), SqlDataSet::UpdateStatus::Modified);

    // With the other client's D gone the same cache is applied once more, with no edit repeated.
    Sql::exec(db(), QStringLiteral("delete from t_item where code='D'"));
    applyAndCommit(set);
    EXPECT_EQ(storedRows(), (QStringList{"A:apple:1", "B:blueberry:2", "C:cherry:3", "D:date:4"}));
}

// A cached delete with no delete statement must raise an error when applied; passing over it in
// silence would lose the change.
TEST_P(DataSetTest, ChangesWithoutAStatementForThemAreRefused)
{
    SqlDataSet set;
    openItems(set);
    // Replaces the three statements openItems() gave, leaving insert and delete empty.
    set.setUpdateSql({QStringLiteral("update t_item set name=:name where code=:OLD_code")}, {}, {});
    goTo(set, "A");
    set.remove();
    DbTransaction transaction(db());
    EXPECT_THROW(set.applyUpdates(), AppError);
    EXPECT_TRUE(set.hasPendingUpdates());
}

// Undoes one change of each kind at once: a modified row, a deleted row and an added one.
TEST_P(DataSetTest, CancelUpdatesRestoresTheRowsAsRead)
{
    SqlDataSet set;
    openItems(set);
    goTo(set, "B");
    set.setValue("name", "blueberry");
    set.post();
    goTo(set, "A");
    set.remove();
    add(set, "D", "date", 4);
    set.cancelUpdates();
    EXPECT_FALSE(set.hasPendingUpdates());
    // Read by walking the cursor and not through setRows(), which sorts: the deleted A must return
    // to its old place at the top, not merely be there.
    QStringList inOrder;
    for (set.first(); !set.eof(); set.next())
        inOrder << set.value("code").toString() + ":" + set.value("name").toString();
    EXPECT_EQ(inOrder, (QStringList{"A:apple", "B:banana", "C:cherry"}));
}

// Reads the same statement twice, bare and through a set, and compares value by value. The
// expected values come from the query and not from the literals below, so the test holds on each
// backend even where its driver returns another type or spelling.
TEST_P(DataSetTest, EveryKindOfValueReadsBackAsTheQueryGaveItBeforeAndAfterEdits)
{
    Sql::exec(db(), QStringLiteral("create table t_kinds(id integer primary key, big bigint, txt varchar(20), "
                                   "num numeric(18,4), made {{TIMESTAMP}}, raw {{BLOB}}, note varchar(400), "
                                   "day date, stamp varchar(40), ratio double precision, small smallint)"));
    // stamp: texts that are, or nearly are, dates and time stamps as the database layer writes them.
    const struct
    {
        int id;
        // {} and members left out at the end of a row are null variants. Null and empty text are
        // kept apart: row 2 has a null txt, row 3 an empty one.
        QVariant big, txt, num, made, raw, note, day, stamp, ratio, small;
    } rows[] = {
        {1, qlonglong(9007199254740993LL), QStringLiteral("纯棉衬衫"), 12.5, QStringLiteral("2024-03-05 14:30:00"), {},
         QStringLiteral("短"), QStringLiteral("2024-02-29"), QStringLiteral("2024-03-05 14:30:00"), 0.1, -32768},
        {2, {}, QString(), {}, {}, {}, {}, {}, {}, {}, {}},
        {3, -1, QStringLiteral(""), 0, QStringLiteral("2024-12-31 23:59:59"), {}, QString(300, QLatin1Char('a')),
         QStringLiteral("1969-12-31"), QStringLiteral("2024-03-05 14:30:00.120"), -2.5e-7, 32767},
        {4, 7, QStringLiteral("with blob"), -3.25, QStringLiteral("2024-03-05 14:30:00.123"), QByteArray("\x00\x01\x02", 3),
         QString(300, QChar(0x7ea2)), QStringLiteral("0001-01-01"), QStringLiteral("1899-12-31 00:00:00"), 1e300, 0},
        {5, qlonglong(-2147483649LL), QStringLiteral("Ünïcode ok"), 214748.3647, QStringLiteral("1969-07-20 20:17:40"),
         {}, QString(255, QChar(0xe9)), QStringLiteral("9999-12-31"), QStringLiteral("2024-03-05T14:30:00")},
        {6, qlonglong(2147483647), QStringLiteral("small"), 99999999.9999, QStringLiteral("1900-01-01 00:00:00"), {},
         QString(256, QChar(0x4e00)), {}, QStringLiteral("2024-03-05 14:30:00+08:00")},
        {7, qlonglong(-2147483648LL), QStringLiteral("x"), -0.0001, {}, {}, QString(256, QLatin1Char('b')), {},
         QStringLiteral("9999-15-31 31:63:63.999")},
        {8, 0, QStringLiteral("2024-03-05"), 1, {}, {}, QStringLiteral("2024-16-05 14:30:00"), {},
         QStringLiteral("2024-03-05 14:64:00")},
        {9, 1, QStringLiteral("2024-03-05 14:30"), 2, {}, {}, QStringLiteral("２０２４-03-05"), {},
         QStringLiteral("0000-00-00 00:00:00.000")},
        // Beyond the basic plane, and characters SQLite's own conversion replaces.
        {10, 2, QStringLiteral("😀 ok"), 3, {}, {}, QStringLiteral("a\uFFFFb\uFFFEc"), {}, QStringLiteral("é\U0001F600")},
    };
    for (const auto &r : rows)
        Sql::exec(db(), QStringLiteral("insert into t_kinds values(:id,:big,:txt,:num,:made,:raw,:note,:day,:stamp,"
                                       ":ratio,:small)"),
                  {{"id", r.id}, {"big", r.big}, {"txt", r.txt}, {"num", r.num}, {"made", r.made}, {"raw", r.raw},
                   {"note", r.note}, {"day", r.day}, {"stamp", r.stamp}, {"ratio", r.ratio},
                   {"small", r.small}});
    // twice and shout are expressions, so the set has to deal with columns that have no
    // declaration in the table.
    const QString select = QStringLiteral("select id,big,txt,num,made,raw,note,day,stamp,big*2 twice,txt||'!' shout,"
                                          "ratio,small from t_kinds order by id");
    const int rowCount = int(std::size(rows));
    // Must match the number of columns in the select above, since both the bare read and check()
    // run up to it.
    const int fieldCount = 13;
    // What the set must hold: each value as the query gives it, numbers of a number column as doubles.
    QList<QVariantList> expected;
    QSqlQuery bare = Sql::exec(db(), select);
    while (bare.next()) {
        QVariantList values;
        for (int i = 0; i < fieldCount; ++i)
            values.append(Sql::value(bare, i));
        expected.append(values);
    }
    // Ends the bare statement before the set reads and changes the same table.
    bare.finish();
    // Fatal on purpose: check() indexes expected by row and would run past its end.
    ASSERT_EQ(expected.size(), rowCount);

    SqlDataSet set;
    set.setConnectionName(database().connectionName());
    set.setSql(select);
    // An update of txt is enough here, as no other column is edited and no row is added or
    // removed.
    set.setUpdateSql({QStringLiteral("update t_kinds set txt=:txt where id=:OLD_id")}, {}, {});
    set.open();
    // Run after each stage over all rows, so an edit that disturbs a neighbouring value is seen
    // too. The fatal assertion inside leaves the lambda, not the test.
    const auto check = [&](const char *when) {
        ASSERT_EQ(set.recordCount(), rowCount) << when;
        for (int row = 0; row < rowCount; ++row) {
            for (int field = 0; field < fieldCount; ++field) {
                SCOPED_TRACE(std::string(when) + " row " + std::to_string(row) + " " + set.fieldName(field).toStdString());
                const QVariant want = expected[row][field];
                const QVariant got = set.valueAt(row, field);
                // Nullness is compared first and apart from the value, because a null turned into
                // 0 or empty text would look the same after a conversion.
                EXPECT_EQ(got.isNull(), want.isNull());
                if (want.isNull())
                    continue;
                if (set.isNumericField(field))
                    EXPECT_EQ(got.toDouble(), want.toDouble()); // to the last bit
                else
                    EXPECT_EQ(got, want);
            }
        }
    };
    check("as read");
    EXPECT_EQ(set.valueAt(0, set.fieldIndex("num")).typeId(), QMetaType::Double);
    EXPECT_EQ(set.valueAt(0, set.fieldIndex("big")).toLongLong(), 9007199254740993LL);
    EXPECT_TRUE(set.valueAt(1, set.fieldIndex("txt")).isNull());
    EXPECT_FALSE(set.valueAt(2, set.fieldIndex("txt")).isNull());

    // An edited row reads its new value and gives the old one to the update; a cancel restores it.
    set.setRecNo(3);
    // Record numbers count from 1 and rows from 0, so record 3 is the row read as 2 below.
    set.setValue("txt", "changed");
    set.post();
    EXPECT_EQ(set.valueAt(2, set.fieldIndex("txt")).toString(), "changed");
    set.cancelUpdates();
    check("after a cancelled edit");
    set.setRecNo(1);
    set.setValue("txt", "saved");
    set.post();
    // There is no DbTransaction here and no commitUpdates(), yet the end of the test expects the
    // saved text to have become the row's original.
    set.applyUpdates();
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select txt from t_kinds where id=1")).toString(), "saved");
    // Field 2 is txt. The shout column of this row keeps its old text, since the database computed
    // it and the query is not run again.
    expected[0][2] = QStringLiteral("saved");
    check("after a saved edit");
    // What was saved is what a later cancel goes back to.
    set.setRecNo(1);
    set.setValue("txt", "again");
    set.post();
    set.cancelUpdates();
    check("after a cancel that follows a save");
}

// The filter hides A, whose qty is 1; counting, walking and locating must all behave as if it were
// not in the set.
TEST_P(DataSetTest, FilterActsOnIterationCountAndLocate)
{
    SqlDataSet set;
    openItems(set);
    set.setFilter([](const SqlDataSet::Row &row) { return row.value("qty").toDouble() >= 2; });
    EXPECT_EQ(set.recordCount(), 2);
    QStringList seen;
    for (set.first(); !set.eof(); set.next())
        seen << set.value("code").toString();
    EXPECT_EQ(seen, (QStringList{"B", "C"}));
    EXPECT_FALSE(set.locate("code", "A"));
    EXPECT_EQ(set.value("code").toString(), "C"); // a failed locate leaves the cursor alone
    // Both options are needed for this match: "BAN" is the start of "banana" and differs from it
    // in case.
    EXPECT_TRUE(set.locate("name", "BAN", SqlDataSet::CaseInsensitive | SqlDataSet::PartialKey));
    EXPECT_EQ(set.value("code").toString(), "B");
    EXPECT_FALSE(set.locate("name", "BAN", SqlDataSet::PartialKey)); // case counts by default

    set.clearFilter();
    EXPECT_EQ(set.recordCount(), 3);
    EXPECT_EQ(set.value("code").toString(), "B"); // the current row stays current
    EXPECT_TRUE(set.locate("code", "A"));
}

// Reading a value must work without a row to read from, both in a closed set and in an open one
// whose query gave no rows.
TEST_P(DataSetTest, EmptyAndClosedSetsReadAsNull)
{
    SqlDataSet set;
    // With no fields known yet any name reads as null; once the set is open, an unknown name
    // throws, as checked below.
    EXPECT_TRUE(set.value("code").isNull()); // closed, not even opened once
    openItems(set, QStringLiteral("select code,name,qty from t_item where 1=0"));
    EXPECT_TRUE(set.isOpen());
    EXPECT_TRUE(set.isEmpty());
    EXPECT_EQ(set.recordCount(), 0);
    // Both ends are reported at once, so a loop in either direction over an empty set does not run
    // its body.
    EXPECT_TRUE(set.bof());
    EXPECT_TRUE(set.eof());
    EXPECT_TRUE(set.value("qty").isNull());
    EXPECT_EQ(set.fieldCount(), 3);
    EXPECT_EQ(set.fieldName(1).toLower(), "name");
    EXPECT_THROW(set.value("nosuchfield"), AppError);
    set.next();
    EXPECT_TRUE(set.value("code").isNull());
    set.close();
    EXPECT_TRUE(set.value("code").isNull());
}

TEST_P(DataSetTest, EditingAnEmptySetStartsANewRow)
{
    SqlDataSet set;
    openItems(set, QStringLiteral("select code,name,qty from t_item where 1=0"));
    // There is no row to edit, so the first value set has to start one, which the state shows as
    // Insert and not Edit.
    set.setValue("code", "N");
    EXPECT_EQ(set.state(), SqlDataSet::State::Insert);
    set.setValue("name", "nut");
    set.post();
    applyAndCommit(set);
    // The query hid the seeded rows but they are still stored, hence contains(). qty was not set,
    // is null in the table and reads as 0.
    EXPECT_TRUE(storedRows().contains("N:nut:0"));
}

TEST_P(DataSetTest, FailedOpenLeavesTheSetClosed)
{
    // A statement the database refuses at once, and one that fails on a later row (SQLite reads
    // the rows one by one; a list missing its last rows must not pass for the whole list).
    Sql::exec(db(), QStringLiteral("create table t_over(id integer primary key, v bigint)"));
    // The smallest value gets id 3 to come last in the order. Its magnitude, 9223372036854775808,
    // is one more than a bigint can hold, so abs() fails after two good rows.
    for (const qlonglong v : {1LL, 2LL, std::numeric_limits<qlonglong>::min()})
        Sql::exec(db(), QStringLiteral("insert into t_over(id, v) values(:id, :v)"), {{"id", v < 0 ? 3 : v}, {"v", v}});
    for (const char *sql : {"select nothing from no_such_table", "select id, abs(v) magnitude from t_over order by id"}) {
        SCOPED_TRACE(sql);
        SqlDataSet set;
        // Opened with a good statement first, so the failed open must also drop the rows and
        // fields of the earlier one.
        openItems(set);
        set.setSql(QString::fromLatin1(sql));
        EXPECT_THROW(set.open(), AppError);
        EXPECT_FALSE(set.isOpen());
        EXPECT_EQ(set.recordCount(), 0);
        EXPECT_TRUE(set.value("code").isNull());
    }
}

TEST_P(DataSetTest, ParametersTypesAndDisplayFormats)
{
    SqlDataSet set;
    // Given before the set has a statement, so the value has to be kept until the open that binds
    // it.
    set.setParam(":CODE", "B"); // the placeholder is spelt in lower case
    openItems(set, QStringLiteral("select code,qty,made from t_item where code=:code"));
    ASSERT_EQ(set.recordCount(), 1);
    const int qty = set.fieldIndex("QTY");
    EXPECT_TRUE(set.isNumericField(qty));
    EXPECT_FALSE(set.isNumericField(set.fieldIndex("code")));
    EXPECT_EQ(set.value("qty").typeId(), QMetaType::Double);
    EXPECT_EQ(set.value("made").toString(), "2024-03-05 14:30:00");

    const struct
    {
        const char *field;
        const char *format;
        const char *text;
    } formats[] = {{"qty", "", "2"}, {"qty", "0.00", "2.00"}, {"qty", "#,##0.0#", "2.0"},
                   {"made", "yyyy-MM-dd", "2024-03-05"}, {"made", "", "2024-03-05 14:30:00"}};
    for (const auto &f : formats) {
        SCOPED_TRACE(std::string(f.field) + " " + f.format);
        // The format belongs to the field and replaces the one before it: the last case sets an
        // empty one on made and must get the full text back after the date picture.
        set.setDisplayFormat(f.field, f.format);
        EXPECT_EQ(set.displayText(0, set.fieldIndex(f.field)), QString::fromUtf8(f.text));
    }
    // 0.125 is exact in binary, so this is a true tie: it goes up to .13, where rounding to even
    // would give .12.
    EXPECT_EQ(SqlDataSet::formatValue(1234567.125, "#,##0.00"), "1,234,567.13");
    EXPECT_EQ(SqlDataSet::formatValue(-0.001, "0.00"), "0.00");
    EXPECT_EQ(SqlDataSet::formatValue(5, "¥0.00"), "¥5.00");
    // Refused when it is set, without waiting for the post or the database.
    EXPECT_THROW(set.setValue("qty", "abc"), AppError);
}

TEST_P(DataSetTest, FieldsAreFoundWhateverTheCaseTheFirstOfEqualNamesWinning)
{
    SqlDataSet set;
    // The second column's alias differs from the third's name only in case (PostgreSQL folds it).
    openItems(set, QStringLiteral("select qty,name as Code,code from t_item where code='B'"));
    ASSERT_EQ(set.recordCount(), 1);
    for (const char *spelling : {"code", "Code", "CODE", "cOdE"}) {
        SCOPED_TRACE(spelling);
        // Columns 1 and 2 are both called code once case is ignored. Index 1 must win whatever the
        // spelling, even for "code", which is column 2's exact name; the value is then the name
        // "banana" and not the code B.
        EXPECT_EQ(set.fieldIndex(QString::fromLatin1(spelling)), 1);
        EXPECT_EQ(set.value(QString::fromLatin1(spelling)).toString(), "banana");
    }
    EXPECT_EQ(set.fieldIndex("QTY"), 0);
    // Case is ignored but spaces are not, and a name that is not found gives -1.
    EXPECT_EQ(set.fieldIndex("qty "), -1);
    EXPECT_EQ(set.fieldIndex("made"), -1);
    // Another statement, other fields: the names found are the new ones.
    openItems(set, QStringLiteral("select code,made from t_item where code='B'"));
    // code moved from index 1 to 0 with the new statement, so an index remembered from the first
    // open would be wrong here.
    EXPECT_EQ(set.fieldIndex("Code"), 0);
    EXPECT_EQ(set.fieldIndex("qty"), -1);
    EXPECT_EQ(set.value("MADE").toString(), "2024-03-05 14:30:00");
}

TEST_P(DataSetTest, CalculatedAndLookupFields)
{
    // Declared before the set that looks into it, so it is destroyed after it; the lookup is given
    // a pointer to this object.
    SqlDataSet names;
    names.setConnectionName(database().connectionName());
    names.setSql(QStringLiteral("select code,name from t_item"));
    names.open();

    SqlDataSet set;
    // The computed fields are added before the open and must still be there after it: two fields
    // from the query and three added ones make the five counted below.
    set.addCalculatedField("double_qty", QMetaType(QMetaType::Double),
                           [](const SqlDataSet::Row &row) { return row.value("qty").toDouble() * 2; });
    set.addLookupField("item_name", "code", &names, "code", "name");
    set.addLookupField("colour", "code", QHash<QString, QVariant>{{"A", "red"}, {"B", "yellow"}});
    openItems(set, QStringLiteral("select code,qty from t_item order by code"));
    EXPECT_EQ(set.fieldCount(), 5);

    goTo(set, "B");
    EXPECT_DOUBLE_EQ(set.value("double_qty").toDouble(), 4.0);
    EXPECT_EQ(set.value("item_name").toString(), "banana");
    EXPECT_EQ(set.value("colour").toString(), "yellow");
    set.setValue("qty", 10); // computed from the pending edit
    EXPECT_DOUBLE_EQ(set.value("double_qty").toDouble(), 20.0);
    // A computed field has no stored value of its own and so takes none.
    EXPECT_THROW(set.setValue("double_qty", 1), AppError);
    set.post();
    goTo(set, "C");
    // The fixed table has entries for A and B; a key without one reads as null and is no error.
    EXPECT_TRUE(set.value("colour").isNull());

    // The lookup follows its source's edits.
    ASSERT_TRUE(names.locate("code", "C"));
    names.setValue("name", "cranberry");
    names.post();
    // The set itself has not moved or been reopened since it went to C, so a copy of the name
    // taken earlier would still say "cherry".
    EXPECT_EQ(set.value("item_name").toString(), "cranberry");
    EXPECT_TRUE(set.locate("item_name", "cranberry"));
}

// bof and eof tell more than the position: opening a set reports bof and last() reports eof, each
// with a current row still to be read.
TEST_P(DataSetTest, CursorMovesAndEnds)
{
    SqlDataSet set;
    openItems(set);
    EXPECT_EQ(set.recNo(), 1);
    EXPECT_TRUE(set.bof());
    EXPECT_FALSE(set.eof());
    set.last();
    EXPECT_TRUE(set.eof());
    EXPECT_EQ(set.value("code").toString(), "C");
    QStringList backwards;
    // Arriving on A with prior() must not report bof yet; the next prior(), which has nowhere to
    // go, does. Otherwise the loop would end before reading A.
    for (set.last(); !set.bof(); set.prior())
        backwards << set.value("code").toString();
    EXPECT_EQ(backwards, (QStringList{"C", "B", "A"}));
    set.setRecNo(2);
    EXPECT_EQ(set.value("code").toString(), "B");
    EXPECT_FALSE(set.bof() || set.eof());
}

TEST_P(DataSetTest, NewRowsTakeTheirPlaceAndUntouchedOnesAreDropped)
{
    SqlDataSet set;
    openItems(set);
    int newRecords = 0;
    // Sets a default from inside the signal, while the new row is being started. The row must take
    // the value and still count as untouched.
    QObject::connect(&set, &SqlDataSet::newRecord, [&] {
        ++newRecords;
        set.setValue("qty", 0); // a default, not a change by the user
    });
    set.setRecNo(2);
    // From record 2 the new row takes that place, row 1, and pushes B down to row 2.
    set.insert();
    EXPECT_EQ(newRecords, 1);
    EXPECT_EQ(set.recordCount(), 4);
    EXPECT_EQ(set.currentRow(), 1);
    set.setValue("code", "AB");
    set.post();
    EXPECT_EQ(set.valueAt(1, "code").toString(), "AB");
    EXPECT_EQ(set.valueAt(2, "code").toString(), "B");

    set.append();
    EXPECT_EQ(set.recordCount(), 5);
    set.first(); // leaving a row nobody typed into drops it
    EXPECT_EQ(set.recordCount(), 4);
    EXPECT_EQ(set.updateStatus(1), SqlDataSet::UpdateStatus::Inserted);
    applyAndCommit(set);
    // AB was given no name, so it reads as empty; its qty of 0 is the default from the handler,
    // which is written once the row is kept.
    EXPECT_EQ(storedRows(), (QStringList{"A:apple:1", "AB::0", "B:banana:2", "C:cherry:3"}));
}

// The detail's :code parameter follows the code of the master's current row, so a move in the
// master is what runs the detail's query again.
TEST_P(DataSetTest, MasterLinkReopensTheDetailOnTheMastersRow)
{
    Sql::exec(db(), QStringLiteral("create table t_part(code varchar(10), part varchar(10))"));
    const QList<std::pair<QString, QString>> parts{{"A", "a1"}, {"A", "a2"}, {"C", "c1"}};
    for (const auto &[code, part] : parts)
        Sql::exec(db(), QStringLiteral("insert into t_part values(:c,:p)"), {{"c", code}, {"p", part}});

    // Declared before the detail, which holds a link to it, and so destroyed after it.
    SqlDataSet master;
    openItems(master);
    SqlDataSet detail;
    detail.setConnectionName(database().connectionName());
    detail.setSql(QStringLiteral("select part from t_part where code=:code order by part"));
    detail.setMasterLink(&master, "code", "code");
    // No open() was called on the detail: linking it to an open master was enough to fill it with
    // A's two parts.
    EXPECT_EQ(detail.recordCount(), 2);

    const struct
    {
        const char *code;
        int parts;
    } steps[] = {{"B", 0}, {"C", 1}, {"A", 2}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.code);
        goTo(master, step.code);
        // For B, which has no parts, the detail must be open and empty, not closed.
        EXPECT_TRUE(detail.isOpen());
        EXPECT_EQ(detail.recordCount(), step.parts);
    }

    // A loop over the master with controls disabled reopens the detail once, at the end.
    QSignalSpy detailResets(&detail, &SqlDataSet::reset);
    master.disableControls();
    for (master.first(); !master.eof(); master.next()) {
    }
    EXPECT_EQ(detailResets.count(), 0);
    master.enableControls();
    EXPECT_EQ(detail.recordCount(), 1); // on C, the last row
    master.close();
    EXPECT_FALSE(detail.isOpen());
}

// Between disableControls() and enableControls() the views hear nothing; then, at once, what the
// batch did: a reset when rows came or went, one change of the row (or rows) whose values changed
// when only values did (the views not rebuilt, no field named), nothing when nothing changed.
TEST_P(DataSetTest, DisabledControlsTellABatchAtOnceAndOnlyWhatItChanged)
{
    const struct
    {
        const char *what;
        std::function<void(SqlDataSet &)> batch;
        int resets;
        // Row -1 stands for several rows at once, and the empty field name means that no single
        // field is named.
        QList<std::pair<int, QString>> values; // (row, field) told
        int moves;
        QStringList qty; // of each row afterwards
    } cases[] = {
        {"a value of each row, posted",
         [](SqlDataSet &set) {
             // The loop starts on A and ends on C, so one move is told for the batch although the
             // cursor passed each row.
             int seq = 0;
             for (set.first(); !set.eof(); set.next()) {
                 set.setValue("qty", ++seq * 10);
                 set.post();
             }
         },
         0, {{-1, QString()}}, 1, {"10", "20", "30"}},
        {"one field of the current row twice, not posted yet",
         [](SqlDataSet &set) {
             // Setting the field twice gives one signal for row 0, and the edit is shown to the
             // views even while unposted.
             set.setValue("qty", 7);
             set.setValue("qty", 8);
         },
         0, {{0, QString()}}, 0, {"8", "2", "3"}},
        {"a row added",
         [](SqlDataSet &set) {
             // The cursor ends on the row it started from, yet one move is expected: it comes with
             // the reset.
             set.append();
             set.setValue("code", "D");
             set.setValue("qty", 4);
             set.post();
             set.first();
         },
         1, {}, 1, {"1", "2", "3", "4"}},
        {"a row removed, a value changed first",
         [](SqlDataSet &set) {
             // The changed value is not told apart from the reset, after which the views read
             // everything again.
             set.setValue("qty", 9);
             set.post();
             set.last();
             set.remove();
         },
         1, {}, 1, {"9", "2"}},
        {"the rows filtered",
         [](SqlDataSet &set) { set.setFilter([](const SqlDataSet::Row &row) { return row.value("qty").toInt() > 1; }); },
         1, {}, 1, {"2", "3"}},
        {"a value of each row set where it stands, the cursor unmoved",
         [](SqlDataSet &set) {
             // Unlike the first case this writes to rows without going to them, so there is no
             // move to tell.
             for (int row = 0; row < set.recordCount(); ++row)
                 set.setValueAt(row, set.fieldIndex("qty"), (row + 1) * 10);
         },
         0, {{-1, QString()}}, 0, {"10", "20", "30"}},
        {"nothing changed, the cursor moved and back",
         [](SqlDataSet &set) {
             set.last();
             set.first();
         },
         0, {}, 0, {"1", "2", "3"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        seed();
        SqlDataSet set;
        openItems(set);
        // Attached before the batch so that its own signals can be counted; the open above happens
        // before the spies exist and does not count.
        DataSetModel model(&set);
        QSignalSpy resets(&set, &SqlDataSet::reset);
        QSignalSpy values(&set, &SqlDataSet::valueChanged);
        QSignalSpy moves(&set, &SqlDataSet::currentChanged);
        QSignalSpy modelResets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy cells(&model, &QAbstractItemModel::dataChanged);
        set.disableControls();
        c.batch(set);
        EXPECT_EQ(resets.count() + values.count() + moves.count(), 0);
        set.enableControls();
        EXPECT_EQ(resets.count(), c.resets);
        EXPECT_EQ(modelResets.count(), c.resets);
        QList<std::pair<int, QString>> told;
        for (const QList<QVariant> &signal : std::as_const(values))
            told.append({signal.at(0).toInt(), signal.at(1).toString()});
        EXPECT_EQ(told, c.values);
        // The model turns one change of the set into one of its own, also when the change covers
        // several rows.
        EXPECT_EQ(cells.count(), c.values.size());
        EXPECT_EQ(moves.count(), c.moves);
        QStringList qty;
        // Read through the model, as a view would, to see that it serves the new values. The text
        // is cut at the decimal point, so 10 and 10.0000 compare alike.
        for (int row = 0; row < model.rowCount(); ++row)
            qty << model.data(model.index(row, model.columnOfField("qty")), Qt::EditRole).toString().section('.', 0, 0);
        EXPECT_EQ(qty, c.qty);
    }
    // Written as the batch left it.
    SqlDataSet set;
    openItems(set);
    set.disableControls();
    // There is no post() in the loop: leaving a row with next() has to keep its edit, the last row
    // included.
    for (set.first(); !set.eof(); set.next())
        set.setValue("qty", set.value("qty").toInt() * 10);
    set.enableControls();
    applyAndCommit(set);
    EXPECT_EQ(storedRows(), (QStringList{"A:apple:10", "B:banana:20", "C:cherry:30"}));
}

// A value set at a row where it stands is cached and written as an edit of that row would be:
// the cursor and the pending edit of another row stay, a row given the value it holds is not
// changed, the row being edited takes it into its edit, and only data fields of shown rows take one.
TEST_P(DataSetTest, AValueSetAtARowIsCachedAsItsEditLeavingTheCursorAndAnotherRowsEdit)
{
    SqlDataSet set;
    openItems(set);
    const int qty = set.fieldIndex("qty");
    const int name = set.fieldIndex("name");
    goTo(set, "C");
    set.setValue("name", "cranberry"); // pending, not posted
    // Created after the pending edit of C, so the signal of that edit is not among those counted.
    QSignalSpy values(&set, &SqlDataSet::valueChanged);
    QSignalSpy moves(&set, &SqlDataSet::currentChanged);

    set.setValueAt(0, qty, 11);
    set.setValueAt(1, name, "banana"); // as it is: nothing to write
    set.setValueAt(2, qty, 33); // the row being edited
    EXPECT_EQ(set.currentRow(), 2);
    EXPECT_EQ(set.state(), SqlDataSet::State::Edit);
    EXPECT_EQ(set.value("name").toString(), QStringLiteral("cranberry"));
    EXPECT_EQ(moves.count(), 0);
    // Rows 0 and 2 are told and row 1 is not, since it was given the name it already had. Fatal
    // because the signals are read by position next.
    ASSERT_EQ(values.count(), 2);
    EXPECT_EQ(values.at(0).at(0).toInt(), 0);
    EXPECT_EQ(values.at(0).at(1).toString(), QStringLiteral("qty"));
    EXPECT_EQ(set.updateStatus(0), SqlDataSet::UpdateStatus::Modified);
    EXPECT_EQ(set.updateStatus(1), SqlDataSet::UpdateStatus::Unmodified);
    EXPECT_EQ(set.valueAt(0, qty).toDouble(), 11);

    // The set shows rows 0 to 2, so 3 is just past the end and is refused; it does not start a new
    // row.
    EXPECT_THROW(set.setValueAt(3, qty, 1), AppError);
    set.addCalculatedField(QStringLiteral("twice"), QMetaType(QMetaType::Double),
                           [](const SqlDataSet::Row &row) { return row.value("qty").toDouble() * 2; });
    EXPECT_THROW(set.setValueAt(0, set.fieldIndex("twice"), 1), AppError);

    // C's edit has not been posted up to here, yet its name and its qty must both be written.
    applyAndCommit(set);
    EXPECT_EQ(storedRows(), (QStringList{"A:apple:11", "B:banana:2", "C:cranberry:33"}));
}

// A TEST_P suite runs nothing until it is instantiated, so the tests above depend on this line.
ZU_INSTANTIATE_BACKENDS(DataSetTest);
