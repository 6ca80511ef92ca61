/*
 * Checks how statements are bound, kept prepared and reused on a connection. A statement is found
 * again by its SQL text, so tests vary a literal in the text to get new statements and repeat the
 * text to get the kept one. Where the number of prepared statements matters, PostgreSQL is asked
 * for its own count before and after. The later tests write many rows with one statement, give
 * values by position, and build an EXECUTE text from named values. All of them work on the table
 * t_value, created in SetUp.
 */
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/Database.h"
#include "db/DbTransaction.h"
#include "db/PreparedStatements.h"
#include "db/SqlStatement.h"

#include <QDateTime>

class PreparedStatementsTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Without this check a failed or skipped base SetUp would go on to use a connection that
        // may not be there.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The time column is plain text of 19 characters, exactly the length of 2024-03-05
        // 14:30:01.
        Sql::exec(db(), QStringLiteral("create table t_value(id integer primary key, txt varchar(40), "
                                       "num numeric(18,4), big bigint, at varchar(19))"));
    }
    // Statements the server holds prepared for this connection.
    int preparedOnServer(const QSqlDatabase &connection)
    {
        // This PostgreSQL view lists only the statements of the session that asks, so the count
        // belongs to the connection passed in. SQLite has no such view, which is why tests that
        // need the count skip it.
        return Sql::scalar(connection, QStringLiteral("select count(*) from pg_prepared_statements")).toInt();
    }
};

TEST_P(PreparedStatementsTest, ValuesReachTheDatabaseAsBound)
{
    // The 64-bit number is 2^53 + 1, which a double cannot hold: passed through one it would come
    // back as 9007199254740992. The placeholder-like text must not be taken for a place to bind.
    const struct
    {
        const char *what;
        QVariant value;
        QString column;
        QVariant expected; // as read back; null means SQL NULL
    } cases[] = {
        {"null text", QVariant(QString()), QStringLiteral("txt"), QVariant()},
        {"empty text", QVariant(QStringLiteral("")), QStringLiteral("txt"), QStringLiteral("")},
        {"quotes and backslash", QStringLiteral("O'Brien \\ 'x'"), QStringLiteral("txt"),
         QStringLiteral("O'Brien \\ 'x'")},
        {"chinese", QStringLiteral("纯棉衬衫"), QStringLiteral("txt"), QStringLiteral("纯棉衬衫")},
        {"placeholder-like text", QStringLiteral(":id $1 ?"), QStringLiteral("txt"), QStringLiteral(":id $1 ?")},
        {"fraction", 12.3456, QStringLiteral("num"), 12.3456},
        {"negative", -0.5, QStringLiteral("num"), -0.5},
        {"64-bit", QVariant(qlonglong(9007199254740993LL)), QStringLiteral("big"), QVariant(qlonglong(9007199254740993LL))},
        {"time", QDateTime(QDate(2024, 3, 5), QTime(14, 30, 1)), QStringLiteral("at"),
         QStringLiteral("2024-03-05 14:30:01")},
        {"null number", QVariant(QMetaType(QMetaType::Double)), QStringLiteral("num"), QVariant()},
    };
    int id = 0;
    for (const auto &c : cases) {
        ++id;
        // Only the column name is put into the text. Cases on the same column therefore run one
        // kept statement with new values, which is where a value left over from the row before
        // would show.
        Sql::exec(db(), QStringLiteral("insert into t_value(id,%1) values(:id,:v)").arg(c.column),
                  {{QStringLiteral("id"), id}, {QStringLiteral("v"), c.value}});
        const QVariant read = Sql::scalar(db(), QStringLiteral("select %1 from t_value where id=:id").arg(c.column),
                                          {{QStringLiteral("id"), id}});
        // Null is checked first because a null value and an empty text both turn into an empty
        // string, and the comparison below could not tell them apart.
        if (c.expected.isNull()) {
            EXPECT_TRUE(read.isNull()) << c.what << ": " << read.toString().toStdString();
        } else if (c.expected.typeId() == QMetaType::Double) {
            // A numeric(18,4) can come back with all its places, such as -0.5000, so fractions are
            // compared as numbers and not as text.
            EXPECT_DOUBLE_EQ(read.toDouble(), c.expected.toDouble()) << c.what;
        } else {
            EXPECT_EQ(read.toString(), c.expected.toString()) << c.what;
        }
    }
    // The same statement found by its key, the values of one row not leaking into another's.
    EXPECT_TRUE(Sql::exists(db(), QStringLiteral("select 1 from t_value where id=:id and txt is null"),
                            {{QStringLiteral("id"), 1}}));
    // Row 2 holds an empty text, written by the same statement right after the null of row 1; it
    // must be neither NULL nor the old value.
    EXPECT_FALSE(Sql::exists(db(), QStringLiteral("select 1 from t_value where id=:id and txt is null"),
                             {{QStringLiteral("id"), 2}}));
}

TEST_P(PreparedStatementsTest, OneNameInTwoPlacesOfDifferentTypes)
{
    // The one value 7 goes into an integer column and a text column, so each place needs a type of
    // its own even though they share a name.
    Sql::exec(db(), QStringLiteral("insert into t_value(id,txt) values(:v,:v)"), {{QStringLiteral("v"), 7}});
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select txt from t_value where id=7")).toString(), QStringLiteral("7"));
}

TEST_P(PreparedStatementsTest, AMissingValueIsNamed)
{
    try {
        Sql::exec(db(), QStringLiteral("insert into t_value(id,txt) values(:id,:txt)"), {{QStringLiteral("id"), 1}});
        FAIL() << "a missing value must throw";
    } catch (const AppError &error) {
        // The name is looked for with its colon, as it stands in the SQL, so that the message
        // points to the place in the statement.
        EXPECT_TRUE(error.message().contains(QStringLiteral(":txt"))) << error.message().toStdString();
    }
}

TEST_P(PreparedStatementsTest, EachStatementIsPreparedOncePerConnection)
{
    if (isSqlite())
        GTEST_SKIP() << "SQLite prepares in the client; there is no server to ask";
    // Statements may be prepared on this connection already, so only the difference is compared.
    const int before = preparedOnServer(db());
    const QString insert = QStringLiteral("insert into t_value(id,txt) values(:id,:txt)");
    for (int i = 1; i <= 5; ++i)
        Sql::exec(db(), insert, {{QStringLiteral("id"), i}, {QStringLiteral("txt"), QStringLiteral("x")}});
    // Reuse depends on the text and not on the object: this sixth run must find the statement of
    // the five before it.
    SqlStatement own(db(), insert); // another statement object of the same text
    own.exec({{QStringLiteral("id"), 6}, {QStringLiteral("txt"), QStringLiteral("y")}});
    // The insert, and the count's own statement once it has a value to bind.
    EXPECT_EQ(preparedOnServer(db()), before + 1);
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from t_value where txt=:t"),
                          {{QStringLiteral("t"), QStringLiteral("x")}})
                  .toInt(),
              5);
    // The count by :t is a new text with a value to bind, so it adds the second statement.
    EXPECT_EQ(preparedOnServer(db()), before + 2);

    // Another connection has its own.
    const QSqlDatabase other = database().openAnother(QStringLiteral("prepared_other"));
    const int otherBefore = preparedOnServer(other);
    Sql::exec(other, insert, {{QStringLiteral("id"), 7}, {QStringLiteral("txt"), QStringLiteral("z")}});
    // Prepared statements belong to one server session, so the same text has to be prepared once
    // more on the second connection.
    EXPECT_EQ(preparedOnServer(other), otherBefore + 1);
    Database::close(QStringLiteral("prepared_other"));
}

TEST_P(PreparedStatementsTest, AStatementPreparedInARolledBackTransactionStillRuns)
{
    const QString insert = QStringLiteral("insert into t_value(id,txt) values(:id,'r')");
    {
        DbTransaction transaction(db());
        Sql::exec(db(), insert, {{QStringLiteral("id"), 1}}); // prepared here
        // In PostgreSQL the error also blocks the transaction until it is rolled back. The
        // rollback takes the row away but not the prepared statement, so the client's record of it
        // still holds.
        EXPECT_THROW(Sql::exec(db(), insert, {{QStringLiteral("id"), 1}}), AppError); // duplicate key
    } // rolled back
    // Same text as before the rollback, so this runs the statement that was prepared inside it.
    Sql::exec(db(), insert, {{QStringLiteral("id"), 2}});
    // Row 1 went with the transaction; only row 2 is left.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from t_value")).toInt(), 1);
}

TEST_P(PreparedStatementsTest, AConnectionOpenedAgainUnderTheSameNameStartsAfresh)
{
    const QString name = QStringLiteral("prepared_again");
    const QString insert = QStringLiteral("insert into t_value(id,txt) values(:id,'a')");
    for (int round = 1; round <= 2; ++round) {
        // Round 2 is a new session under an old name. If the kept statements of round 1 were still
        // looked up by that name, the insert would call one that the new session does not have.
        const QSqlDatabase connection = database().openAnother(name);
        Sql::exec(connection, insert, {{QStringLiteral("id"), round}});
        Database::close(name);
    }
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from t_value where txt='a'")).toInt(), 2);
}

TEST_P(PreparedStatementsTest, TheSetStaysBounded)
{
    if (isSqlite())
        GTEST_SKIP() << "SQLite prepares in the client; there is no server to ask";
    const int before = preparedOnServer(db());
    // The number is part of the text, not a bound value, so every pass is a different statement
    // and the set is filled 50 past its capacity.
    for (int i = 0; i < PreparedStatements::capacity + 50; ++i)
        Sql::exec(db(), QStringLiteral("insert into t_value(id,txt) values(:id,'n%1')").arg(i),
                  {{QStringLiteral("id"), i + 1}});
    EXPECT_LE(preparedOnServer(db()), before + PreparedStatements::capacity + 1);
    // Giving up a statement must not lose the row it wrote.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from t_value")).toInt(), PreparedStatements::capacity + 50);
    // An evicted statement is prepared again when it comes back.
    Sql::exec(db(), QStringLiteral("insert into t_value(id,txt) values(:id,'n0')"), {{QStringLiteral("id"), 100000}});
    // One row from the first pass of the loop and one from the repeat. The ids of the loop must
    // stay below 100000 for the repeat to be accepted.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from t_value where txt='n0'")).toInt(), 2);
}

TEST_P(PreparedStatementsTest, StatementsKeptWholeAndOnTheServerAreOneBoundedSet)
{
    // Fetched once by reference and asked again below, so that its size is seen to change, or not,
    // as statements run.
    PreparedStatements &set = PreparedStatements::of(db());
    const QString text = QStringLiteral("insert into t_value(id,txt) values(:id,'k%1')");
    for (int i = 0; i < PreparedStatements::capacity + 50; ++i)
        Sql::run(db(), text.arg(i), {{QStringLiteral("id"), i + 1}});
    // Here the set counts its own entries, so this bound is checked on SQLite too.
    EXPECT_LE(set.size(), PreparedStatements::capacity);
    if (!isSqlite())
        EXPECT_LE(preparedOnServer(db()), PreparedStatements::capacity + 1);
    // A statement given up comes back when it is run again.
    Sql::run(db(), text.arg(0), {{QStringLiteral("id"), 100000}});
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from t_value where txt='k0'")).toInt(), 2);
    // The same text run once, by a statement of its own, is the entry kept whole: no second one.
    const int size = set.size();
    Sql::exec(db(), text.arg(0), {{QStringLiteral("id"), 100001}});
    // An unchanged size shows that exec found the entry left by run instead of adding one.
    EXPECT_EQ(set.size(), size);
    // The rows with ids 1, 100000 and 100001.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from t_value where txt='k0'")).toInt(), 3);
}

// Rows of one insert written many to a statement: every row arrives with its own values (a name
// used twice in the row, nulls, times and dates among them), whatever their count; another
// statement runs row by row; a refused row fails the call and, inside a transaction, writes
// nothing.
TEST_P(PreparedStatementsTest, RowsOfOneInsertAreWrittenManyToAStatement)
{
    // The name :id is used twice and :num stands inside an expression, so a row cannot be written
    // as a plain list of its values.
    const QString insert =
        QStringLiteral("insert into t_value(id,txt,num,big,at) values(:id,:txt,:num*2,:id+1,:at)");
    const QDateTime time(QDate(2024, 3, 5), QTime(14, 30, 1));
    // Gives a time, a date or a null in turn, so that one column gets values of different types
    // within a single statement.
    auto atOf = [&](int i) {
        switch (i % 3) {
        case 0:
            return QVariant(time.addSecs(i));
        case 1:
            return QVariant(time.date().addDays(i));
        default:
            return QVariant();
        }
    };
    // Builds rows with consecutive ids. Every fourth num is null while the times repeat every
    // three rows, so each mix of nulls and types turns up within 12 rows. The quote in the text
    // checks that values are still kept apart from the SQL when many rows are joined.
    auto rowsOf = [&](int first, int count) {
        QList<QVariantMap> rows;
        for (int i = 0; i < count; ++i)
            rows.append({{QStringLiteral("id"), first + i},
                         {QStringLiteral("txt"), QStringLiteral("r'%1").arg(first + i)},
                         {QStringLiteral("num"), i % 4 == 0 ? QVariant() : QVariant(first + i)},
                         {QStringLiteral("at"), atOf(i)}});
        return rows;
    };
    int first = 1;
    // The counts lie on both sides of the 64 rows one statement may take: none, one, exactly 64,
    // one over, and 130, which needs more than two full statements.
    for (const int count : {0, 1, 3, 10, 64, 65, 100, 130}) {
        SCOPED_TRACE(count);
        SqlStatement statement(db(), insert);
        EXPECT_EQ(statement.execRows(rowsOf(first, count)), count);
        // Reading from the first id of this round leaves out earlier rounds, and the order by id
        // makes row i of the result the row i that was built.
        QSqlQuery read = Sql::exec(db(), QStringLiteral("select id,txt,num,big,at from t_value where id>=:a order by id"),
                                   {{QStringLiteral("a"), first}});
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(read.next());
            EXPECT_EQ(read.value(0).toInt(), first + i);
            EXPECT_EQ(read.value(1).toString(), QStringLiteral("r'%1").arg(first + i));
            EXPECT_EQ(read.value(2).isNull(), i % 4 == 0);
            if (i % 4 != 0)
                EXPECT_DOUBLE_EQ(read.value(2).toDouble(), 2.0 * (first + i));
            EXPECT_EQ(read.value(3).toLongLong(), first + i + 1);
            // The expected text comes from the same conversion that binding uses, so dates and
            // times are compared in the form they are stored in.
            EXPECT_EQ(read.value(4).toString(), SqlStatement::toDatabase(atOf(i)).toString()) << i;
            // Needed beside the text comparison, because a null also reads as an empty string.
            EXPECT_EQ(read.value(4).isNull(), i % 3 == 2) << i;
        }
        // Nothing may follow the last row; for a count of 0 this is the only check on the result.
        EXPECT_FALSE(read.next());
        first += count;
    }
    // The statements stay prepared for the next rows of as many.
    const int kept = PreparedStatements::of(db()).size();
    // Ten rows were written in the loop as well, so this must find that statement and leave the
    // set as large as it was.
    SqlStatement(db(), insert).execRows(rowsOf(1000, 10));
    EXPECT_EQ(PreparedStatements::of(db()).size(), kept);

    SqlStatement skip(db(), QStringLiteral("insert into t_value(id,txt) values(:id,:txt) on conflict(id) do nothing"));
    // Ids 1000 to 1009 exist from the call above, so of 1000 to 1011 only the last two are
    // written. The result counts rows written, not rows given. The rows also carry num and at,
    // which this statement does not use.
    EXPECT_EQ(skip.execRows(rowsOf(1000, 12)), 2);

    const int before = Sql::scalar(db(), QStringLiteral("select count(*) from t_value")).toInt();
    {
        DbTransaction transaction(db());
        // Nine good rows, 5000 to 5008, come before the repeated 5003, so there is something that
        // must not remain.
        QList<QVariantMap> rows = rowsOf(5000, 9);
        rows.append(rowsOf(5003, 1)); // the same key again
        EXPECT_THROW(SqlStatement(db(), insert).execRows(rows), AppError);
    }
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from t_value")).toInt(), before);

    // A row without one of the values is refused by the value's name, and nothing is written.
    {
        DbTransaction transaction(db());
        QList<QVariantMap> rows = rowsOf(6000, 5);
        // The fourth row lacks the value while the three before it are complete; the gap must be
        // found wherever it lies.
        rows[3].remove(QStringLiteral("txt"));
        try {
            SqlStatement(db(), insert).execRows(rows);
            FAIL() << "a missing value must throw";
        } catch (const AppError &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral(":txt"))) << error.message().toStdString();
        }
    }
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from t_value")).toInt(), before);
}

// Up to 64 rows go in one statement of exactly that many rows, more in as few as that allows: the
// server holds one statement for each count written.
TEST_P(PreparedStatementsTest, RowsGoInOneStatementOfTheirCount)
{
    if (isSqlite())
        GTEST_SKIP() << "SQLite prepares in the client; there is no server to ask";
    SqlStatement insert(db(), QStringLiteral("insert into t_value(id,txt) values(:id,:txt)"));
    int next = 1;
    // The ids run on through next from call to call, so no write meets the key of an earlier one.
    auto write = [&](int count) {
        QList<QVariantMap> rows;
        for (int i = 0; i < count; ++i)
            rows.append({{QStringLiteral("id"), next++}, {QStringLiteral("txt"), QStringLiteral("c")}});
        return insert.execRows(rows);
    };
    const struct
    {
        int rows;
        // The order matters, as each case builds on the statements left by those before. 130 rows
        // go as 64 + 64 + 2, which adds a 64-row and a 2-row statement. 65 go as 64 + 1, so only
        // the 1-row one is new, and after that 64, 2 and 1 are all there.
        int newStatements;
    } cases[] = {{10, 1}, {10, 0}, {130, 2}, {65, 1}, {64, 0}, {2, 0}, {1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rows);
        const int before = preparedOnServer(db());
        EXPECT_EQ(write(c.rows), c.rows);
        EXPECT_EQ(preparedOnServer(db()) - before, c.newStatements);
    }
    // next started at 1, so it is one more than the number of rows written, 282 in all.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from t_value where txt='c'")).toInt(), next - 1);
}

// Values given by position: the statement's placeholders each once, in the order they first
// appear, a name used twice taking its one value in both places.
TEST_P(PreparedStatementsTest, ValuesByPositionFillEveryPlaceOfTheirName)
{
    SqlStatement insert(db(), QStringLiteral("insert into t_value(id,txt,big,num) values(:id,:txt,:id*10,:n)"));
    // The statement has four places but three names: :id keeps its first position and is not
    // listed again for :id*10.
    EXPECT_EQ(insert.placeholders(), (QStringList{QStringLiteral("id"), QStringLiteral("txt"), QStringLiteral("n")}));
    insert.execValues({7, QStringLiteral("seven"), QVariant()});
    // A null QString is written as NULL, not as an empty text, just as when values are given by
    // name.
    insert.execValues({8, QString(), 2.5});
    QSqlQuery read = Sql::exec(db(), QStringLiteral("select id,txt,big,num from t_value order by id"));
    ASSERT_TRUE(read.next());
    EXPECT_EQ(read.value(0).toInt(), 7);
    EXPECT_EQ(read.value(1).toString(), QStringLiteral("seven"));
    // The first value, 7, also filled the second place of :id, giving 7 * 10.
    EXPECT_EQ(read.value(2).toLongLong(), 70);
    EXPECT_TRUE(read.value(3).isNull());
    ASSERT_TRUE(read.next());
    EXPECT_EQ(read.value(0).toInt(), 8);
    EXPECT_TRUE(read.value(1).isNull());
    EXPECT_EQ(read.value(2).toLongLong(), 80);
    EXPECT_DOUBLE_EQ(read.value(3).toDouble(), 2.5);
    EXPECT_FALSE(read.next());
    // Too few values is the caller's mistake, refused before anything runs.
    EXPECT_THROW(insert.execValues({9, QStringLiteral("nine")}), AppError);
    // Still only rows 7 and 8: the call with two values for three names wrote nothing.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from t_value")).toInt(), 2);

    // Rows given so, written together.
    const QList<QVariantList> rows{{20, QStringLiteral("a"), 1.5}, {21, QVariant(), QVariant()},
                                   {22, QStringLiteral("c"), 3}};
    // The last column gets a fraction, a null and a whole number in one call, so its type cannot
    // be taken from a single row.
    EXPECT_EQ(insert.execRows(rows), 3);
    // 200 + 210 + 220: each row's own id reached both of its places.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select sum(big) from t_value where id>=20")).toLongLong(), 630);
    // Row 8 has a null text too, but its id keeps it out of the count.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from t_value where id>=20 and txt is null")).toInt(), 1);
}

// The EXECUTE of a kept statement made from values by name, for a text that runs it with others:
// each name's value in all its places, a missing one named.
TEST_P(PreparedStatementsTest, AnExecuteTextTakesItsValuesByName)
{
    if (isSqlite())
        GTEST_SKIP() << "SQLite prepares in the client; there is no server to ask";
    const QString insert = QStringLiteral("insert into t_value(id,txt,big) values(:id,:txt,:id*10)");
    PreparedStatements &set = PreparedStatements::of(db());
    // Values are matched by name, so the order they are written in here does not matter. Each one
    // passes through the given conversion before it becomes part of the text.
    const QString text = set.execute(insert, QVariantMap{{QStringLiteral("txt"), QStringLiteral("it's")},
                                                         {QStringLiteral("id"), 4}},
                                     &SqlStatement::toDatabase);
    // The text already holds its values and is run with none bound. The quote in it's must
    // therefore have been escaped when the text was made.
    Sql::exec(db(), text);
    // 4 * 10 joined to the text shows that :id was filled in both of its places.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select txt||big from t_value where id=4")).toString(),
              QStringLiteral("it's40"));
    try {
        // Throws while the text is being made, before there is anything to run.
        set.execute(insert, QVariantMap{{QStringLiteral("id"), 5}}, &SqlStatement::toDatabase);
        FAIL() << "a missing value must throw";
    } catch (const AppError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral(":txt"))) << error.message().toStdString();
    }
}

ZU_INSTANTIATE_BACKENDS(PreparedStatementsTest);
