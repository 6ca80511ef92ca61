/*
 * Runs the database layer against real databases: bound values, the double-brace markers that
 * stand for backend-specific SQL, exec statements routed to registered procedures, migration, and
 * the modes of opening. The fixture's tests share the table t_probe, created anew in SetUp on the
 * test's own connection. The last two tests work without the fixture and open connections by name,
 * closing each one they opened before the name is used again.
 */
#include "MessageBoxRecorder.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/Database.h"
#include "db/DbTransaction.h"
#include "db/ProcedureRegistry.h"
#include "db/SchemaMigrator.h"
#include "db/SqlStatement.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <latch>
#include <thread>

class DatabaseLayerTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be checked here before the connection is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        Sql::exec(db(), QStringLiteral("create table t_probe(id integer primary key, txt varchar(200), "
                                       "at {{TIMESTAMP}}, amount numeric(18,4))"));
    }
};

TEST_P(DatabaseLayerTest, QuotesAndSqlTextAreStoredVerbatim)
{
    // Each value holds something that would change the statement if it were pasted into the SQL
    // text: a quote, an end of statement, or placeholder marks such as :name, ? and $1.
    const QString values[] = {
        QStringLiteral("O'Brien"),
        QStringLiteral("'; drop table t_probe; --"),
        QStringLiteral("a''b \"c\" :name ? $1 %"),
        QStringLiteral("掌柜的店 '中文'"),
    };
    int id = 0;
    for (const QString &value : values) {
        Sql::exec(db(), QStringLiteral("insert into t_probe(id,txt) values(:id,:txt)"),
                  {{QStringLiteral("id"), ++id}, {QStringLiteral("txt"), value}});
        EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select txt from t_probe where id=:id"), {{QStringLiteral("id"), id}})
                      .toString(),
                  value);
        // Here the value is an operand of a comparison, so it must also match itself when bound in
        // a where clause.
        EXPECT_TRUE(Sql::exists(db(), QStringLiteral("select 1 from t_probe where txt=:txt"),
                                {{QStringLiteral("txt"), value}}));
    }
    // Had the second value been run as SQL, the table would be gone.
    EXPECT_TRUE(Sql::tableExists(db(), QStringLiteral("t_probe")));
}

TEST_P(DatabaseLayerTest, TimestampsAreBoundAndReadAsText)
{
    // Single-digit month, day, hour, minute and second show that the text is padded with zeros,
    // which is what makes text order the same as time order.
    const QDateTime at(QDate(2026, 3, 9), QTime(7, 5, 2));
    Sql::exec(db(), QStringLiteral("insert into t_probe(id,at) values(1,:at)"), {{QStringLiteral("at"), at}});
    Sql::exec(db(), QStringLiteral("insert into t_probe(id,at) values(2,:at)"),
              {{QStringLiteral("at"), QStringLiteral("2026-03-10 00:00:00")}});
    Sql::exec(db(), QStringLiteral("insert into t_probe(id,at) values(3,{{NOW}})"));

    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select at from t_probe where id=1")).toString(),
              QStringLiteral("2026-03-09 07:05:02"));
    // Comparisons and the date part agree on both backends.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from t_probe where at<:limit"),
                          {{QStringLiteral("limit"), QStringLiteral("2026-03-10 00:00:00")}})
                  .toInt(),
              1);
    // The column name is the marker's argument, so the date part is cut out by the database, not
    // by the client.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select {{DATE(at)}} from t_probe where id=1")).toString(),
              QStringLiteral("2026-03-09"));
    const QString now = Sql::scalar(db(), QStringLiteral("select at from t_probe where id=3")).toString();
    // The anchors rule out fractions of a second or a time zone after the seconds.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(now).hasMatch())
        << now.toStdString();
    // Both sides come from the database, so a client clock in another time zone does not matter.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select {{DATE(at)}} from t_probe where id=3")).toString(),
              Sql::scalar(db(), QStringLiteral("select {{TODAY}}")).toString());
}

TEST_P(DatabaseLayerTest, BadStatementAndMissingValueThrow)
{
    EXPECT_THROW(Sql::exec(db(), QStringLiteral("select * from no_such_table")), AppError);
    // The placeholder :txt gets no value; that must be an error and not a silent NULL.
    EXPECT_THROW(Sql::exec(db(), QStringLiteral("insert into t_probe(id,txt) values(:id,:txt)"),
                           {{QStringLiteral("id"), 1}}),
                 AppError);
}

TEST_P(DatabaseLayerTest, ExecRoutesToTheRegisteredProcedureInsideTheTransaction)
{
    // Declared before the registration so that it outlives the handler, which writes to it by
    // reference.
    QString received;
    ProcedureRegistration registration(QStringLiteral("zu_probe_proc"), [&](const QSqlDatabase &conn, const QString &arg) {
        received = arg;
        Sql::exec(conn, QStringLiteral("insert into t_probe(id,txt) values(9,:txt)"), {{QStringLiteral("txt"), arg}});
    });
    {
        DbTransaction transaction(db());
        // The doubled quote is SQL's way of writing one quote inside a literal, so the handler
        // receives PO'00000001.
        Sql::exec(db(), QStringLiteral("exec zu_probe_proc 'PO''00000001'"));
        EXPECT_EQ(received, QStringLiteral("PO'00000001"));
        // Not committed: the procedure's row goes with the transaction.
    }
    EXPECT_FALSE(Sql::exists(db(), QStringLiteral("select 1 from t_probe where id=9")));
    // Upper case and the dbo. prefix lead to the same handler. With no transaction open, its row
    // stays.
    Sql::exec(db(), QStringLiteral("EXEC dbo.zu_probe_proc 'X'"));
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select txt from t_probe where id=9")).toString(), QStringLiteral("X"));
    EXPECT_THROW(Sql::exec(db(), QStringLiteral("exec zu_no_such_proc 'X'")), AppError);
}

TEST_P(DatabaseLayerTest, MigrationIsRecordedAndRunsOnce)
{
    const QStringList steps = SchemaMigrator::steps();
    ASSERT_FALSE(steps.isEmpty());
    // The fixture's database is already migrated, with one row recorded for each step. Migrating
    // again must find them all and add none.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from zu_schema_version")).toInt(), steps.size());
    SchemaMigrator::migrate(db());
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from zu_schema_version")).toInt(), steps.size());
    EXPECT_TRUE(Sql::tableExists(db(), QStringLiteral("zu_tables")));
}

// Two programs starting at once on a fresh database both come up with the whole schema.
TEST_P(DatabaseLayerTest, TwoProgramsMigratingAFreshDatabaseAtOnceBothComeUp)
{
    // Whether the two threads really collide depends on timing, so the race is repeated, each
    // round on a database of its own.
    for (int round = 0; round < 3; ++round) {
        const TestDatabase fresh(GetParam(), false);
        // Holds each thread until both have arrived, so that they open the database as nearly
        // together as possible.
        std::latch start(2);
        // Each thread writes only its own element and the results are read after the joins, so no
        // lock is needed.
        QStringList failures[2];
        const auto program = [&](int n) {
            // A Qt connection may be used only in the thread that created it, hence a name for
            // each thread and the close inside the thread.
            const QString name = QStringLiteral("program_%1").arg(n);
            start.arrive_and_wait();
            // An exception leaving a thread's function would end the whole program, so the error
            // is kept as text and checked later.
            try {
                Database::open(fresh.config(), name, Database::Mode::CreateAndMigrate);
            } catch (const AppError &error) {
                failures[n].append(error.message());
            }
            Database::close(name);
        };
        std::thread first(program, 0);
        std::thread second(program, 1);
        first.join();
        second.join();
        EXPECT_TRUE(failures[0].isEmpty()) << failures[0].join('\n').toStdString();
        EXPECT_TRUE(failures[1].isEmpty()) << failures[1].join('\n').toStdString();
        {
            // The handle lives in an inner block because Qt expects no copy of a connection to be
            // left when it is removed.
            const QSqlDatabase db = fresh.openAnother(QStringLiteral("check"));
            EXPECT_EQ(Sql::scalar(db, QStringLiteral("select count(*) from zu_schema_version")).toInt(),
                      SchemaMigrator::steps().size());
        }
        Database::close(QStringLiteral("check"));
    }
}

ZU_INSTANTIATE_BACKENDS(DatabaseLayerTest);

TEST(Database, TestOfAMistypedSqliteFileCreatesNothing)
{
    QTemporaryDir dir;
    DbConfig config;
    config.dbname = dir.filePath(QStringLiteral("typo.db"));
    // SQLite by itself creates a missing file on opening, so this mode has to refuse before that
    // happens.
    EXPECT_THROW(Database::open(config, QStringLiteral("probe"), Database::Mode::ExistingOnly), AppError);
    EXPECT_FALSE(QFile::exists(config.dbname));

    // A file that exists but is not ours is refused too.
    {
        DbConfig other = config;
        other.dbname = dir.filePath(QStringLiteral("other.db"));
        // Bare leaves the database without the schema, which is what makes the next open fail.
        Database::open(other, QStringLiteral("probe"), Database::Mode::Bare);
        Database::close(QStringLiteral("probe"));
        EXPECT_THROW(Database::open(other, QStringLiteral("probe"), Database::Mode::ExistingOnly), AppError);
    }
    // The path refused at the start is now created with its schema, so the same mode accepts it
    // afterwards.
    Database::open(config, QStringLiteral("probe"), Database::Mode::CreateAndMigrate);
    Database::close(QStringLiteral("probe"));
    EXPECT_NO_THROW(Database::open(config, QStringLiteral("probe"), Database::Mode::ExistingOnly));
    Database::close(QStringLiteral("probe"));
}

TEST(Database, PasswordNeverInTheFailureText)
{
    DbConfig config;
    config.provider = DbConfig::Provider::Postgres;
    config.source = QStringLiteral("127.0.0.1:1");
    config.dbname = QStringLiteral("nothing");
    config.user = QStringLiteral("nobody");
    config.password = QStringLiteral("S3cretPassw0rd");
    // Caught by hand, not with EXPECT_THROW, because the text of the error is what matters.
    try {
        Database::open(config, QStringLiteral("probe"));
        FAIL() << "a closed port must not connect";
    } catch (const AppError &error) {
        EXPECT_FALSE(error.message().contains(config.password));
    }
    EXPECT_FALSE(config.describe().contains(config.password));
}
