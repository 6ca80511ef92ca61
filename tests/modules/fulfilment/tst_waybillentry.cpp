/*
 * Drives the waybill entry window and the scanning dialog it opens against a test database, by key
 * presses, clicks and direct edits of the entry grid's data set. A document number arrives by
 * scan, by picker or in a grid cell, the row is filled from that document's record, and the tests
 * expect zu_picking_master to stay as it was until the window's save button is clicked. The
 * fixture seeds three documents and opens one window per test. Work on the dialog goes through
 * withScanner, because the dialog is modal: the callback's checks run while it is up, and those
 * after the call run once it has closed.
 */
#include "MenuUser.h"
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "PickingFixture.h"
#include "TestDatabase.h"

#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/LookupComboBox.h"
#include "modules/fulfilment/ufrmPickingEdit.h"
#include "modules/fulfilment/ufrmPickingFind.h"
#include "modules/fulfilment/ufrmPickingList.h"
#include "modules/fulfilment/ufrmPost.h"
#include "WindowActions.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace PickingFixture;

// The result has the prefix FH and eight digits, one above the number given. Text without digits
// counts as zero, so "abc" and an empty string both give FH00000001. A bare 41 gains the prefix
// and the padding, a carry keeps the width (99 gives 00000100), and a doubled prefix comes out
// single.
TEST(PostNumbers, TheNextNumberAfterAnEntry)
{
    const struct
    {
        const char *number;
        const char *next;
    } cases[] = {{"FH00000041", "FH00000042"}, {"abc", "FH00000001"}, {"", "FH00000001"},
                 {"FH00000099", "FH00000100"}, {"41", "FH00000042"},  {"FHFH00000007", "FH00000008"}};
    // The cases share one expectation, so the input is printed on a mismatch to tell them apart.
    for (const auto &c : cases)
        EXPECT_EQ(TfrmPost::nextPickingId(QString::fromLatin1(c.number)), QString::fromLatin1(c.next))
            << c.number;
}

// The three seeded documents differ in what the dialog branches on: FH00000041 has a courier and a
// waybill, FH00000042 a courier only, FH00000050 neither. 41 and 42 are neighbours so that
// stepping to the next number finds a document, and there is no 43, so that the step after it
// misses.
class WaybillEntryTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skip in the base only returns from the base's SetUp, so it has to
        // be checked here before the database is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The session comes first: the seeding below and the window both work on its connection.
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        const QSqlDatabase db = Session::database();
        addMasterData(db);
        // An empty courier is bound as null, but an empty waybill as an empty string. FH00000050
        // therefore has no courier at all, which is the case where the dialog falls back to its
        // default one.
        for (const auto &[id, buyer, receiver, post, postNo] :
             QList<std::tuple<const char *, const char *, const char *, const char *, const char *>>{
                 {"FH00000041", "买家甲", "收货甲", "SF", "SF041"},
                 {"FH00000042", "买家乙", "收货乙", "YT", ""},
                 {"FH00000050", "买家丙", "收货丙", "", ""}})
            Sql::exec(db,
                      QStringLiteral("insert into zu_picking_master(picking_id,picking_state,buyer_nick,"
                                     "receiver_name,post,post_no) values(:id,1,:buyer,:receiver,:post,:no)"),
                      {{QStringLiteral("id"), QString::fromLatin1(id)},
                       {QStringLiteral("buyer"), QString::fromUtf8(buyer)},
                       {QStringLiteral("receiver"), QString::fromUtf8(receiver)},
                       {QStringLiteral("post"), *post ? QVariant(QString::fromLatin1(post)) : QVariant()},
                       {QStringLiteral("no"), QString::fromLatin1(postNo)}});
        // Created after the rows are in, so the window never sees a half-seeded table.
        entry = std::make_unique<TfrmPickingEdit>();
        entry->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // The window goes while the session is still open, so that nothing it holds outlives the
        // connection. After an early return from SetUp the pointer is null and the reset does
        // nothing.
        entry.reset();
        Session::close();
        DatabaseTest::TearDown();
    }

    // The scanning dialog as "新增" opens it over the entry grid; body runs while it is shown.
    void withScanner(const std::function<void(TfrmPost &)> &body)
    {
        bool ran = false;
        // Armed before the click, because the click does not return until the dialog has closed.
        // For the same reason body and ran can be captured by reference.
        whenModal<TfrmPost>([&body, &ran](TfrmPost *post) {
            body(*post);
            ran = true;
            // Closing the dialog lets the click return. A failed ASSERT inside body leaves only
            // body, so this line is still reached.
            post->reject();
        });
        entry->findChild<QAbstractButton *>(QStringLiteral("lbnew"))->click();
        // Without this check a dialog that never opened would pass the test, as none of the
        // expectations in body would have run.
        EXPECT_TRUE(ran);
    }

    // EXPECT is used because ASSERT needs a function that returns void. The failure names the
    // missing widget before the caller uses the pointer.
    template <class T>
    T *child(QWidget &w, const char *name)
    {
        T *found = w.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Puts the number in as a whole and ends it with Return, the key on which the dialog is
    // expected to look the document up.
    void scan(TfrmPost &post, const QString &number)
    {
        auto *edit = child<QLineEdit>(post, "cxButtonEdit1");
        edit->setText(number);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Reads the data set, not the painted cells, and turns a null into an empty string. The order
    // of the fields matters: the expected lists follow it, and mid(0, 3) on the result leaves
    // courier, number and waybill.
    QStringList entryRow(int row)
    {
        QStringList values;
        for (const char *field : {"post", "picking_id", "post_no", "buyer_nick", "receiver_name"})
            values.append(entry->entryQuery()->valueAt(row, QString::fromLatin1(field)).toString());
        return values;
    }

    // Asks the database itself, past the grid's data set, so it shows what has really been
    // written. A missing document gives an empty list, which differs from the two empty strings of
    // a document with neither value.
    QStringList stored(const QString &id)
    {
        QSqlQuery q =
            Sql::exec(Session::database(),
                      QStringLiteral("select post,post_no from zu_picking_master where picking_id=:id"),
                      {{QStringLiteral("id"), id}});
        if (!q.next())
            return {};
        return {Sql::value(q, 0).toString(), Sql::value(q, 1).toString()};
    }

    std::unique_ptr<TfrmPickingEdit> entry;
};

// Follows the chain 41, 42, 43. The first entry is confirmed with Return in the waybill box and
// the second with the button, so both ways of confirming are covered, and the third number has no
// document.
TEST_P(WaybillEntryTest, AutoLoadsTheNextNumberAfterEachEntryAndAnUnknownOneAppendsNothing)
{
    MessageBoxRecorder boxes;
    withScanner([&](TfrmPost &dialog) {
        TfrmPost *post = &dialog;
        // Nothing to start from: the default courier is chosen.
        EXPECT_EQ(child<LookupComboBox>(*post, "cxLookupComboBox1")->currentKey().toString(),
                  QStringLiteral("SF"));
        // Set before the first entry is confirmed, since it decides whether the next number is
        // loaded or the boxes are left empty.
        child<QCheckBox>(*post, "cxCheckBox2")->setChecked(true);
        scan(*post, QStringLiteral("FH00000041"));
        EXPECT_EQ(child<QLabel>(*post, "lable_buyer_nick")->text(), QStringLiteral("买家甲"));
        EXPECT_EQ(child<QLabel>(*post, "lable_receiver_name")->text(), QStringLiteral("收货甲"));
        auto *waybill = child<QLineEdit>(*post, "cxTextEdit1");
        // The document's own waybill is offered first. Overwriting it with SF777 makes the grid
        // differ from the database, which the last check of this test relies on.
        EXPECT_EQ(waybill->text(), QStringLiteral("SF041"));
        waybill->setText(QStringLiteral("SF777"));
        QTest::keyClick(waybill, Qt::Key_Return);

        // ASSERT, because reading row 0 makes no sense if the entry was not appended.
        ASSERT_EQ(entry->entryQuery()->recordCount(), 1);
        EXPECT_EQ(entryRow(0),
                  QStringList({QStringLiteral("SF"), QStringLiteral("FH00000041"), QStringLiteral("SF777"),
                               QStringLiteral("买家甲"), QStringLiteral("收货甲")}));
        screenshot(*post, "scanning_dialog");
        // FH00000042 came next at once, with its own courier.
        EXPECT_EQ(child<QLineEdit>(*post, "cxButtonEdit1")->text(), QStringLiteral("FH00000042"));
        EXPECT_EQ(child<QLabel>(*post, "lable_buyer_nick")->text(), QStringLiteral("买家乙"));
        EXPECT_EQ(child<LookupComboBox>(*post, "cxLookupComboBox1")->currentKey().toString(),
                  QStringLiteral("YT"));
        // The same box serves each entry, so the pointer taken for the first document is still
        // good. FH00000042 has no waybill of its own, so the text comes from here alone.
        waybill->setText(QStringLiteral("YT888"));
        child<QAbstractButton>(*post, "cxButton1")->click();
        ASSERT_EQ(entry->entryQuery()->recordCount(), 2);
        EXPECT_EQ(entryRow(1).mid(0, 3),
                  QStringList({QStringLiteral("YT"), QStringLiteral("FH00000042"), QStringLiteral("YT888")}));

        // FH00000043 does not exist: said so, labels cleared, and confirming appends nothing.
        EXPECT_EQ(child<QLineEdit>(*post, "cxButtonEdit1")->text(), QStringLiteral("FH00000043"));
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("此拣货单号不存在！")});
        EXPECT_TRUE(child<QLabel>(*post, "lable_buyer_nick")->text().isEmpty());
        child<QAbstractButton>(*post, "cxButton1")->click();
        EXPECT_EQ(entry->entryQuery()->recordCount(), 2);
    });
    // The rows stay in the grid after the dialog closed; nothing reached the database before the
    // entry window saves.
    EXPECT_EQ(entry->entryQuery()->recordCount(), 2);
    EXPECT_EQ(entryRow(1).mid(0, 3),
              QStringList({QStringLiteral("YT"), QStringLiteral("FH00000042"), QStringLiteral("YT888")}));
    // The grid row says SF777 while the table still says SF041, so confirming in the dialog has
    // not written through.
    EXPECT_EQ(stored(QStringLiteral("FH00000041")),
              QStringList({QStringLiteral("SF"), QStringLiteral("SF041")}));
}

// The number's button opens the picking list as a picker: its search first, then "选好了" on a
// row fills the dialog from that document.
TEST_P(WaybillEntryTest, TheNumbersButtonPicksADocumentFromThePickingList)
{
    MessageBoxRecorder boxes;
    withScanner([&](TfrmPost &dialog) {
        TfrmPost *post = &dialog;
        // Set at the innermost step only, so it proves that the whole chain of dialogs was gone
        // through.
        bool picked = false;
        // The handlers are nested in the order the dialogs appear: the list comes up first, and
        // its search dialog opens on top of it. The inner one is armed while the list is already
        // shown.
        whenModal<TfrmPickingList>([&picked](TfrmPickingList *list) {
            whenModal<TfrmPickingFind>([list, &picked](TfrmPickingFind *find) {
                find->accept();
                // The list runs its search once the search dialog has closed: wait for its rows.
                auto *poll = new QTimer(list);
                // The rows cannot be awaited inside this handler, because the search starts only
                // after it has returned and its dialog has closed. A timer checks from the event
                // loop instead.
                poll->setInterval(10);
                // The counter is shared because the timer's lambda outlives this handler. The
                // test's own picked flag can stay a reference, as it lives until the list has
                // closed.
                auto tries = std::make_shared<int>(0);
                // The list is parent of the timer and context of the connection, so neither can
                // fire after the list is gone.
                QObject::connect(poll, &QTimer::timeout, list, [list, poll, tries, &picked] {
                    // While the search dialog is still closing, it and not the list is the active
                    // modal widget. An open but empty query also counts as not ready.
                    if (QApplication::activeModalWidget() != list || !list->masterQuery()->isOpen()
                        || list->masterQuery()->isEmpty()) {
                        // At one try per 10 ms this gives up on try 501, after about five seconds.
                        // Rejecting the list then lets the trigger below return, so the test fails
                        // and does not hang.
                        if (++*tries > 500) {
                            poll->stop();
                            ADD_FAILURE() << "the list showed no rows after its search";
                            list->reject();
                        }
                        return;
                    }
                    // Stopped before the click, since a further tick would press the button a
                    // second time.
                    poll->stop();
                    // Moves the list to the row that the select button is to hand back. 42 is not
                    // the first document seeded, so picking it shows that the current row counts.
                    ASSERT_TRUE(list->masterQuery()->locate(QStringLiteral("picking_id"),
                                                            QStringLiteral("FH00000042")));
                    auto *select = list->findChild<QAbstractButton *>(QStringLiteral("BLSelect"));
                    ASSERT_NE(select, nullptr);
                    // Checked on its own, because click() works on a hidden button as well.
                    EXPECT_TRUE(select->isVisible());
                    select->click();
                    picked = true;
                });
                poll->start();
            });
        });
        // Returns only when the list has closed, so the flag and the filled boxes can be checked
        // straight after.
        post->findChild<QAction *>(QStringLiteral("cxButtonEdit1Button"))->trigger();
        EXPECT_TRUE(picked);
        EXPECT_EQ(child<QLineEdit>(*post, "cxButtonEdit1")->text(), QStringLiteral("FH00000042"));
        EXPECT_EQ(child<QLabel>(*post, "lable_buyer_nick")->text(), QStringLiteral("买家乙"));
    });
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
}

// cxCheckBox1 locks the courier; cxCheckBox2, which loads the next number, is left alone here.
// FH00000041 carries SF, so YT still showing after its scan means that the lock wins over the
// document.
TEST_P(WaybillEntryTest, TheLockKeepsTheCourierAndWithoutAutoTheEditorsEmpty)
{
    MessageBoxRecorder boxes;
    withScanner([&](TfrmPost &dialog) {
        TfrmPost *post = &dialog;
        auto *courier = child<LookupComboBox>(*post, "cxLookupComboBox1");
        // Chosen before locking, since the lock disables the combo box.
        courier->setCurrentKey(QStringLiteral("YT"));
        child<QCheckBox>(*post, "cxCheckBox1")->setChecked(true);
        EXPECT_FALSE(courier->isEnabled());
        scan(*post, QStringLiteral("FH00000041"));
        EXPECT_EQ(courier->currentKey().toString(), QStringLiteral("YT"));
        child<QLineEdit>(*post, "cxTextEdit1")->setText(QStringLiteral("YT100"));
        child<QAbstractButton>(*post, "cxButton1")->click();
        ASSERT_EQ(entry->entryQuery()->recordCount(), 1);
        EXPECT_EQ(entryRow(0).mid(0, 3),
                  QStringList({QStringLiteral("YT"), QStringLiteral("FH00000041"), QStringLiteral("YT100")}));
        // FH00000042 exists and would have been loaded if the dialog went on by itself, so an
        // empty box shows that it did not.
        EXPECT_TRUE(child<QLineEdit>(*post, "cxButtonEdit1")->text().isEmpty());
        EXPECT_TRUE(child<QLineEdit>(*post, "cxTextEdit1")->text().isEmpty());

        // Unlocked, a document without courier takes the default one, one with a courier its own.
        child<QCheckBox>(*post, "cxCheckBox1")->setChecked(false);
        EXPECT_TRUE(courier->isEnabled());
        scan(*post, QStringLiteral("FH00000050"));
        // YT was still showing from the locked entry, so SF here is a real change to the default
        // and not a leftover.
        EXPECT_EQ(courier->currentKey().toString(), QStringLiteral("SF"));
        scan(*post, QStringLiteral("FH00000042"));
        EXPECT_EQ(courier->currentKey().toString(), QStringLiteral("YT"));
    });
    // The two scans after unlocking were not confirmed, so they leave no rows behind.
    ASSERT_EQ(entry->entryQuery()->recordCount(), 1);
    EXPECT_EQ(entryRow(0).mid(0, 3),
              QStringList({QStringLiteral("YT"), QStringLiteral("FH00000041"), QStringLiteral("YT100")}));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
}

TEST_P(WaybillEntryTest, ANumberTypedIntoTheGridFillsTheRowOrEmptiesIt)
{
    SqlDataSet *rows = entry->entryQuery();
    // The known number fills all five fields. The unknown one empties all five, including the
    // number just typed.
    const struct
    {
        const char *number;
        QStringList row;
    } cases[] = {
        {"FH00000041", {"SF", "FH00000041", "SF041", "买家甲", "收货甲"}},
        {"FH09999999", {"", "", "", "", ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        rows->append();
        // Set before the number so that a leftover would show: the fill has to replace this text
        // with SF041, and the unknown number has to blank it.
        rows->setValue(QStringLiteral("post_no"), QStringLiteral("typed before"));
        rows->setValue(QStringLiteral("picking_id"), QString::fromLatin1(c.number));
        rows->post();
        // Lets anything the post has queued run before the row is read.
        QApplication::processEvents();
        // Each case appends a row of its own, so the current row is read and not row 0.
        EXPECT_EQ(entryRow(rows->currentRow()), c.row);
    }
}

// On the empty grid of a window opened from the menu the packer starts the first row by hand
// (Down, Insert, or just typing) and types a number, which fills the row from its document.
TEST_P(WaybillEntryTest, TheFirstRowIsStartedByHand)
{
    MenuUser user(Session::database(), QStringLiteral("E01"), QStringLiteral("张三"));
    const struct
    {
        const char *how;
        // Key_unknown stands for no starting key: the first character typed has to open the row.
        Qt::Key key;
    } starts[] = {{"Down", Qt::Key_Down}, {"Insert", Qt::Key_Insert}, {"typing", Qt::Key_unknown}};
    for (const auto &start : starts) {
        SCOPED_TRACE(start.how);
        // A new window for each way of starting, because each needs a grid without rows.
        auto *window = user.open<TfrmPickingEdit>(QStringLiteral("TfrmPickingEdit"), QStringLiteral("快递单批量录入"),
                                                  {QStringLiteral("lbnew"), QStringLiteral("blsave")});
        ASSERT_NE(window, nullptr);
        DataGrid *grid = window->grid();
        ASSERT_EQ(window->entryQuery()->recordCount(), 0);
        // Gives the grid the focus as a user would. The keys below go to the focus widget, so the
        // test stops if the click did not move it there.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        ASSERT_EQ(QApplication::focusWidget(), grid);
        if (start.key != Qt::Key_unknown) {
            QTest::keyClick(grid, start.key);
            // Down and Insert add the row at once, before a character is typed. With plain typing
            // there is no row yet, so these checks are left out.
            EXPECT_EQ(window->entryQuery()->recordCount(), 1);
            EXPECT_EQ(grid->currentField(), QStringLiteral("picking_id"));
        }
        // Each key goes where the focus is, as the keyboard sends it.
        for (const QChar c : QStringLiteral("FH00000041"))
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
        // Still one row: the typed characters shared it, and Return did not start another.
        ASSERT_EQ(window->entryQuery()->recordCount(), 1);
        // Read from this window and not through entryRow, which looks at the fixture's own window.
        const QStringList row{window->entryQuery()->valueAt(0, QStringLiteral("post")).toString(),
                              window->entryQuery()->valueAt(0, QStringLiteral("picking_id")).toString(),
                              window->entryQuery()->valueAt(0, QStringLiteral("post_no")).toString(),
                              window->entryQuery()->valueAt(0, QStringLiteral("buyer_nick")).toString()};
        EXPECT_EQ(row, (QStringList{QStringLiteral("SF"), QStringLiteral("FH00000041"), QStringLiteral("SF041"),
                                    QStringLiteral("买家甲")}));
        // After the fill the cursor stands on the courier, the field the packer goes on with.
        EXPECT_EQ(grid->currentField(), QStringLiteral("post"));
        window->close();
    }
}

// FH00000041 is entered twice, around a row the database refuses. The first save gets past row 0
// and fails on row 1, so the table must show 41 with its old values again. With row 1 mended, the
// second save writes 41 as FIRST and then as LATER.
TEST_P(WaybillEntryTest, SaveWritesEveryRowInOneTransactionOrNone)
{
    const QSqlDatabase db = Session::database();
    SqlDataSet *rows = entry->entryQuery();
    for (const auto &[post, id, postNo] : QList<std::tuple<const char *, const char *, const char *>>{
             {"YT", "FH00000041", "FIRST"}, {"SF", "FH00000042", "BAD"}, {"YT", "FH00000041", "LATER"}}) {
        // As the packer types: the number (the row is read from its document), then courier and waybill.
        rows->append();
        rows->setValue(QStringLiteral("picking_id"), QString::fromLatin1(id));
        rows->post();
        QApplication::processEvents();
        // Edited only after the fill has run, as the fill replaces any courier and waybill entered
        // before it.
        rows->edit();
        rows->setValue(QStringLiteral("post"), QString::fromLatin1(post));
        rows->setValue(QStringLiteral("post_no"), QString::fromLatin1(postNo));
        rows->post();
        QApplication::processEvents();
    }
    EXPECT_EQ(entryRow(0),
              QStringList({QStringLiteral("YT"), QStringLiteral("FH00000041"), QStringLiteral("FIRST"),
                           QStringLiteral("买家甲"), QStringLiteral("收货甲")}));
    // The database refuses the waybill "BAD" (a fault on the second row).
    QSqlQuery fixture(db);
    // In SQLite raise(abort) undoes only the failing statement and leaves the transaction open.
    // FH00000041 going back to SF041 therefore depends on the save rolling back.
    if (isSqlite()) {
        ASSERT_TRUE(fixture.exec(QStringLiteral(
            "create trigger zu_test_refuse before update on zu_picking_master when new.post_no='BAD' "
            "begin select raise(abort,'refused'); end")));
    } else {
        // PostgreSQL keeps the condition in a function, which must exist before the trigger names
        // it. It returns new so that the other updates go through; a null would silently drop
        // them.
        ASSERT_TRUE(fixture.exec(QStringLiteral(
            "create function zu_test_refuse() returns trigger language plpgsql as $$ begin "
            "if new.post_no='BAD' then raise exception 'refused'; end if; return new; end $$")));
        ASSERT_TRUE(
            fixture.exec(QStringLiteral("create trigger zu_test_refuse before update on zu_picking_master "
                                        "for each row execute function zu_test_refuse()")));
    }
    MessageBoxRecorder boxes;
    entry->findChild<QAbstractButton *>(QStringLiteral("blsave"))->click();
    // The question and then the error. ASSERT guards the at(1) below.
    ASSERT_EQ(boxes.texts().size(), 2);
    // The question counts as accepted unless answerNext says otherwise, so this save goes ahead.
    EXPECT_EQ(boxes.texts().at(0), QStringLiteral("保存后系统将自动发货,真的要【保存】吗！"));
    EXPECT_TRUE(boxes.texts().at(1).contains(QStringLiteral("refused"))) << boxes.texts().at(1).toStdString();
    EXPECT_EQ(stored(QStringLiteral("FH00000041")),
              QStringList({QStringLiteral("SF"), QStringLiteral("SF041")}));
    // A null QString equals an empty one, so this holds for the empty waybill seeded in SetUp.
    EXPECT_EQ(stored(QStringLiteral("FH00000042")), QStringList({QStringLiteral("YT"), QString()}));
    // A failed save leaves the rows in the grid, which is what makes mending row 1 possible.
    EXPECT_EQ(rows->recordCount(), 3);

    // Mended, the same rows save; the later row of a document is written last.
    rows->setCurrentRow(1);
    rows->edit();
    rows->setValue(QStringLiteral("post_no"), QStringLiteral("SF042"));
    rows->post();
    boxes.clear();
    entry->findChild<QAbstractButton *>(QStringLiteral("blsave"))->click();
    // Only the question this time, so no error followed it.
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(stored(QStringLiteral("FH00000041")),
              QStringList({QStringLiteral("YT"), QStringLiteral("LATER")}));
    EXPECT_EQ(stored(QStringLiteral("FH00000042")),
              QStringList({QStringLiteral("SF"), QStringLiteral("SF042")}));
    // The cursor was on row 1 before the save, so a successful save has moved it to the first row.
    EXPECT_EQ(rows->currentRow(), 0);
    // Cancel writes nothing.
    rows->setCurrentRow(2);
    rows->edit();
    rows->setValue(QStringLiteral("post_no"), QStringLiteral("NEVER"));
    rows->post();
    // Must come before the click, as the question is asked during it.
    boxes.answerNext(false);
    entry->findChild<QAbstractButton *>(QStringLiteral("blsave"))->click();
    EXPECT_EQ(stored(QStringLiteral("FH00000041")),
              QStringList({QStringLiteral("YT"), QStringLiteral("LATER")}));
}

// The TEST_P bodies above run only through this instantiation. The plain TEST at the top uses no
// database and needs none.
ZU_INSTANTIATE_BACKENDS(WaybillEntryTest);
