/*
 * Tests how a purchase receipt is numbered, saved, audited and cancelled, with two datasets
 * standing where the window would hold its master and detail data. A test fills them through
 * header() and addRow(), hands them to the service, and reads the result back from the tables with
 * plain SQL. Refusals are checked by comparing a text snapshot of the tables from before and after
 * the action. The states are 1 saved, 2 audited, -1 cancelled, 3 settled and 4 paid, while 0 is
 * shown for a receipt not yet saved. After a save the datasets still hold that receipt, so
 * open({}) is needed before the next new one.
 */
#include "PurchaseFixture.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentRefusal.h"
#include "framework/document/DocumentService.h"
#include "modules/stock/PurchaseReceipt.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlRecord>

#include <memory>

using namespace PurchaseFixture;

namespace {

const QString supplier = QStringLiteral("000001");
const QString shirtRed = QStringLiteral("20001001");
const QString shirtBlue = QStringLiteral("20001002");
const QString shirtGreen = QStringLiteral("20001003");

} // namespace

// Save, audit and cancel of the receipt through the document mechanism, on the datasets and
// statements the receipt window uses, without a window.
class PurchServiceTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The base SetUp can fail or skip and still return here, in which case there is no
        // connection to work on.
        if (HasFatalFailure() || IsSkipped())
            return;
        addSupplier(db(), supplier, QStringLiteral("甲供应商"));
        addGoods(db(), QStringLiteral("20001"), QStringLiteral("衬衫"), supplier);
        addCommodity(db(), shirtRed, QStringLiteral("20001"), 10, 20);
        addCommodity(db(), shirtBlue, QStringLiteral("20001"), 12, 25);
        addCommodity(db(), shirtGreen, QStringLiteral("20001"), 8, 16);
        service = std::make_unique<DocumentService>(PurchaseReceipt::kind(), db(), QStringLiteral("张三"));
        // A fixed clock makes the stamps predictable. The 600 milliseconds show that they are cut
        // off and not rounded: 14:30:15 is expected, not 14:30:16.
        service->setClock([] { return QDateTime(QDate(2026, 3, 5), QTime(14, 30, 15, 600)); });
        PurchaseReceipt::prepareMaster(master);
        PurchaseReceipt::prepareDetail(detail);
        // The datasets find their database by connection name, so this must be set before open()
        // runs their queries.
        master.setConnectionName(database().connectionName());
        detail.setConnectionName(database().connectionName());
        // An empty number matches no stored receipt, so each test begins with a new one.
        open({});
    }
    void TearDown() override
    {
        // The service was built on this connection and is released before the base class takes the
        // database down.
        service.reset();
        DatabaseTest::TearDown();
    }

    void open(const QString &id)
    {
        // Both datasets get the same number before either is opened, so master and rows belong to
        // one receipt. Opening again drops whatever was not saved.
        master.setParam(QStringLiteral("purch_id"), id);
        detail.setParam(QStringLiteral("purch_id"), id);
        master.open();
        detail.open();
    }

    void header(const QVariant &supplierCode, const QVariant &storage)
    {
        master.setValue(QStringLiteral("supplier_code"), supplierCode);
        master.setValue(QStringLiteral("storage_id"), storage);
        // The values are posted to the dataset only; nothing reaches the database before the
        // service saves.
        master.post();
    }

    void addRow(const QString &commodity, double quantity, double cost, double sales = 30)
    {
        detail.append();
        detail.setValue(QStringLiteral("purch_id"), master.value(QStringLiteral("purch_id")));
        // The new row is already counted, so the first gets 1. After a removal the number can
        // repeat one in use: of rows 1, 2, 3 the second goes, and the next row gets 3 again. The
        // save numbers them afresh.
        detail.setValue(QStringLiteral("seq"), detail.recordCount());
        detail.setValue(QStringLiteral("commodity_code"), commodity);
        detail.setValue(QStringLiteral("purch_num"), quantity);
        detail.setValue(QStringLiteral("cost_price"), cost);
        detail.setValue(QStringLiteral("sales_price"), sales);
        detail.post();
    }

    // A saved receipt with two rows, shown anew as the window does after a save.
    QString savedReceipt()
    {
        // Expects the datasets to be open for a new receipt. The total is 5 * 10 + 2 * 12.5 = 75,
        // the amount the audit tests look for in the supplier's account.
        header(supplier, 1);
        addRow(shirtRed, 5, 10);
        addRow(shirtBlue, 2, 12.5);
        const QString id = service->save(master, detail);
        open(id);
        return id;
    }

    QString storedText(const QString &id, const QString &column)
    {
        // A column name cannot be bound as a value, so it is put into the text, while the number
        // is bound. A null column comes back as empty text, which is how the tests see that nobody
        // has audited.
        return Sql::scalar(db(),
                           QStringLiteral("select %1 from zu_purch_master where purch_id=:id").arg(column),
                           {{QStringLiteral("id"), id}})
            .toString();
    }

    // Everything a refused action must leave as it was.
    QString snapshot()
    {
        // Turns rows into lines of text so that two states of the database compare as two strings.
        // The number counter in zu_tables is included, so a refused or failed action may not use
        // up a number either.
        QStringList lines;
        for (const QString &sql :
             {QStringLiteral("select * from zu_purch_master order by purch_id"),
              QStringLiteral("select * from zu_purch_detail order by purch_id,commodity_code"),
              QStringLiteral("select * from zu_stock order by storage_id,commodity_code"),
              QStringLiteral("select * from zu_supplier_account"),
              QStringLiteral("select commodity_code,stock,stock_money,last_cost_price from zu_commodity "
                             "order by commodity_code"),
              QStringLiteral("select * from zu_tables order by table_name")}) {
            QSqlQuery query = Sql::exec(db(), sql);
            while (query.next()) {
                QStringList values;
                for (int i = 0; i < query.record().count(); ++i)
                    values.append(Sql::value(query, i).toString());
                lines.append(values.join(QLatin1Char('|')));
            }
        }
        return lines.join(QLatin1Char('\n'));
    }

    void setStoredState(const QString &id, int state)
    {
        // Writes the state past the service, which makes states reachable that no action tested
        // here produces, such as 3 and 4. An open dataset does not notice, so it has to be opened
        // again.
        Sql::exec(db(), QStringLiteral("update zu_purch_master set purch_state=:s where purch_id=:id"),
                  {{QStringLiteral("s"), state}, {QStringLiteral("id"), id}});
    }

    // Opened anew by open(); the service gets them as arguments of save(), whereas audit() and
    // cancel() take only the number and the state shown.
    SqlDataSet master;
    SqlDataSet detail;
    std::unique_ptr<DocumentService> service;
};

TEST_P(PurchServiceTest, FirstSaveNumbersTheReceiptRenumbersItsRowsAndSumsTheTotal)
{
    header(supplier, 1);
    addRow(shirtRed, 5, 10);
    addRow(shirtBlue, 2, 12.5);
    addRow(shirtGreen, 1, 8);
    // A row deleted before the save leaves no gap in the numbering.
    detail.setCurrentRow(1);
    // Row 1 counts from zero, so this removes the blue shirt. The one added next goes to the end,
    // after the green.
    detail.remove();
    addRow(shirtBlue, 3, 12.5);

    const QString id = service->save(master, detail);

    EXPECT_EQ(id, QStringLiteral("JH00000001"));
    EXPECT_EQ(storedText(id, QStringLiteral("purch_state")), QStringLiteral("1"));
    // Red 5 * 10 = 50, green 1 * 8 = 8 and the new blue 3 * 12.5 = 37.5 make 95.5. The removed
    // row's 25 must not be in it.
    EXPECT_DOUBLE_EQ(storedText(id, QStringLiteral("purch_money")).toDouble(), 50 + 8 + 37.5);
    EXPECT_EQ(storedText(id, QStringLiteral("input_ren")), QStringLiteral("张三"));
    EXPECT_EQ(storedText(id, QStringLiteral("input_time")), QStringLiteral("2026-03-05 14:30:15"));
    EXPECT_TRUE(storedText(id, QStringLiteral("audit_ren")).isEmpty());
    QSqlQuery rows = Sql::exec(db(),
                               QStringLiteral("select seq,commodity_code,purch_num from zu_purch_detail "
                                              "where purch_id=:id order by seq"),
                               {{QStringLiteral("id"), id}});
    QStringList got;
    while (rows.next())
        got.append(QStringLiteral("%1:%2:%3")
                       .arg(Sql::value(rows, 0).toInt())
                       .arg(Sql::value(rows, 1).toString())
                       .arg(Sql::value(rows, 2).toDouble()));
    // Before the save the rows carried 1, 3 and 3. Stored are 1, 2, 3 in the order of the dataset.
    EXPECT_EQ(got, QStringList({QStringLiteral("1:20001001:5"), QStringLiteral("2:20001003:1"),
                                QStringLiteral("3:20001002:3")}));
    // The counter holds the last number given out, in step with JH00000001.
    EXPECT_EQ(
        Sql::scalar(db(), QStringLiteral("select num from zu_tables where table_name='zu_purch_master'"))
            .toInt(),
        1);
}

TEST_P(PurchServiceTest, AReceiptWithoutRowsSavesWithZero)
{
    header(supplier, 1);
    // Only the header fields are required; having no rows is no ground for refusal.
    const QString id = service->save(master, detail);
    EXPECT_EQ(storedText(id, QStringLiteral("purch_state")), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(storedText(id, QStringLiteral("purch_money")).toDouble(), 0);
    EXPECT_EQ(count(db(), QStringLiteral("zu_purch_detail")), 0);
}

TEST_P(PurchServiceTest, SavingAgainReplacesTheEntryStampAndRecomputesTheTotal)
{
    const QString id = savedReceipt();
    // A later time than the first save's, so the check below can tell whether the entry stamp was
    // replaced.
    service->setClock([] { return QDateTime(QDate(2026, 3, 6), QTime(9, 0, 1)); });
    detail.setCurrentRow(0);
    detail.remove();
    addRow(shirtGreen, 4, 8);
    // With the red shirt gone, row 0 is the blue one. Its 10 * 12.5 = 125 and the green 4 * 8 = 32
    // give the 157 expected.
    detail.setCurrentRow(0);
    detail.setValue(QStringLiteral("purch_num"), 10);
    detail.post();

    EXPECT_EQ(service->save(master, detail), id);

    EXPECT_DOUBLE_EQ(storedText(id, QStringLiteral("purch_money")).toDouble(), 125 + 32);
    EXPECT_EQ(storedText(id, QStringLiteral("input_time")), QStringLiteral("2026-03-06 09:00:01"));
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select seq from zu_purch_detail where commodity_code=:c"),
                          {{QStringLiteral("c"), shirtGreen}})
                  .toInt(),
              2);
    EXPECT_EQ(count(db(), QStringLiteral("zu_purch_detail")), 2);
    // Saving a receipt that already has a number takes no new one, so the counter stays at 1.
    EXPECT_EQ(
        Sql::scalar(db(), QStringLiteral("select num from zu_tables where table_name='zu_purch_master'"))
            .toInt(),
        1);
}

// A save again after rows were removed and a value is still being typed: the rows left are
// numbered 1..n again in the order shown, the value being typed counts, and a new row nobody
// typed into is not stored.
TEST_P(PurchServiceTest, SavingAgainNumbersTheRowsLeftAndCountsTheValueBeingTyped)
{
    header(supplier, 1);
    addRow(shirtRed, 5, 10);
    addRow(shirtBlue, 2, 12.5);
    addRow(shirtGreen, 1, 8);
    const QString id = service->save(master, detail);
    open(id);
    detail.setCurrentRow(0);
    detail.remove();
    // After the removal row 0 is blue and row 1 green, so the quantity typed below belongs to the
    // green shirt.
    detail.setCurrentRow(1);
    detail.setValue(QStringLiteral("purch_num"), 6); // not posted: the cell is still being edited
    // Leaves an empty row behind as well, the way Enter after the last quantity does in the
    // window.
    detail.append();

    EXPECT_EQ(service->save(master, detail), id);

    QSqlQuery rows = Sql::exec(db(), QStringLiteral("select commodity_code,seq,purch_num from zu_purch_detail "
                                                    "where purch_id=:id order by seq"),
                               {{QStringLiteral("id"), id}});
    QStringList stored;
    while (rows.next())
        stored.append(QStringLiteral("%1:%2:%3").arg(rows.value(0).toString()).arg(rows.value(1).toInt())
                          .arg(rows.value(2).toDouble()));
    EXPECT_EQ(stored, QStringList({shirtBlue + QStringLiteral(":1:2"), shirtGreen + QStringLiteral(":2:6")}));
    // Blue 2 * 12.5 = 25 and green 6 * 8 = 48. The value still being typed is in the total as well
    // as in the stored row.
    EXPECT_DOUBLE_EQ(storedText(id, QStringLiteral("purch_money")).toDouble(), 25 + 48);
    // The dataset is not opened again after the save, so the save itself must drop the empty row
    // and write the new sequence numbers back into it.
    EXPECT_EQ(detail.recordCount(), 2);
    EXPECT_EQ(detail.valueAt(0, QStringLiteral("seq")).toInt(), 1);
    EXPECT_EQ(detail.valueAt(1, QStringLiteral("seq")).toInt(), 2);
}

// Only the last eight digits of the counter make the number.
TEST_P(PurchServiceTest, NumbersCarryTheLastEightDigitsOfTheCounter)
{
    // From 9 the counter goes to 10, filled up with zeros to eight digits. From 123456788 it goes
    // to 123456789, nine digits, of which the first is left out.
    const struct
    {
        int counterBefore;
        const char *number;
    } cases[] = {{9, "JH00000010"}, {123456788, "JH23456789"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        // The save of the previous pass has left a counter row, so it is removed before this pass
        // sets its own value.
        Sql::exec(db(), QStringLiteral("delete from zu_tables"));
        Sql::exec(db(), QStringLiteral("insert into zu_tables(table_name,num) values('zu_purch_master',:n)"),
                  {{QStringLiteral("n"), c.counterBefore}});
        // Without this the datasets would still hold the receipt of the previous pass, and the
        // save would keep its number.
        open({});
        header(supplier, 1);
        EXPECT_EQ(service->save(master, detail), QString::fromLatin1(c.number));
    }
}

TEST_P(PurchServiceTest, TheCounterNeverHandsOutANumberAStoredReceiptHas)
{
    // The counter lost its row, but receipts 1 and 2 exist.
    addReceipt(db(), QStringLiteral("JH00000001"), supplier, 1, 1, {});
    addReceipt(db(), QStringLiteral("JH00000002"), supplier, 1, 1, {});
    header(supplier, 1);
    EXPECT_EQ(service->save(master, detail), QStringLiteral("JH00000003"));
    // The counter is brought up to the number given out, so the next save need not pass over the
    // same receipts again.
    EXPECT_EQ(
        Sql::scalar(db(), QStringLiteral("select num from zu_tables where table_name='zu_purch_master'"))
            .toInt(),
        3);
}

// The same inside a transaction the caller holds (a document saved as part of a larger piece of
// work): the numbers stored receipts have are passed over there too, and the caller's work goes
// on (on PostgreSQL a statement that met the key would have ended the caller's transaction).
TEST_P(PurchServiceTest, InsideTheCallersTransactionAStoredNumberIsPassedOverToo)
{
    addReceipt(db(), QStringLiteral("JH00000001"), supplier, 1, 1, {});
    // With the counter at 0 the next number would be 1, which is taken; the save has to move on to
    // 2.
    Sql::exec(db(), QStringLiteral("insert into zu_tables(table_name,num) values('zu_purch_master',0)"));
    header(supplier, 1);
    addRow(shirtRed, 5, 10);
    {
        // Opened on the connection the service uses, so the save runs inside it. The commit must
        // come before the block ends.
        DbTransaction transaction(db());
        EXPECT_EQ(service->save(master, detail), QStringLiteral("JH00000002"));
        // A further statement in the same transaction, which can succeed only if the save left
        // that transaction usable.
        Sql::exec(db(), QStringLiteral("update zu_purch_master set memo='caller' where purch_id='JH00000002'"));
        transaction.commit();
    }
    EXPECT_EQ(storedText(QStringLiteral("JH00000002"), QStringLiteral("memo")), QStringLiteral("caller"));
    EXPECT_EQ(count(db(), QStringLiteral("zu_purch_detail")), 1);
    EXPECT_EQ(
        Sql::scalar(db(), QStringLiteral("select num from zu_tables where table_name='zu_purch_master'"))
            .toInt(),
        2);
}

TEST_P(PurchServiceTest, AFailedFirstSaveRollsEverythingBackAndTheRetryTakesAFreshNumber)
{
    header(supplier, 1);
    addRow(shirtRed, 5, 10);
    addRow(shirtRed, 1, 10); // the same commodity twice: the database refuses the second row
    // The rows exist only in the datasets so far, so this records the database without the
    // receipt.
    const QString before = snapshot();

    EXPECT_THROW(service->save(master, detail), AppError);

    EXPECT_EQ(snapshot(), before); // no master row, no rows, counter untouched
    // The window keeps what it holds, but no number: the failed attempt's number is not kept.
    EXPECT_TRUE(master.value(QStringLiteral("purch_id")).toString().isEmpty());
    // The state goes back to that of a new receipt too; otherwise the retry would be taken for a
    // save of a stored one.
    EXPECT_EQ(master.value(QStringLiteral("purch_state")).toInt(), 0);
    EXPECT_EQ(master.value(QStringLiteral("supplier_code")).toString(), supplier);
    EXPECT_EQ(detail.recordCount(), 2);

    // Another client takes a number meanwhile; the retry must not reuse a stored one.
    addReceipt(db(), QStringLiteral("JH00000001"), supplier, 1, 1, {});
    Sql::exec(db(), QStringLiteral("insert into zu_tables(table_name,num) values('zu_purch_master',1)"));
    // Turning the second red row into a blue one removes the duplicate that made the first attempt
    // fail.
    detail.setCurrentRow(1);
    detail.setValue(QStringLiteral("commodity_code"), shirtBlue);
    detail.post();
    // Number 1 now belongs to the other client's receipt and the counter stands at 1, so the retry
    // gets 2.
    EXPECT_EQ(service->save(master, detail), QStringLiteral("JH00000002"));
    EXPECT_EQ(count(db(), QStringLiteral("zu_purch_detail")), 2);
}

TEST_P(PurchServiceTest, MissingHeaderFieldsAreRefusedBeforeAnythingIsWritten)
{
    const struct
    {
        const char *name;
        QVariant supplierCode;
        QVariant storage;
        const char *message;
        // Name of the input the refusal points to, the same name the window's widget carries.
        const char *editor;
    } cases[] = {
        {"no supplier", QVariant(), 1, "【供应商】不能为空！", "cxDBButtonEdit1"},
        {"blank supplier", QStringLiteral(" "), 1, "【供应商】不能为空！", "cxDBButtonEdit1"},
        {"no storage", supplier, QVariant(), "【仓位】不能为空！", "cxDBLookupComboBox1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open({});
        header(c.supplierCode, c.storage);
        const QString before = snapshot();
        // Caught by hand because the message and the editor are compared as well. An exception of
        // another type is not caught here and fails the test.
        try {
            service->save(master, detail);
            ADD_FAILURE() << "saved";
        } catch (const DocumentRefusal &refusal) {
            EXPECT_EQ(refusal.message(), QString::fromUtf8(c.message));
            EXPECT_EQ(refusal.editor(), QString::fromLatin1(c.editor));
        }
        EXPECT_EQ(snapshot(), before);
    }
}

// Every action from every state: the transition it makes, or the message it refuses with and
// nothing written. The window read the state that is stored.
struct StateCase
{
    const char *name;
    // State written to the stored receipt before the action runs.
    int state;
    enum Action { Save, Audit, Cancel } action;
    const char *refusal; // empty: the action goes through
    int stateAfter;      // stored state afterwards
};

TEST_P(PurchServiceTest, StateTable)
{
    // Three actions from five states. Only state 1 lets an action through, leading to 1, 2 or -1;
    // in the other twelve cases the state stays as it was.
    const StateCase cases[] = {
        {"save saved", 1, StateCase::Save, "", 1},
        {"save audited", 2, StateCase::Save, "非新建、存盘状态,不能编辑！", 2},
        {"save cancelled", -1, StateCase::Save, "非新建、存盘状态,不能编辑！", -1},
        {"save settled", 3, StateCase::Save, "非新建、存盘状态,不能编辑！", 3},
        {"save paid", 4, StateCase::Save, "非新建、存盘状态,不能编辑！", 4},
        {"audit saved", 1, StateCase::Audit, "", 2},
        {"audit audited", 2, StateCase::Audit, "此【进货单】已审核过,不能再审核！", 2},
        {"audit cancelled", -1, StateCase::Audit, "此【进货单】已经被取消,不能再审核！", -1},
        {"audit settled", 3, StateCase::Audit, "此【进货单】已结算过,不能再审核！", 3},
        {"audit paid", 4, StateCase::Audit, "此【进货单】已付款过,不能再审核！", 4},
        {"cancel saved", 1, StateCase::Cancel, "", -1},
        {"cancel audited", 2, StateCase::Cancel, "已审核的单据,不能再取消!", 2},
        {"cancel cancelled", -1, StateCase::Cancel, "此【进货单】已经被取消,不能再取消！", -1},
        {"cancel settled", 3, StateCase::Cancel, "此【进货单】已结算,不能再取消！", 3},
        {"cancel paid", 4, StateCase::Cancel, "此【进货单】已付款,不能再取消！", 4},
    };
    // All cases share one database and each saves one new receipt, so the numbers run from
    // JH00000001 upwards. The check on the number also shows that refused actions use none up.
    int n = 0;
    for (const StateCase &c : cases) {
        SCOPED_TRACE(c.name);
        open({});
        const QString id = savedReceipt();
        ASSERT_EQ(id, QStringLiteral("JH%1").arg(++n, 8, 10, QLatin1Char('0')));
        setStoredState(id, c.state);
        // savedReceipt() left state 1 in the datasets; reading again gives them the state just
        // written.
        open(id);
        // An edit the save would write.
        detail.setValue(QStringLiteral("purch_num"), 99);
        detail.post();
        // Taken after the edit, which so far is only in the dataset. If a refused save wrote the
        // 99, the snapshots would differ.
        const QString before = snapshot();
        const int shown = service->shownState(master);
        // The state passed to the action must be the stored one, so that a refusal comes from the
        // state itself and not from a window that is out of date.
        ASSERT_EQ(shown, c.state);
        QString refusal;
        try {
            switch (c.action) {
            case StateCase::Save:
                service->save(master, detail);
                break;
            case StateCase::Audit:
                service->audit(id, shown);
                break;
            case StateCase::Cancel:
                service->cancel(id, shown);
                break;
            }
        } catch (const DocumentRefusal &error) {
            refusal = error.message();
        }
        // The text stays null when nothing is thrown, and Qt treats a null string as equal to an
        // empty one, so this line covers both outcomes.
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
        // An action that goes through is meant to change the tables, so only refusals are compared
        // with the snapshot.
        if (!refusal.isEmpty())
            EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(service->storedState(id), c.stateAfter);
    }
}

TEST_P(PurchServiceTest, ANewReceiptCannotBeAuditedAndIsDroppedByCancel)
{
    header(supplier, 1);
    addRow(shirtRed, 1, 10);
    const QString before = snapshot();
    try {
        // There is no number yet, so an empty one is passed along with the state of a new receipt.
        service->audit({}, service->shownState(master));
        ADD_FAILURE() << "audited";
    } catch (const DocumentRefusal &refusal) {
        EXPECT_EQ(refusal.message(), QStringLiteral("请先存盘,再审核！"));
    }
    // Nothing is stored that could be marked as cancelled, so the outcome is Dropped instead of
    // Done and the tables stay as they are.
    EXPECT_EQ(service->cancel({}, service->shownState(master)), DocumentService::Outcome::Dropped);
    EXPECT_EQ(snapshot(), before);
}

TEST_P(PurchServiceTest, AStaleWindowCannotAuditSaveOrCancelWhatAnotherWindowAudited)
{
    const QString id = savedReceipt();
    // The other window audits.
    DocumentService other(PurchaseReceipt::kind(), db(), QStringLiteral("李四"));
    // Audited through a second service, so the datasets of this test are not told and go on
    // showing state 1.
    ASSERT_EQ(other.audit(id, 1), DocumentService::Outcome::Done);
    const QString before = snapshot();

    // This one still shows state 1.
    ASSERT_EQ(service->shownState(master), 1);
    // The actions are kept as functions so that each runs inside the try block below. All of them
    // act on state 1 and must be refused because of the stored state 2.
    const struct
    {
        const char *name;
        std::function<void()> action;
        const char *message;
    } cases[] = {
        {"audit", [&] { service->audit(id, 1); }, "此【进货单】已审核过,不能再审核！"},
        {"save", [&] { service->save(master, detail); }, "非新建、存盘状态,不能编辑！"},
        {"cancel", [&] { service->cancel(id, 1); }, "已审核的单据,不能再取消!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.action();
            ADD_FAILURE() << "went through";
        } catch (const DocumentRefusal &refusal) {
            EXPECT_EQ(refusal.message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(snapshot(), before);
    }
    // Five and not ten: the goods were booked once, by the other window, whose user also remains
    // the auditor.
    EXPECT_DOUBLE_EQ(stock(db(), 1, shirtRed).toDouble(), 5);
    EXPECT_EQ(storedText(id, QStringLiteral("audit_ren")), QStringLiteral("李四"));
}

TEST_P(PurchServiceTest, AuditMovesStockAndStampsTheAuditor)
{
    const QString id = savedReceipt();
    EXPECT_EQ(service->audit(id, 1), DocumentService::Outcome::Done);
    EXPECT_EQ(service->storedState(id), 2);
    EXPECT_EQ(storedText(id, QStringLiteral("audit_ren")), QStringLiteral("张三"));
    // Taken from the service's clock and cut to whole seconds, as with the entry stamp.
    EXPECT_EQ(storedText(id, QStringLiteral("audit_time")), QStringLiteral("2026-03-05 14:30:15"));
    EXPECT_DOUBLE_EQ(stock(db(), 1, shirtRed).toDouble(), 5);
    EXPECT_DOUBLE_EQ(stock(db(), 1, shirtBlue).toDouble(), 2);
    // The supplier's account grows by the total of the receipt, 50 + 25.
    EXPECT_DOUBLE_EQ(accountValue(db(), supplier, QStringLiteral("add_money")).toDouble(), 75);
}

TEST_P(PurchServiceTest, AFailingProcedureLeavesNoStockAndTheReceiptSaved)
{
    header(supplier, 1);
    addRow(shirtRed, 5, 10);
    // Saving does not look the commodity up, so the receipt is stored and the failure comes only
    // with the audit.
    addRow(QStringLiteral("99999999"), 1, 1); // a commodity deleted since the row was entered
    const QString id = service->save(master, detail);
    const QString before = snapshot();

    EXPECT_THROW(service->audit(id, 1), AppError);

    // The first row is a valid one, so stock booked for it before the failure has to be undone
    // along with the rest.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(service->storedState(id), 1);
    EXPECT_TRUE(storedText(id, QStringLiteral("audit_ren")).isEmpty());
}

TEST_P(PurchServiceTest, CancelChangesOnlyTheState)
{
    const QString id = savedReceipt();
    const QString rowsBefore =
        Sql::scalar(db(), QStringLiteral("select count(*) from zu_purch_detail")).toString();
    EXPECT_EQ(service->cancel(id, 1), DocumentService::Outcome::Done);
    EXPECT_EQ(service->storedState(id), -1);
    EXPECT_TRUE(storedText(id, QStringLiteral("audit_ren")).isEmpty());
    // The rows stay stored with the cancelled receipt; only its state tells that it no longer
    // counts.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from zu_purch_detail")).toString(),
              rowsBefore);
    // The receipt was never audited, so there is no stock to take back and none may appear.
    EXPECT_EQ(count(db(), QStringLiteral("zu_stock")), 0);
}

// Two clients audit one receipt at the same moment: exactly one of them books the stock.
TEST_P(PurchServiceTest, TwoConcurrentAuditsOfOneReceiptExactlyOneWins)
{
    // The receipt is saved before the workers start, because they open connections of their own
    // and see only what is committed.
    const QString id = savedReceipt();
    const DbConfig &config = database().config();
    QList<QProcess *> workers;
    // Both processes are started before either is waited for, so that their audits can overlap.
    // For SQLite the database is passed as a file path, otherwise by name.
    for (int i = 0; i < 2; ++i) {
        auto *worker = new QProcess;
        worker->start(QCoreApplication::applicationDirPath() + QStringLiteral("/audit_worker"),
                      {DbConfig::providerText(config.provider), config.source,
                       config.provider == DbConfig::Provider::Sqlite ? config.sqliteFile() : config.dbname,
                       config.user, id});
        workers.append(worker);
    }
    int done = 0;
    int refused = 0;
    for (QProcess *worker : workers) {
        ASSERT_TRUE(worker->waitForFinished(60000));
        const QString out = QString::fromUtf8(worker->readAllStandardOutput()).trimmed();
        // Which worker wins is left open. The loser must report the ordinary refusal for an
        // audited receipt; other output, such as a database error, counts as a failure and is
        // printed.
        if (out == QLatin1String("done"))
            ++done;
        else if (out == QStringLiteral("refused 此【进货单】已审核过,不能再审核！"))
            ++refused;
        else
            ADD_FAILURE() << out.toStdString() << worker->readAllStandardError().toStdString();
        delete worker;
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(refused, 1);
    // Stock of 5 and an account of 75 show a single booking; two would have given 10 and 150.
    EXPECT_DOUBLE_EQ(stock(db(), 1, shirtRed).toDouble(), 5);
    EXPECT_DOUBLE_EQ(accountValue(db(), supplier, QStringLiteral("add_money")).toDouble(), 75);
}

// Needed for the tests above to run, since TEST_P alone only defines them.
ZU_INSTANTIATE_BACKENDS(PurchServiceTest);
