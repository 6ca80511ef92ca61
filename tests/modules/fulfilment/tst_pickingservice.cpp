/*
 * Runs PickingService::save and audit against a real database and then reads the tables back, so
 * the checks rest on stored rows and not on what the service reports. Fixture trades are put in
 * first, a Document is filled as a user would fill it, the service writes it, and small queries
 * compare marks, sums, states and stock. Document supplies the two data sets, saved() turns a list
 * of rows into a stored document, and saveOnTerminal() does the same work in a second thread. The
 * concurrent cases need a strict order: start the thread, look at the locks, release them, wait
 * for the thread, then check.
 */
#include "PickingFixture.h"
#include "RowHolder.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentRefusal.h"
#include "modules/fulfilment/PickingDocument.h"
#include "modules/fulfilment/PickingMarks.h"
#include "modules/fulfilment/PickingService.h"

#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

using namespace PickingFixture;

namespace {

// A picking document as a window holds it: q_master and q_detail on one connection.
struct Document
{
    // With no id the sets open for picking_id empty, which is how a new document starts.
    // Connection and parameter are set before open(), so the query runs with both.
    Document(const QString &connection, const OrderSource &source, const QString &id = {})
    {
        PickingDocument::prepareMaster(master);
        PickingDocument::prepareDetail(detail, source);
        for (SqlDataSet *set : {&master, &detail}) {
            set->setConnectionName(connection);
            set->setParam(QStringLiteral("picking_id"), id);
            set->open();
        }
    }

    void header(const QString &post = QStringLiteral("SF"))
    {
        // Only a new document gets its state, order type and author here. On a loaded one the
        // existing row is edited and those three fields stay as stored, while the address fields
        // below are overwritten either way.
        if (master.isEmpty()) {
            master.append();
            master.setValue(QStringLiteral("picking_state"), 0);
            master.setValue(QStringLiteral("order_type"), 1);
            master.setValue(QStringLiteral("input_ren"), QStringLiteral("张三"));
        }
        master.setValue(QStringLiteral("post"), post);
        master.setValue(QStringLiteral("receiver_name"), QStringLiteral("王五"));
        master.setValue(QStringLiteral("receiver_mobile"), QStringLiteral("13800000000"));
        master.setValue(QStringLiteral("address"), QStringLiteral("上海市长宁路1号"));
        master.setValue(QStringLiteral("receiver_zip"), QStringLiteral("200000"));
        master.post();
    }

    void row(const QString &tid, const QString &oid, const QString &commodity, double num, double total)
    {
        detail.append();
        // Rows are numbered from the count after append, so the first three rows get 1, 2 and 3.
        // The test that saves again relies on these numbers.
        detail.setValue(QStringLiteral("seq"), detail.recordCount());
        detail.setValue(QStringLiteral("tid"), tid);
        detail.setValue(QStringLiteral("oid"), oid);
        detail.setValue(QStringLiteral("commodity_code"), commodity);
        detail.setValue(QStringLiteral("num"), num);
        // The price follows from the total: 118 for 2 pieces gives 59. A row with num 0 gets price
        // 0 instead of a division by zero.
        detail.setValue(QStringLiteral("price"), num ? total / num : 0);
        detail.setValue(QStringLiteral("total_fee"), total);
        // The same cost for each row lets the audit test work out the cost taken from stock: 3
        // pieces at 20 make 60.
        detail.setValue(QStringLiteral("cost_price"), 20);
        detail.setValue(QStringLiteral("nick"), QStringLiteral("好店"));
        detail.post();
    }

    SqlDataSet master;
    SqlDataSet detail;
};

} // namespace

// The picking document's save and audit on either backend: the mirror's marks, the document's
// state and numbers, and the stock that leaves the sales storage.
class PickingServiceTest : public DatabaseTest
{
protected:
    // A terminal saves on its own connection, in another thread already started: the document of
    // `id` (a new one when empty) as `fill` leaves it. `saved` and `error` tell how it went.
    std::unique_ptr<QThread> saveOnTerminal(const QString &id, std::function<void(Document &)> fill,
                                            std::atomic<bool> &saved, QString &error)
    {
        // The id and the fill function are copied because the thread can outlive this call. The
        // result variables are captured by reference, so the caller must keep them alive until the
        // thread has ended.
        std::unique_ptr<QThread> thread(QThread::create([this, id, fill, &saved, &error] {
            const QString connection = QStringLiteral("terminal");
            {
                // Qt allows a database connection to be used only in the thread that created it,
                // so it is opened here and not by the caller.
                QSqlDatabase own = database().openAnother(connection);
                {
                    // The inner scope ends the data sets and the service before the connection
                    // closes, and the outer one ends the connection object before removeDatabase,
                    // which needs that no object still uses the name.
                    Document doc(connection, OrderSource::taobao(), id);
                    fill(doc);
                    PickingService s(OrderSource::taobao(), own, QStringLiteral("终端"));
                    try {
                        s.save(doc.master, doc.detail);
                        saved = true;
                    } catch (const AppError &e) {
                        // A plain QString with no lock around it: callers read it only after
                        // wait() on the thread.
                        error = e.message();
                    }
                }
                own.close();
            }
            QSqlDatabase::removeDatabase(connection);
        }));
        thread->start();
        return thread;
    }
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be tested here before the database is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        addMasterData(db());
        addSku(db(), QStringLiteral("501"), QStringLiteral("5011"), QStringLiteral("10001001"));
        addSku(db(), QStringLiteral("502"), QStringLiteral("5021"), QStringLiteral("10001002"));
        // T1 has two lines and T2 one, so tests can mix trades in a document, leave a line out, or
        // pick the same commodity twice: O11 and O21 share item 501.
        addTrade(
            db(),
            {QStringLiteral("T1"), QStringLiteral("buyer1"), QStringLiteral("王五"), QStringLiteral("上海")},
            {{QStringLiteral("O11"), QStringLiteral("501"), QStringLiteral("5011"), 2, 59},
             {QStringLiteral("O12"), QStringLiteral("502"), QStringLiteral("5021"), 1, 69}});
        addTrade(
            db(),
            {QStringLiteral("T2"), QStringLiteral("buyer2"), QStringLiteral("赵六"), QStringLiteral("北京")},
            {{QStringLiteral("O21"), QStringLiteral("501"), QStringLiteral("5011"), 1, 59}});
    }

    // Each call builds a new service on the fixture's connection. The user name given here is the
    // one the audit test expects in audit_ren.
    PickingService service() { return PickingService(OrderSource::taobao(), db(), QStringLiteral("张三")); }

    // A saved document holding the given lines of T1.
    QString saved(const QList<QStringList> &rows)
    {
        Document doc(database().connectionName(), OrderSource::taobao());
        doc.header();
        // A row lists trade, order line, commodity code, number of pieces and row total, in that
        // order and as text. All five must be present, since they are read by position.
        for (const QStringList &r : rows)
            doc.row(r.at(0), r.at(1), r.at(2), r.at(3).toDouble(), r.at(4).toDouble());
        PickingService s = service();
        return s.save(doc.master, doc.detail);
    }
};

TEST_P(PickingServiceTest, SaveNumbersTheDocumentSumsTheAmountsAndMarksItsLines)
{
    const QString id =
        saved({{"T1", "O11", "10001001", "2", "118"}, {"T1", "O12", "10001002", "1", "60.5"}});

    EXPECT_EQ(id, QStringLiteral("FH00000001"));
    EXPECT_EQ(scalar(db(), QStringLiteral("select picking_state from zu_picking_master")).toInt(), 1);
    // 118 + 60.5 = 178.5. The second total differs from the 69 of the trade line, so the sum must
    // come from the document's own rows.
    EXPECT_DOUBLE_EQ(scalar(db(), QStringLiteral("select picking_money from zu_picking_master")).toDouble(),
                     178.5);
    EXPECT_EQ(scalar(db(), QStringLiteral("select input_ren from zu_picking_master")).toString(),
              QStringLiteral("张三"));
    EXPECT_EQ(mark(db(), QStringLiteral("O11")), PickingMarks::waitPicking);
    EXPECT_EQ(mark(db(), QStringLiteral("O12")), PickingMarks::waitPicking);
    // O21 belongs to T2 and was not picked. An empty and a null string compare equal in Qt, so
    // either one counts as unmarked here.
    EXPECT_EQ(mark(db(), QStringLiteral("O21")), QString());
}

TEST_P(PickingServiceTest, ALineAnotherDocumentHoldsIsRefusedByNameAndNothingOfTheSecondSaveRemains)
{
    saved({{"T1", "O11", "10001001", "2", "118"}});

    Document second(database().connectionName(), OrderSource::taobao());
    second.header();
    second.row(QStringLiteral("T2"), QStringLiteral("O21"), QStringLiteral("10001001"), 1, 59);
    second.row(QStringLiteral("T1"), QStringLiteral("O11"), QStringLiteral("10001001"), 2, 118);
    PickingService s = service();
    // A plain try block is used because the message is examined as well: it must name both the
    // line and its trade, so the user can find the row to remove.
    try {
        s.save(second.master, second.detail);
        FAIL() << "the second document took a line the first one holds";
    } catch (const AppError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("O11"))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("T1"))) << error.message().toStdString();
    }
    // Still one master row, so the header of the refused document was not kept either.
    EXPECT_EQ(scalar(db(), QStringLiteral("select count(*) from zu_picking_master")).toInt(), 1);
    EXPECT_EQ(documentsHolding(db(), QStringLiteral("O11")), 1);
    // The other line of the refused document was not left marked either.
    EXPECT_EQ(mark(db(), QStringLiteral("O21")), QString());
    // The window keeps its edits: the new document has no number and can be saved without O11.
    EXPECT_TRUE(second.master.value(QStringLiteral("picking_id")).toString().isEmpty());
}

TEST_P(PickingServiceTest, SavingAgainKeepsTheRowNumbersAndTheMarks)
{
    const QString id = saved({{"T1", "O11", "10001001", "2", "118"},
                              {"T1", "O12", "10001002", "1", "69"},
                              {"T2", "O21", "10001001", "1", "59"}});
    Document doc(database().connectionName(), OrderSource::taobao(), id);
    ASSERT_EQ(doc.detail.recordCount(), 3);
    // Rows count from zero, so this is the second one, O12 with seq 2.
    doc.detail.setCurrentRow(1);
    doc.detail.remove();
    PickingService s = service();
    s.save(doc.master, doc.detail);

    QSqlQuery rows = Sql::exec(db(), QStringLiteral("select seq from zu_picking_detail order by seq"));
    QList<int> numbers;
    while (rows.next())
        numbers << rows.value(0).toInt();
    // The gap stays: the third row keeps 3 and is not moved up to 2.
    EXPECT_EQ(numbers, (QList<int>{1, 3}));
    // The sum is taken again from the remaining rows: 118 + 59 = 177, down from 246 with the 69 of
    // O12.
    EXPECT_DOUBLE_EQ(scalar(db(), QStringLiteral("select picking_money from zu_picking_master")).toDouble(),
                     177);
    // The deleted line comes back to the terminals; the others stay picked.
    EXPECT_EQ(mark(db(), QStringLiteral("O12")), QString());
    EXPECT_EQ(mark(db(), QStringLiteral("O11")), PickingMarks::waitPicking);
    EXPECT_EQ(mark(db(), QStringLiteral("O21")), PickingMarks::waitPicking);
}

TEST_P(PickingServiceTest, ADeletedLineKeepsItsMarkWhenShipped)
{
    const QString id = saved({{"T1", "O11", "10001001", "2", "118"}, {"T1", "O12", "10001002", "1", "69"}});
    // The status moves on in the mirror after the save, as when the goods have been sent. Giving
    // the line back must then leave this newer value alone instead of clearing it.
    Sql::exec(db(),
              QStringLiteral("update tb_order set dbstatus='WAIT_BUYER_CONFIRM_GOODS' where oid='O12'"));
    Document doc(database().connectionName(), OrderSource::taobao(), id);
    doc.detail.setCurrentRow(1);
    doc.detail.remove();
    PickingService s = service();
    s.save(doc.master, doc.detail);
    EXPECT_EQ(mark(db(), QStringLiteral("O12")), QStringLiteral("WAIT_BUYER_CONFIRM_GOODS"));
}

TEST_P(PickingServiceTest, AuditShipsTheGoodsOutOfTheSalesStorage)
{
    // Storage 1 is the one audit takes from, and storage 3 holds the same commodity to show that
    // it is not touched. The amounts match 20 cost and 59 sale per piece: 10 pieces give 200 and
    // 590. No row is added for 10001002.
    Sql::exec(db(), QStringLiteral(
                        "insert into zu_stock(storage_id,commodity_code,stock,stock_cmoney,stock_smoney) "
                        "values(1,'10001001',10,200,590),(3,'10001001',4,80,236)"));
    // The same commodity in two rows counts together.
    const QString id = saved({{"T1", "O11", "10001001", "2", "118"},
                              {"T1", "O12", "10001002", "1", "69"},
                              {"T2", "O21", "10001001", "1", "59"}});
    PickingService s = service();
    EXPECT_EQ(s.audit(id, 1), DocumentService::Outcome::Done);

    EXPECT_EQ(scalar(db(), QStringLiteral("select picking_state from zu_picking_master")).toInt(), 2);
    EXPECT_EQ(scalar(db(), QStringLiteral("select audit_ren from zu_picking_master")).toString(),
              QStringLiteral("张三"));
    // A column name cannot be bound as a parameter, so it is put into the text, while storage and
    // commodity are bound.
    const auto stock = [this](int storage, const char *commodity, const char *column = "stock") {
        return scalar(
            db(),
            QStringLiteral("select %1 from zu_stock where storage_id=:s and commodity_code=:c")
                .arg(QString::fromLatin1(column)),
            {{QStringLiteral("s"), storage}, {QStringLiteral("c"), QString::fromLatin1(commodity)}});
    };
    // 10 - 2 - 1 = 7, from the rows of O11 and O21 together.
    EXPECT_DOUBLE_EQ(stock(1, "10001001").toDouble(), 7);
    EXPECT_DOUBLE_EQ(stock(1, "10001001", "stock_cmoney").toDouble(), 200 - 3 * 20);
    // The sale value falls by the row totals, 118 and 59, which leaves 413, while the cost value
    // above falls by pieces times cost_price and leaves 140.
    EXPECT_DOUBLE_EQ(stock(1, "10001001", "stock_smoney").toDouble(), 590 - 118 - 59);
    // Missing stock does not stop an audit: one piece leaves a storage that was given none, and
    // the stock goes below zero.
    EXPECT_DOUBLE_EQ(stock(1, "10001002").toDouble(), -1);
    EXPECT_DOUBLE_EQ(stock(3, "10001001").toDouble(), 4);
    // The commodity's own total moves together with the storage: 10 before, as the refused audits
    // below show, and 7 after three pieces.
    EXPECT_DOUBLE_EQ(
        scalar(db(), QStringLiteral("select stock from zu_commodity where commodity_code='10001001'"))
            .toDouble(),
        7);
    EXPECT_DOUBLE_EQ(
        scalar(db(), QStringLiteral("select stock from zu_commodity where commodity_code='10001002'"))
            .toDouble(),
        4);
}

TEST_P(PickingServiceTest, AuditOfARowWithoutCommodityIsRefusedAndChangesNothing)
{
    // Saving accepts the row with an empty commodity code; the refusal comes only at audit. The
    // valid row stands first, so the test also shows that its goods are not taken.
    const QString id = saved({{"T1", "O11", "10001001", "2", "118"}, {"T2", "O21", "", "1", "59"}});
    PickingService s = service();
    try {
        s.audit(id, 1);
        FAIL() << "a row without a commodity was shipped";
    } catch (const AppError &error) {
        // The message has to name the trade of the faulty row, T2, not that of the good one.
        EXPECT_TRUE(error.message().contains(QStringLiteral("T2"))) << error.message().toStdString();
    }
    EXPECT_EQ(scalar(db(), QStringLiteral("select picking_state from zu_picking_master")).toInt(), 1);
    EXPECT_DOUBLE_EQ(
        scalar(db(), QStringLiteral("select stock from zu_commodity where commodity_code='10001001'"))
            .toDouble(),
        10);
}

TEST_P(PickingServiceTest, AuditReadsTheStoredStateSoAStaleWindowCannotShipTwice)
{
    const QString id = saved({{"T1", "O11", "10001001", "2", "118"}});
    PickingService first = service();
    first.audit(id, 1);
    // A second window still shows the document as saved.
    PickingService second = service();
    // The call passes 1 again, exactly as the first did, but the stored state is 2 by now and
    // decides.
    EXPECT_THROW(second.audit(id, 1), DocumentRefusal);
    // 10 - 2 = 8; shipping twice would have left 6.
    EXPECT_DOUBLE_EQ(
        scalar(db(), QStringLiteral("select stock from zu_commodity where commodity_code='10001001'"))
            .toDouble(),
        8);
}

TEST_P(PickingServiceTest, ASavedDocumentOfAnotherWindowIsNotSavedOverOnceShipped)
{
    const QString id = saved({{"T1", "O11", "10001001", "2", "118"}});
    // Loaded before the audit, so this copy still carries state 1 when it is saved further down.
    Document stale(database().connectionName(), OrderSource::taobao(), id);
    PickingService s = service();
    s.audit(id, 1);
    stale.master.setValue(QStringLiteral("post_no"), QStringLiteral("SF123"));
    stale.master.post();
    PickingService other = service();
    EXPECT_THROW(other.save(stale.master, stale.detail), DocumentRefusal);
    EXPECT_TRUE(scalar(db(), QStringLiteral("select post_no from zu_picking_master")).toString().isEmpty());
}

TEST_P(PickingServiceTest, TheProcedureRefusesADocumentThatWasNotShipped)
{
    const QString id = saved({{"T1", "O11", "10001001", "2", "118"}});
    // The document is saved but has not gone through audit(), so its state is still 1 when the
    // procedure is called directly. The procedure has to guard itself and not rely on the service.
    EXPECT_THROW(Sql::exec(db(), QStringLiteral("exec zu_audit_picking '") + id + QStringLiteral("'")),
                 AppError);
    // No document has this number, and that must be an error too, not a run that silently does
    // nothing.
    EXPECT_THROW(Sql::exec(db(), QStringLiteral("exec zu_audit_picking 'FH99999999'")), AppError);
    EXPECT_DOUBLE_EQ(
        scalar(db(), QStringLiteral("select stock from zu_commodity where commodity_code='10001001'"))
            .toDouble(),
        10);
}

// Two terminals save a document with the same line at the same moment, each on its own
// connection: exactly one of them gets it.
TEST_P(PickingServiceTest, TheSameLinePickedByTwoTerminalsAtOnceEndsInOneDocument)
{
    // Both threads count here, hence the atomics. Which terminal wins depends on timing, so the
    // test checks how many succeeded and not which one.
    std::atomic<int> succeeded{0};
    std::atomic<int> refused{0};
    auto terminal = [&](int n) {
        // Qt keeps connections by name for the whole process, so each terminal needs a name of its
        // own.
        const QString connection = QStringLiteral("terminal%1").arg(n);
        {
            QSqlDatabase own = database().openAnother(connection);
            {
                Document doc(connection, OrderSource::taobao());
                doc.header();
                doc.row(QStringLiteral("T1"), QStringLiteral("O11"), QStringLiteral("10001001"), 2, 118);
                PickingService s(OrderSource::taobao(), own, QStringLiteral("终端%1").arg(n));
                try {
                    s.save(doc.master, doc.detail);
                    ++succeeded;
                } catch (const AppError &) {
                    ++refused;
                }
            }
            own.close();
        }
        QSqlDatabase::removeDatabase(connection);
    };
    std::unique_ptr<QThread> other(QThread::create(terminal, 2));
    other->start();
    // The second terminal runs on the test's own thread, beside the one just started. The wait
    // below comes before the counters are read and before the lambda's captured variables go away.
    terminal(1);
    other->wait();

    EXPECT_EQ(succeeded.load(), 1);
    EXPECT_EQ(refused.load(), 1);
    EXPECT_EQ(documentsHolding(db(), QStringLiteral("O11")), 1);
    EXPECT_EQ(scalar(db(), QStringLiteral("select count(*) from zu_picking_master")).toInt(), 1);
}

// A terminal saves a document of six lines, rows in the order the user picked them, while the
// mirror holds the first line in key order (it writes a trade's lines in that order): the save
// waits for that line before it has marked any other, so the mirror can go on to the others and
// finish, and then the save marks all six.
TEST_P(PickingServiceTest, ASaveWaitsForTheFirstLineBeforeItHoldsAnyOther)
{
    if (isSqlite())
        GTEST_SKIP() << "a SQLite writer holds the whole database, not rows";
    QList<Line> lines;
    // The keys run from O91 to O96, so their text order is the same as their number order.
    for (int n = 1; n <= 6; ++n)
        lines.append({QStringLiteral("O9%1").arg(n), QStringLiteral("501"), QStringLiteral("5011"), 1, 59});
    addTrade(db(), {QStringLiteral("T9"), QStringLiteral("buyer9"), QStringLiteral("孙七"), QStringLiteral("杭州")},
             lines);
    RowHolder mirror(database(), QStringLiteral("mirror"));
    // O91 is locked before the terminal starts, so the save is certain to meet it.
    ASSERT_TRUE(mirror.take(QStringLiteral("tb_order"), QStringLiteral("oid"), {QStringLiteral("O91")}));

    std::atomic<bool> saved{false};
    QString error;
    std::unique_ptr<QThread> other = saveOnTerminal(
        {},
        [](Document &doc) {
            doc.header();
            // O96 and O93 stand before O91 on purpose. A save that marked lines in row order would
            // hold both while waiting for O91, and the mirror, going on to them, would wait for
            // the save: a deadlock.
            for (const char *oid : {"O96", "O93", "O91", "O95", "O92", "O94"})
                doc.row(QStringLiteral("T9"), QString::fromLatin1(oid), QStringLiteral("10001001"), 1, 59);
        },
        saved, error);
    // Asked before the mirror takes more lines, so that the next take happens while the save is
    // already waiting for O91.
    const bool waited = mirror.waitedFor();
    const bool othersFree = mirror.take(QStringLiteral("tb_order"), QStringLiteral("oid"),
                                        {QStringLiteral("O92"), QStringLiteral("O93"), QStringLiteral("O94"),
                                         QStringLiteral("O95"), QStringLiteral("O96")});
    // The release must come before the wait: the save is blocked on O91, and waiting first would
    // never end. The results are kept in variables and checked afterwards, when the thread no
    // longer uses this function's locals.
    mirror.release();
    other->wait();

    EXPECT_TRUE(waited);
    EXPECT_TRUE(othersFree) << "the save held a later line while it waited for O91";
    EXPECT_TRUE(saved) << error.toStdString();
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(mark(db(), QStringLiteral("O9%1").arg(n)), PickingMarks::waitPicking) << n;
}

// A saved document edited on a terminal: one line removed, two later ones added, while the mirror
// holds the removed line. The save gives lines back and takes new ones in one run in key order,
// so it waits for the removed line before it has taken any later one, and the mirror can go on to
// those and finish; then the save completes.
TEST_P(PickingServiceTest, AnEditWaitsForTheFirstLineBeforeItHoldsAnyOther)
{
    if (isSqlite())
        GTEST_SKIP() << "a SQLite writer holds the whole database, not rows";
    QList<Line> lines;
    for (int n = 1; n <= 4; ++n)
        lines.append({QStringLiteral("O9%1").arg(n), QStringLiteral("501"), QStringLiteral("5011"), 1, 59});
    addTrade(db(), {QStringLiteral("T9"), QStringLiteral("buyer9"), QStringLiteral("孙七"), QStringLiteral("杭州")},
             lines);
    // O91 stays in the document throughout, and O92 is the one to be removed. O93 and O94 are
    // still free.
    const QString id = saved({{"T9", "O91", "10001001", "1", "59"}, {"T9", "O92", "10001001", "1", "59"}});
    RowHolder mirror(database(), QStringLiteral("mirror"));
    ASSERT_TRUE(mirror.take(QStringLiteral("tb_order"), QStringLiteral("oid"), {QStringLiteral("O92")}));

    std::atomic<bool> edited{false};
    QString error;
    std::unique_ptr<QThread> other = saveOnTerminal(
        id,
        [](Document &doc) {
            // The row is looked up by its key, so the test does not depend on the order in which
            // the details load. If it were not found, nothing would be removed and the check on
            // O92's mark at the end would fail.
            const int removed = doc.detail.find({QStringLiteral("oid")}, {QStringLiteral("O92")});
            if (removed >= 0) {
                doc.detail.setCurrentRow(removed);
                doc.detail.remove();
            }
            // Added in reverse key order, so taking the new lines as they stand in the window
            // would differ from taking them by key.
            for (const char *oid : {"O94", "O93"})
                doc.row(QStringLiteral("T9"), QString::fromLatin1(oid), QStringLiteral("10001001"), 1, 59);
        },
        edited, error);
    const bool waited = mirror.waitedFor();
    // Works only if the save has taken neither new line yet. Taking the additions first and giving
    // O92 back afterwards would hold both here.
    const bool othersFree = mirror.take(QStringLiteral("tb_order"), QStringLiteral("oid"),
                                        {QStringLiteral("O93"), QStringLiteral("O94")});
    mirror.release();
    other->wait();

    EXPECT_TRUE(waited);
    EXPECT_TRUE(othersFree) << "the save held a later line while it waited for O92";
    EXPECT_TRUE(edited) << error.toStdString();
    EXPECT_EQ(mark(db(), QStringLiteral("O91")), PickingMarks::waitPicking);
    // The removed line is free again, while O91, which the edit did not touch, keeps its mark.
    EXPECT_EQ(mark(db(), QStringLiteral("O92")), QString());
    EXPECT_EQ(mark(db(), QStringLiteral("O93")), PickingMarks::waitPicking);
    EXPECT_EQ(mark(db(), QStringLiteral("O94")), PickingMarks::waitPicking);
}

// Tests written with TEST_P run only when the suite is instantiated with parameters. Here each
// backend gives one run, and the two lock-order tests skip themselves on SQLite.
ZU_INSTANTIATE_BACKENDS(PickingServiceTest);
