/*
 * Drives the purchase receipt window, its list and the dialogs they open through their controls,
 * on SQLite and PostgreSQL, and compares labels, data sets, message boxes and stored rows. The
 * fixture opens a session, seeds two suppliers with goods and commodities, and shows a new
 * receipt; most tests then take the path supplier, storage, rows, save, audit. The message
 * recorder shared by a test keeps box texts until they are cleared, and a yes must be queued
 * before the click that asks for it. Modal dialogs block their caller, so their handlers are
 * registered beforehand with whenModal. Several tests change the database behind the window's back
 * to see whether it shows stored data or its own copy.
 */
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "PurchaseFixture.h"
#include "TestDatabase.h"
#include "tests/framework/RecordingOutput.h"

#include "db/SqlStatement.h"
#include "dialogs/ufrmCommoditySelected.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/FieldLineEdit.h"
#include "framework/find/FindEditorText.h"
#include "modules/stock/ufrmPurch.h"
#include "modules/stock/ufrmPurchFind.h"
#include "modules/stock/ufrmPurchList.h"
#include "WindowActions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLabel>
#include <QCheckBox>
#include <QPushButton>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QtTest/QTest>

#include <memory>

#include <sqlite3.h>

using namespace PurchaseFixture;

namespace {

// The supplier the receipts are entered for. SetUp gives it goods 20001, in use, and 20003,
// disabled.
const QString supplier = QStringLiteral("000001");

// Writes UTF-8 between quotes, so that Chinese text stays readable and an empty string still
// shows.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// An SQLite function that fails at its first call once armed, and passes otherwise.
bool readFailureArmed = false;
// Proof that the armed failure really happened; the test sets it to 0 before arming and expects 1
// after the save.
int readsFailed = 0;
void failOnceArmed(sqlite3_context *context, int, sqlite3_value **)
{
    // Disarmed before the error is raised, so that the window's second attempt at the same read
    // succeeds.
    if (readFailureArmed) {
        readFailureArmed = false;
        ++readsFailed;
        // With a length of -1 SQLite takes the message up to its terminating zero.
        sqlite3_result_error(context, "read failed", -1);
        return;
    }
    // 1 counts as true in the view's where clause, so the storages pass unfiltered.
    sqlite3_result_int(context, 1);
}

} // namespace

// The receipt's windows offscreen, driven by their controls' names, on either backend.
class PurchWindowTest : public DatabaseTest
{
protected:
    // Brings up the database, then the session, then the seed rows and last the window, each step
    // relying on the one before.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skip inside the base's SetUp returns from that function alone, so
        // it has to be asked for here before the session is opened.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The name given here is the one the header later shows beside the input and audit times.
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        const QSqlDatabase session = Session::database();
        addSupplier(session, supplier, QStringLiteral("甲供应商"));
        addSupplier(session, QStringLiteral("000002"), QStringLiteral("乙供应商"));
        // Three goods for three cases of code entry: the supplier's own in use, another
        // supplier's, and the supplier's own but disabled by the trailing 1.
        addGoods(session, QStringLiteral("20001"), QStringLiteral("纯棉衬衫"), supplier);
        addGoods(session, QStringLiteral("20002"), QStringLiteral("别家的裤子"), QStringLiteral("000002"));
        addGoods(session, QStringLiteral("20003"), QStringLiteral("停用的帽子"), supplier, 1);
        // The first number is the cost price a receipt row takes over, 35 here and 36 for the next
        // commodity; the texts after the prices are bar codes, which can be typed instead of the
        // code.
        addCommodity(session, QStringLiteral("20001001"), QStringLiteral("20001"), 35, 79,
                     QStringLiteral("6901001"));
        addCommodity(session, QStringLiteral("20001002"), QStringLiteral("20001"), 36, 89,
                     QStringLiteral("6901002"));
        // The empty bar code is passed just to reach the last argument, which disables this
        // commodity while its goods 20001 stays in use.
        addCommodity(session, QStringLiteral("20001003"), QStringLiteral("20001"), 37, 99, {}, 1);
        addCommodity(session, QStringLiteral("20002001"), QStringLiteral("20002"), 50, 120);
        // In use itself; it is refused solely because its goods 20003 is disabled.
        addCommodity(session, QStringLiteral("20003001"), QStringLiteral("20003"), 10, 20);
        window = std::make_unique<TfrmPurch>();
        window->show();
        settle();
    }
    // Undoes SetUp in reverse: the window works on the session's data and has to go before the
    // session closes. Tests that already reset the window, or a skipped SetUp, leave a null
    // pointer, for which reset does nothing.
    void TearDown() override
    {
        window.reset();
        Session::close();
        DatabaseTest::TearDown();
    }

    // Enters a supplier as a user does: the old text is selected so that the new code replaces it,
    // and Return submits it. The name label or a refusal can be read on return.
    void typeSupplier(const QString &code)
    {
        auto *edit = window->findChild<FieldLineEdit *>(QStringLiteral("cxDBButtonEdit1"));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, code);
        QTest::keyClick(edit, Qt::Key_Return);
        settle();
    }
    // Writes the field straight into the header's data set, without the storage editor. The tests
    // use id 1, the storage whose stock they check afterwards.
    void chooseStorage(int id) { window->masterQuery()->setValue(QStringLiteral("storage_id"), id); }

    // Types into the current row's cell as the grid's editor writes it.
    void typeCell(int row, const QString &field, const QVariant &value)
    {
        // The column is looked up by field name, so the tests do not depend on the order of the
        // grid's columns.
        DataGrid *grid = window->grid();
        const QModelIndex index = grid->model()->index(row, grid->columnOfField(field));
        // A write the model refuses fails the test with the field's name; the assertion leaves
        // this helper, not the calling test.
        ASSERT_TRUE(grid->model()->setData(index, value, Qt::EditRole)) << field.toStdString();
        settle();
    }
    // Adds a row and fills it, code first and then quantity. The new row is taken to be the last
    // one, so the receipt must have its supplier and still be editable; otherwise no row is added
    // and the index points at an older row, or at -1 when there are none.
    void addRow(const QString &code, double quantity)
    {
        click(*window, "m_LBNewItem");
        const int row = window->detailQuery()->recordCount() - 1;
        typeCell(row, QStringLiteral("commodity_code"), code);
        typeCell(row, QStringLiteral("purch_num"), quantity);
    }
    // The name is the object name of a QLabel that must exist in the window.
    QString label(const char *name)
    {
        return window->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }
    // Reads a field as text, so a null comes back as an empty string and a number as its digits.
    QString detailValue(int row, const char *field)
    {
        return window->detailQuery()->valueAt(row, QString::fromLatin1(field)).toString();
    }

    // A fixture member, so it exists before SetUp creates the window. The texts add up until a
    // test clears them.
    MessageBoxRecorder boxes;
    // Held by pointer because it can be created only once the session is open, and because the
    // list tests close it early.
    std::unique_ptr<TfrmPurch> window;
};

// Follows one receipt through its whole life, new, saved and audited, then tries to go on editing
// it.
TEST_P(PurchWindowTest, ANewReceiptIsEnteredSavedAndAudited)
{
    EXPECT_EQ(label("lbState"), QStringLiteral("新建"));
    typeSupplier(supplier);
    EXPECT_EQ(label("lbSupplierName"), QStringLiteral("甲供应商"));
    chooseStorage(1);
    addRow(QStringLiteral("20001001"), 10);
    addRow(QStringLiteral("6901002"), 4); // a bar code finds its commodity
    EXPECT_EQ(detailValue(1, "commodity_code"), QStringLiteral("20001002"));
    EXPECT_EQ(detailValue(1, "goods_name"), QStringLiteral("纯棉衬衫"));
    // The price comes from the commodity's seed row, as the test typed none.
    EXPECT_DOUBLE_EQ(window->detailQuery()->valueAt(1, QStringLiteral("cost_price")).toDouble(), 36);
    EXPECT_EQ(window->findChild<QStatusBar *>(QStringLiteral("dxStatusBar1"))->currentMessage(),
              QStringLiteral(" 【进货单】明细，共 2 条记录！"));

    // A save that succeeds shows no box, so any recorded text is a failure and is printed.
    click(*window, "m_LBSave");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // The first number of a fresh database: the prefix JH and the count in eight digits.
    EXPECT_EQ(window->FDocID, QStringLiteral("JH00000001"));
    EXPECT_EQ(window->findChild<FieldLineEdit *>(QStringLiteral("cxDBTextEdit1"))->text(),
              QStringLiteral("JH00000001"));
    EXPECT_EQ(label("lbState"), QStringLiteral("已存盘"));
    // 10 at 35 plus 4 at 36 is 350 + 144 = 494.00.
    EXPECT_EQ(label("lbMoney"), QStringLiteral("494.00"));

    // The audit asks for confirmation, so the yes has to be waiting before the click.
    boxes.answerNext(true);
    click(*window, "m_LBAudit");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的要审核此【进货单】吗？")});
    EXPECT_EQ(label("lbState"), QStringLiteral("已审核"));
    // Auditing books the quantities into storage 1, one stock figure per commodity.
    EXPECT_DOUBLE_EQ(stock(Session::database(), 1, QStringLiteral("20001001")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(stock(Session::database(), 1, QStringLiteral("20001002")).toDouble(), 4);

    // Audited: rows can no longer be added, and a second audit is refused.
    boxes.clear();
    click(*window, "m_LBNewItem");
    boxes.answerNext(true);
    click(*window, "m_LBAudit");
    // The refused new row gives the first text. The audit asks its question before it looks at the
    // state, so the question is recorded ahead of the refusal.
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("非新建、存盘状态,不能编辑！"),
                                          QStringLiteral("真的要审核此【进货单】吗？"),
                                          QStringLiteral("此【进货单】已审核过,不能再审核！")}));
    // Still 10, not 20: the refused audit booked nothing a second time.
    EXPECT_DOUBLE_EQ(stock(Session::database(), 1, QStringLiteral("20001001")).toDouble(), 10);

    // A picture is taken only when the variable names a directory, and for SQLite alone, so that
    // the two backends do not write the same file.
    if (const QByteArray dir = qgetenv("ZU_SCREENSHOT_DIR"); !dir.isEmpty() && isSqlite()) {
        window->resize(1100, 520);
        settle();
        window->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("TfrmPurch.png")));
    }
}

// After the save and after the audit the window shows what the database holds: each row's
// "实时库存" the stock the audit booked, and a goods' name another user changed in between.
TEST_P(PurchWindowTest, AfterSaveAndAuditTheRowsShowWhatTheDatabaseHolds)
{
    typeSupplier(supplier);
    chooseStorage(1);
    addRow(QStringLiteral("20001001"), 10);
    addRow(QStringLiteral("20001002"), 4);
    // Taken as the starting point, so that the checks below hold whatever stock the rows began
    // with.
    const double first = window->detailQuery()->valueAt(0, QStringLiteral("stock")).toDouble();
    const double second = window->detailQuery()->valueAt(1, QStringLiteral("stock")).toDouble();
    click(*window, "m_LBSave");
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(window->detailQuery()->recordCount(), 2);
    EXPECT_EQ(detailValue(0, "seq"), QStringLiteral("1"));
    EXPECT_EQ(detailValue(1, "goods_name"), QStringLiteral("纯棉衬衫"));
    // Saving moves no stock; only the audit does.
    EXPECT_DOUBLE_EQ(window->detailQuery()->valueAt(0, QStringLiteral("stock")).toDouble(), first);

    // Plays the other user. The window is not told, so the new name can reach it only by reading
    // the rows again.
    Sql::exec(Session::database(), QStringLiteral("update zu_goods set goods_name='改名衬衫' where goods_code='20001'"));
    boxes.answerNext(true);
    click(*window, "m_LBAudit");
    EXPECT_EQ(label("lbState"), QStringLiteral("已审核"));
    // The stock must be read after the booking: a value read before it would lack the 10.
    EXPECT_DOUBLE_EQ(window->detailQuery()->valueAt(0, QStringLiteral("stock")).toDouble(), first + 10);
    EXPECT_DOUBLE_EQ(window->detailQuery()->valueAt(1, QStringLiteral("stock")).toDouble(), second + 4);
    EXPECT_EQ(detailValue(0, "goods_name"), QStringLiteral("改名衬衫"));
    EXPECT_EQ(detailValue(1, "goods_name"), QStringLiteral("改名衬衫"));
}

// A quantity with more places than the database keeps: after the save the window shows the
// quantity and the money as stored (PostgreSQL rounds them to four places), before and after the
// audit, whatever the backend made of them.
TEST_P(PurchWindowTest, AfterSaveAndAuditTheReceiptShowsTheStoredFigures)
{
    typeSupplier(supplier);
    chooseStorage(1);
    // Six decimal places, two more than PostgreSQL keeps.
    addRow(QStringLiteral("20001001"), 2.123456);
    const QString purchNum = QStringLiteral("select purch_num from zu_purch_detail where purch_id=:id");
    const QString purchMoney = QStringLiteral("select purch_money from zu_purch_master where purch_id=:id");
    // The same comparison runs after each button, since save and audit could each leave a typed
    // figure in the window.
    for (const char *button : {"m_LBSave", "m_LBAudit"}) {
        boxes.answerNext(true);
        click(*window, button);
        // The texts are not cleared between the rounds: none after the save, and after the audit
        // just its question.
        ASSERT_EQ(boxes.texts().size(), qstrcmp(button, "m_LBAudit") == 0 ? 1 : 0)
            << boxes.texts().join(QLatin1Char('|')).toStdString();
        const QVariantMap id{{QStringLiteral("id"), window->FDocID}};
        // Compared with what the database returns and not with a constant, because the backends
        // store different figures.
        EXPECT_DOUBLE_EQ(window->detailQuery()->valueAt(0, QStringLiteral("purch_num")).toDouble(),
                         Sql::scalar(db(), purchNum, id).toDouble())
            << button;
        EXPECT_DOUBLE_EQ(window->masterQuery()->value(QStringLiteral("purch_money")).toDouble(),
                         Sql::scalar(db(), purchMoney, id).toDouble())
            << button;
        // To four places 2.123456 becomes 2.1235; a window that kept the typed value would fail
        // here.
        if (!isSqlite())
            EXPECT_DOUBLE_EQ(window->detailQuery()->valueAt(0, QStringLiteral("purch_num")).toDouble(), 2.1235);
        // Showing the stored figures must not count as an edit, or the receipt would look changed
        // right after it was stored.
        EXPECT_FALSE(window->detailQuery()->hasPendingUpdates());
    }
    EXPECT_EQ(label("lbState"), QStringLiteral("已审核"));
}

// The database refuses the COMMIT itself (a deferred check, here a row that names no parent):
// nothing is saved, the window keeps the receipt as typed with its edits pending, and a save
// once the check is gone stores it as shown.
TEST_P(PurchWindowTest, ACommitTheDatabaseRefusesKeepsTheReceiptAsTyped)
{
    // This parent table stays empty, so whatever the child table names is missing from it.
    Sql::exec(db(), QStringLiteral("create table zu_test_parent(k varchar(20) primary key)"));
    // Being deferred, the check lets the insert pass and fails at COMMIT, after the receipt's own
    // statements have succeeded.
    Sql::exec(db(), QStringLiteral("create table zu_test_child(k varchar(20) references zu_test_parent(k) "
                                   "deferrable initially deferred)"));
    if (isSqlite()) {
        // Storing a receipt header also stores its number as a child without a parent.
        Sql::exec(db(), QStringLiteral("create trigger zu_test_check after insert on zu_purch_master "
                                       "begin insert into zu_test_child values(new.purch_id); end"));
        // SQLite enforces foreign keys per connection, so the switch is set on the session's
        // connection and not on the one that created the tables.
        Sql::exec(Session::database(), QStringLiteral("pragma foreign_keys=on"));
    } else {
        // PostgreSQL needs a function for the trigger's body, where SQLite takes the statements in
        // place.
        Sql::exec(db(), QStringLiteral("create function zu_test_child_row() returns trigger language plpgsql as "
                                       "$$ begin insert into zu_test_child values(new.purch_id); return new; end $$"));
        Sql::exec(db(), QStringLiteral("create trigger zu_test_check after insert on zu_purch_master "
                                       "for each row execute function zu_test_child_row()"));
    }
    typeSupplier(supplier);
    chooseStorage(1);
    addRow(QStringLiteral("20001001"), 3);
    addRow(QStringLiteral("20001002"), 4);
    click(*window, "m_LBSave");
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("保存失败，所做的修改没有保存")))
        << boxes.texts().first().toStdString();
    // Counted in the database itself: header and rows must both be gone, with no half of the
    // receipt left.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from zu_purch_master")).toInt(), 0);
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from zu_purch_detail")).toInt(), 0);
    // The number drawn for the failed save must not stay in the window, or the receipt would pass
    // for a stored one.
    EXPECT_TRUE(window->FDocID.isEmpty());
    EXPECT_TRUE(window->findChild<FieldLineEdit *>(QStringLiteral("cxDBTextEdit1"))->text().isEmpty());
    EXPECT_EQ(label("lbState"), QStringLiteral("新建"));
    EXPECT_EQ(label("lbSupplierName"), QStringLiteral("甲供应商"));
    ASSERT_EQ(window->detailQuery()->recordCount(), 2);
    EXPECT_EQ(detailValue(0, "commodity_code"), QStringLiteral("20001001"));
    EXPECT_DOUBLE_EQ(window->detailQuery()->valueAt(1, QStringLiteral("purch_num")).toDouble(), 4);
    // Both data sets must still hold their edits as pending, because the next save writes from
    // them.
    EXPECT_TRUE(window->detailQuery()->hasPendingUpdates());
    EXPECT_TRUE(window->masterQuery()->hasPendingUpdates());

    // PostgreSQL wants the table named when a trigger is dropped; SQLite takes the trigger's name
    // alone.
    Sql::exec(db(), QStringLiteral("drop trigger zu_test_check") + (isSqlite() ? QString() : QStringLiteral(" on zu_purch_master")));
    boxes.clear();
    click(*window, "m_LBSave");
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // The failed save used up no number, so the retry still gets the first one.
    EXPECT_EQ(window->FDocID, QStringLiteral("JH00000001"));
    EXPECT_EQ(label("lbState"), QStringLiteral("已存盘"));
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from zu_purch_detail where purch_id='JH00000001'"))
                  .toInt(),
              2);
    // The rows were typed before any number existed; the save has to give them the header's.
    EXPECT_EQ(detailValue(1, "purch_id"), QStringLiteral("JH00000001"));
    EXPECT_FALSE(window->detailQuery()->hasPendingUpdates());
}

// The header's read fails once, right after the COMMIT that stored the receipt (the storages are
// read through a view whose check fails at its first call once armed): the save stands, no
// failure is shown, and the window reads the receipt again and shows it as stored.
TEST_P(PurchWindowTest, AReadFailingAfterTheCommitStillShowsTheSavedReceipt)
{
    // SQLite fails through a C function and a flag, PostgreSQL through a function and a sequence;
    // the view on top is the same for both.
    const QSqlDatabase session = Session::database();
    if (isSqlite()) {
        // An SQLite function is known only to the connection it was registered on, and both
        // connections may read the view.
        for (const QSqlDatabase &connection : {session, db()}) {
            // Qt hands out the driver's handle as a variant that holds a sqlite3 pointer; data()
            // points at that pointer, hence the extra dereference.
            sqlite3 *handle = *static_cast<sqlite3 *const *>(connection.driver()->handle().data());
            ASSERT_EQ(sqlite3_create_function_v2(handle, "zu_test_read_ok", 0, SQLITE_UTF8, nullptr, &failOnceArmed,
                                                 nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
    } else {
        // Counts the calls. Starting at 100 it does not reach 1 by itself, so reads pass until the
        // sequence is set back.
        Sql::exec(db(), QStringLiteral("create sequence zu_test_reads start 100"));
        // A sequence does not go back when a transaction does, so the value 1 is used up by the
        // failing call and the next read gets 2.
        Sql::exec(db(), QStringLiteral("create function zu_test_read_ok() returns boolean language plpgsql as "
                                       "$$ begin if nextval('zu_test_reads') = 1 then raise exception 'read failed'; "
                                       "end if; return true; end $$"));
    }
    // The view takes over the table's name, so the window's own queries run into the check
    // unchanged.
    Sql::exec(db(), QStringLiteral("alter table zu_storage rename to zu_storage_t"));
    Sql::exec(db(), QStringLiteral("create view zu_storage as select * from zu_storage_t where zu_test_read_ok()"));
    typeSupplier(supplier);
    chooseStorage(1);
    addRow(QStringLiteral("20001001"), 3);
    // Armed: the next read of the storages fails.
    readsFailed = 0;
    // Armed after the receipt is typed, so that reads made during entry do not use up the failure.
    // With false as the last argument of setval the next nextval returns 1 itself.
    if (isSqlite())
        readFailureArmed = true;
    else
        Sql::exec(db(), QStringLiteral("select setval('zu_test_reads', 1, false)"));
    click(*window, "m_LBSave");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // Shows that the failure was really met. On PostgreSQL the failing call leaves the sequence at
    // 1, so a larger value means that a later read followed it.
    if (isSqlite())
        EXPECT_EQ(readsFailed, 1);
    else
        EXPECT_GT(Sql::scalar(db(), QStringLiteral("select last_value from zu_test_reads")).toInt(), 1);
    EXPECT_EQ(window->FDocID, QStringLiteral("JH00000001"));
    EXPECT_EQ(window->findChild<FieldLineEdit *>(QStringLiteral("cxDBTextEdit1"))->text(),
              QStringLiteral("JH00000001"));
    EXPECT_EQ(label("lbState"), QStringLiteral("已存盘"));
    // The storage's name comes from the view, so a filled one shows that the second read went
    // through.
    EXPECT_FALSE(window->masterQuery()->value(QStringLiteral("storage_name")).toString().isEmpty());
    EXPECT_FALSE(window->masterQuery()->hasPendingUpdates());
    EXPECT_EQ(detailValue(0, "purch_id"), QStringLiteral("JH00000001"));
    // 1 is the stored state the window shows as saved; elsewhere here 2 is audited and -1
    // cancelled.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select purch_state from zu_purch_master where purch_id='JH00000001'"))
                  .toInt(),
              1);
}

// The counter lost its row while receipts 1 and 2 are stored: the save passes over their numbers
// (on PostgreSQL too, where the insert that met the key ends the transaction), the counter
// catches up, and the header shows the receipt as stored, before and after its audit.
TEST_P(PurchWindowTest, ANumberAStoredReceiptHasIsPassedOverAndTheHeaderShowsTheStoredReceipt)
{
    const QSqlDatabase session = Session::database();
    // Stored directly with states 1 and 2 and no rows; what matters is that their numbers are
    // taken.
    addReceipt(session, QStringLiteral("JH00000001"), supplier, 1, 1, {});
    addReceipt(session, QStringLiteral("JH00000002"), supplier, 1, 2, {});
    // Without its row the counter starts over and would hand out 1 and 2 again.
    Sql::exec(session, QStringLiteral("delete from zu_tables"));
    typeSupplier(supplier);
    chooseStorage(1);
    addRow(QStringLiteral("20001001"), 3);
    click(*window, "m_LBSave");
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // 1 and 2 are met and passed over, so 3 is the first free number.
    EXPECT_EQ(window->FDocID, QStringLiteral("JH00000003"));
    // The counter must end at the number used, or the next receipt would run into the same ones
    // again.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select num from zu_tables where table_name='zu_purch_master'"))
                  .toInt(),
              3);
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from zu_purch_detail where purch_id='JH00000003'"))
                  .toInt(),
              1);
    // Reads one header column fresh from the database for the number the window holds at the time
    // of the call, converted as the window's own values are, so the times compare as text.
    auto stored = [&](const char *column) {
        return SqlStatement::fromDatabase(
                   Sql::scalar(db(), QStringLiteral("select %1 from zu_purch_master where purch_id=:id")
                                         .arg(QString::fromLatin1(column)),
                               {{QStringLiteral("id"), window->FDocID}}))
            .toString();
    };
    EXPECT_EQ(window->findChild<FieldLineEdit *>(QStringLiteral("cxDBTextEdit1"))->text(), window->FDocID);
    EXPECT_EQ(label("lbState"), QStringLiteral("已存盘"));
    // 3 at a cost price of 35.
    EXPECT_EQ(label("lbMoney"), QStringLiteral("105.00"));
    EXPECT_EQ(label("lbInput"), QStringLiteral("张三 ") + stored("input_time"));
    EXPECT_EQ(detailValue(0, "purch_id"), window->FDocID);

    boxes.answerNext(true);
    click(*window, "m_LBAudit");
    EXPECT_EQ(label("lbState"), QStringLiteral("已审核"));
    EXPECT_EQ(label("lbAudit"), QStringLiteral("张三 ") + stored("audit_time"));
    // The audit must leave the time of input as it was saved.
    EXPECT_EQ(label("lbInput"), QStringLiteral("张三 ") + stored("input_time"));
}

// A receipt another window cancelled after this one saved it: the audit is refused and the window
// shows the receipt as stored, cancelled, its rows unchanged and its stock not booked.
TEST_P(PurchWindowTest, AnAuditRefusedForAnotherWindowsCancelShowsTheStoredReceipt)
{
    typeSupplier(supplier);
    chooseStorage(1);
    addRow(QStringLiteral("20001001"), 3);
    click(*window, "m_LBSave");
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // Cancels the receipt directly in the database, so the window still believes it is merely
    // saved.
    Sql::exec(db(), QStringLiteral("update zu_purch_master set purch_state=-1 where purch_id=:id"),
              {{QStringLiteral("id"), window->FDocID}});
    boxes.answerNext(true);
    click(*window, "m_LBAudit");
    // The question comes first, so the refusal is the last text.
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("此【进货单】已经被取消,不能再审核！"));
    EXPECT_EQ(label("lbState"), QStringLiteral("已取消"));
    // The label joins the auditor and the time with a blank; with neither, just the blank is left.
    EXPECT_EQ(label("lbAudit"), QStringLiteral(" "));
    EXPECT_EQ(window->detailQuery()->recordCount(), 1);
    // Null and not 0: no stock was ever booked for this commodity.
    EXPECT_TRUE(stock(db(), 1, QStringLiteral("20001001")).isNull());
}

// Runs a table of codes through the same steps: new row, typed code, expected message. The first
// case leaves its row, so it uses row 0 and the later ones row 1.
TEST_P(PurchWindowTest, CodeEntryFindsOnlyTheSuppliersCommoditiesInUse)
{
    typeSupplier(supplier);
    chooseStorage(1);
    // The order matters: the last case repeats the first code and is refused only because the
    // first row is still there. The entry with quotes must be looked up as plain text and find
    // nothing.
    const struct
    {
        const char *code;
        const char *message; // empty: found
    } cases[] = {
        {"20001001", ""},
        {"20002001", "此商品不存在！"}, // another supplier's goods
        {"20003001", "此商品不存在！"}, // a disabled goods item
        {"20001003", "此商品不存在！"}, // a disabled commodity
        {"nothing", "此商品不存在！"},
        {"x' or '1'='1", "此商品不存在！"},
        {"20001001", "此商品已存在,不能重复！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        boxes.clear();
        click(*window, "m_LBNewItem");
        const int row = window->detailQuery()->recordCount() - 1;
        typeCell(row, QStringLiteral("commodity_code"), QString::fromLatin1(c.code));
        // No box joins to an empty text, so this one comparison covers both the found and the
        // refused codes.
        EXPECT_EQ(boxes.texts().join(QLatin1Char('|')), QString::fromUtf8(c.message));
        if (!*c.message)
            EXPECT_EQ(detailValue(row, "goods_name"), QStringLiteral("纯棉衬衫"));
        else if (QString::fromUtf8(c.message) == QStringLiteral("此商品不存在！"))
            EXPECT_TRUE(detailValue(row, "commodity_code").isEmpty()); // the row is emptied
        // Refused rows go again; the found one stays, so that the last case finds it present.
        if (*c.message)
            click(*window, "m_LBDelItem");
    }
}

// Goes through the header's refusals in the order a user could meet them, clearing the recorder
// before each so that one message is expected at a time.
TEST_P(PurchWindowTest, HeaderChecksRefuseWithTheirMessages)
{
    // Rows need a supplier first.
    click(*window, "m_LBNewItem");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("【供应商】不能为空！")});
    EXPECT_EQ(window->detailQuery()->recordCount(), 0);

    // Save needs a storage.
    boxes.clear();
    typeSupplier(supplier);
    click(*window, "m_LBSave");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("【仓位】不能为空！")});
    // The refusal has to come before anything is written.
    EXPECT_EQ(count(Session::database(), QStringLiteral("zu_purch_master")), 0);

    // An unknown supplier is named so; once rows exist the supplier cannot change.
    boxes.clear();
    typeSupplier(QStringLiteral("999999"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("没有此【供应商】！")});
    typeSupplier(supplier);
    chooseStorage(1);
    addRow(QStringLiteral("20001001"), 1);
    boxes.clear();
    // This supplier exists, so the refusal is due to the row already entered, whose commodity
    // belongs to the first supplier.
    typeSupplier(QStringLiteral("000002"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("添加明细后，不能更改再【供应商】！")});
    // The refused code must not stay in the header's data.
    EXPECT_EQ(window->masterQuery()->value(QStringLiteral("supplier_code")).toString(), supplier);
}

// One button, two results: an unsaved receipt vanishes from the window, a stored one stays with
// its rows and changes state.
TEST_P(PurchWindowTest, CancelDropsANewReceiptAndCancelsASavedOne)
{
    typeSupplier(supplier);
    chooseStorage(1);
    addRow(QStringLiteral("20001001"), 2);
    boxes.answerNext(true);
    click(*window, "m_LBCancel");
    EXPECT_TRUE(window->masterQuery()->isEmpty());
    EXPECT_TRUE(window->detailQuery()->isEmpty());

    // The same window must take a new receipt right after the dropped one, without being opened
    // again.
    typeSupplier(supplier);
    chooseStorage(1);
    addRow(QStringLiteral("20001001"), 2);
    click(*window, "m_LBSave");
    boxes.clear();
    boxes.answerNext(true);
    click(*window, "m_LBCancel");
    EXPECT_EQ(label("lbState"), QStringLiteral("已取消"));
    EXPECT_EQ(window->detailQuery()->recordCount(), 1);
    boxes.answerNext(true);
    click(*window, "m_LBCancel");
    // The cancel asks before it checks the state, so its refusal comes last.
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("此【进货单】已经被取消,不能再取消！"));
}

// Picks two commodities at once, one of which is already on the receipt.
TEST_P(PurchWindowTest, PickedCommoditiesFillTheRowAndNewOnesButNeverTwice)
{
    typeSupplier(supplier);
    chooseStorage(1);
    addRow(QStringLiteral("20001001"), 3);
    click(*window, "m_LBNewItem");
    // Registered before the dialog opens, because the opening call does not return until the
    // dialog is closed.
    whenModal<TfrmCommoditySelected>([](TfrmCommoditySelected *picker) {
        // Only this supplier's commodities in use are offered.
        QStringList offered;
        for (int row = 0; row < picker->mainQuery()->recordCount(); ++row)
            offered.append(picker->mainQuery()->valueAt(row, QStringLiteral("commodity_code")).toString());
        // Sorted because the order in which they are offered is not at issue here.
        offered.sort();
        EXPECT_EQ(offered, QStringList({QStringLiteral("20001001"), QStringLiteral("20001002")}));
        auto *grid = picker->findChild<DataGrid *>(QStringLiteral("cxGrid1"));
        const int column = grid->columnOfField(QStringLiteral("selected"));
        for (int row = 0; row < picker->mainQuery()->recordCount(); ++row)
            grid->model()->setData(grid->model()->index(row, column), Qt::Checked, Qt::CheckStateRole);
        // Takes over both ticked commodities and lets the blocked call go on.
        picker->selectedClick();
    });
    // Sent in place of a click in the code cell; row 1 is the empty row just added.
    emit window->grid()->pickRequested(1, QStringLiteral("commodity_code"));
    settle();
    // 20001002 fills the empty row 1 and 20001001 is refused as already present, which leaves two
    // rows and one message.
    EXPECT_EQ(window->detailQuery()->recordCount(), 2);
    EXPECT_EQ(detailValue(0, "commodity_code"), QStringLiteral("20001001"));
    EXPECT_EQ(detailValue(1, "commodity_code"), QStringLiteral("20001002"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("此商品已存在,不能重复！")});
}

// Stores one receipt in each of three states, finds two of them through the dialog the list opens
// by itself, then opens one from the list.
TEST_P(PurchWindowTest, TheListAsksForConditionsOnceAndOpensTheReceipt)
{
    window.reset();
    const QSqlDatabase session = Session::database();
    // States 1, 2 and -1: saved, audited, cancelled.
    addReceipt(session, QStringLiteral("JH00000001"), supplier, 1, 1,
               {{QStringLiteral("20001001"), 1, 35, 79}});
    addReceipt(session, QStringLiteral("JH00000002"), supplier, 1, 2,
               {{QStringLiteral("20001001"), 2, 35, 79}});
    addReceipt(session, QStringLiteral("JH00000003"), supplier, 1, -1,
               {{QStringLiteral("20001001"), 3, 35, 79}});

    TfrmPurchList list;
    bool asked = false;
    QStringList cutOff; // state boxes the dialog shows smaller than their text needs
    const bool sqlite = isSqlite();
    // The flag and the list of texts are captured by reference, so both must outlive the dialog.
    whenModal<TfrmPurchFind>([&asked, &cutOff, sqlite](TfrmPurchFind *find) {
        asked = true;
        for (const QCheckBox *box : find->findChildren<QCheckBox *>()) {
            if (box->width() < box->sizeHint().width() || box->height() < box->sizeHint().height())
                cutOff.append(box->text());
        }
        // Ticks two state boxes; by the result below they stand for audited and cancelled.
        FindEditorText::setText(find->findChild<QWidget *>(QStringLiteral("cxCheckBox2")),
                                QStringLiteral("1"));
        FindEditorText::setText(find->findChild<QWidget *>(QStringLiteral("cxCheckBox5")),
                                QStringLiteral("1"));
        if (sqlite)
            screenshot(*find, QStringLiteral("TfrmPurchFind"));
        find->findChild<QPushButton *>(QStringLiteral("cxButton1"))->click();
    });
    list.show();
    list.activateWindow();
    EXPECT_EQ(list.masterQuery()->recordCount(), 0); // it opens empty
    // The dialog comes up from the event loop after the list is shown, not within show(). The wait
    // processes events for at least a second, 200 rounds of 5 ms, before giving up.
    for (int i = 0; i < 200 && !asked; ++i) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
    settle();
    ASSERT_TRUE(asked);
    EXPECT_TRUE(cutOff.isEmpty()) << cutOff.join(QLatin1Char(' ')).toStdString();
    QStringList ids;
    for (int row = 0; row < list.masterQuery()->recordCount(); ++row)
        ids.append(list.masterQuery()->valueAt(row, QStringLiteral("purch_id")).toString());
    ids.sort();
    EXPECT_EQ(ids, QStringList({QStringLiteral("JH00000002"), QStringLiteral("JH00000003")}));
    // The timer has to be stopped once the dialog has been shown, or it would ask for conditions
    // again.
    EXPECT_FALSE(list.activateFindTimer()->isActive());
    if (sqlite)
        screenshot(list, QStringLiteral("TfrmPurchList"));

    list.masterQuery()->locate(QStringLiteral("purch_id"), QStringLiteral("JH00000002"));
    QString opened;
    // Notes the state and number shown and closes the receipt, so that the double click below can
    // return.
    whenModal<TfrmPurch>([&opened](TfrmPurch *document) {
        opened = document->findChild<QLabel *>(QStringLiteral("lbState"))->text() + document->FDocID;
        document->reject();
    });
    list.cxGrid1DBTableView1DblClick();
    EXPECT_EQ(opened, QStringLiteral("已审核JH00000002"));
}

// Prints and previews first from the receipt, then from the list, with the output recorded.
TEST_P(PurchWindowTest, PrintingRunsTheKindsTemplatesWithTheirRows)
{
    typeSupplier(supplier);
    chooseStorage(1);
    addRow(QStringLiteral("20001001"), 2);
    click(*window, "m_LBSave");
    QTemporaryDir dir;
    {
        RecordingOutput output(dir.filePath(QStringLiteral("receipt.pdf")));
        click(*window, "m_LBPrint");
        click(*window, "m_LBPreview");
        EXPECT_EQ(output.calls,
                  QStringList({QStringLiteral("print:direct"), QStringLiteral("preview:打印预览")}));
    }
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("receipt.pdf"))).size() > 0);

    window.reset();
    TfrmPurchList list;
    // Accepts the dialog with no condition set; the one stored receipt is then found.
    whenModal<TfrmPurchFind>(
        [](TfrmPurchFind *find) { find->findChild<QPushButton *>(QStringLiteral("cxButton1"))->click(); });
    list.m_LBFindClick();
    ASSERT_EQ(list.masterQuery()->recordCount(), 1);
    // While the list prints, the rows follow the master being printed; afterwards they are not
    // read while browsing.
    QStringList readFor;
    // Notes which receipt the rows are read for at each reset that leaves the data set open. The
    // list is the connection's context, so the connection ends with it.
    QObject::connect(list.detailQuery(), &SqlDataSet::reset, &list, [&list, &readFor] {
        if (list.detailQuery()->isOpen())
            readFor.append(list.detailQuery()->param(QStringLiteral("purch_id")).toString());
    });
    {
        RecordingOutput output(dir.filePath(QStringLiteral("list.pdf")));
        click(list, "m_LBPreview");
        EXPECT_EQ(output.calls, QStringList{QStringLiteral("preview:打印预览")});
    }
    EXPECT_TRUE(readFor.contains(QStringLiteral("JH00000001")));
    // The link to the master exists for printing alone; left in place, it would read rows at each
    // step through the list.
    EXPECT_EQ(list.detailQuery()->master(), nullptr);
}

// The grants of each window are kept on the buttons its toolbar really has.
TEST_P(PurchWindowTest, TheSeededGrantableButtonsAreTheToolbars)
{
    TfrmPurchList list;
    // Both windows are handled through their common base, so one body covers the receipt and the
    // list.
    for (TfrmBase *w : {static_cast<TfrmBase *>(window.get()), static_cast<TfrmBase *>(&list)}) {
        // The class name is the key under which a window's buttons are seeded, so renaming a class
        // calls for a change to the seed rows too.
        const QString className = QString::fromLatin1(w->metaObject()->className());
        SCOPED_TRACE(className.toStdString());
        QStringList toolbar;
        for (const QAbstractButton *button : w->findChildren<QAbstractButton *>()) {
            // The name prefix tells toolbar buttons from the window's other buttons.
            if (button->objectName().startsWith(QLatin1String("m_LB")))
                toolbar.append(button->objectName());
        }
        QStringList seeded;
        QSqlQuery rows = Sql::exec(Session::database(),
                                   QStringLiteral("select button_code from zu_buttons where from_class=:c"),
                                   {{QStringLiteral("c"), className}});
        while (rows.next())
            seeded.append(Sql::value(rows, 0).toString());
        toolbar.sort();
        seeded.sort();
        // Equality of the sorted lists catches both a button without a seed row and a seed row
        // without a button.
        EXPECT_EQ(seeded, toolbar);
    }
}

// A TEST_P suite runs only for the parameters it is instantiated with; here these are the
// backends.
ZU_INSTANTIATE_BACKENDS(PurchWindowTest);
