/*
 * Drives the voucher window TfrmProof with simulated mouse and keyboard input and checks its
 * editors, its message boxes and the rows it stores. SetUp opens a session and inserts three
 * items; most tests then call open, fill rows through enterItem and typeAmount, and press the
 * window's buttons. Two tests reach the window through MenuUser instead, and StateTable calls
 * DocumentService without a window. A stored voucher is in state 1 when saved, 2 when audited and
 * -1 when cancelled. Tests that check messages create their MessageBoxRecorder first and clear it
 * before the step whose messages they compare.
 */
#include "FinanceFixture.h"
#include "MenuUser.h"
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentService.h"
#include "framework/editors/FieldDateEdit.h"
#include "modules/finance/zuProofD70/CashVoucher.h"
#include "modules/finance/zuProofD70/RowProof.h"
#include "modules/finance/zuProofD70/ufrmBtypeFind.h"
#include "modules/finance/zuProofD70/ufrmBtypeSelected.h"
#include "modules/finance/zuProofD70/ufrmProof.h"
#include "WindowActions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/QTest>

#include <memory>

using namespace FinanceFixture;

// The cash-journal voucher window offscreen: its row editors, its save and its states.
class ProofTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skip in the base SetUp returns only from that function, so it has
        // to be checked here before the session uses the database.
        if (HasFatalFailure() || IsSkipped())
            return;
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        // These are the item codes the tests type. The names hold Chinese text and are decoded as
        // UTF-8, while the codes are plain ASCII.
        for (const auto &[id, name] :
             {std::pair{"101", "销售收入"}, std::pair{"201", "房租"}, std::pair{"202", "水电"}})
            Sql::exec(Session::database(),
                      QStringLiteral("insert into zu_btype(btype_id,btype_name) values(:i,:n)"),
                      {{QStringLiteral("i"), QString::fromLatin1(id)},
                       {QStringLiteral("n"), QString::fromUtf8(name)}});
    }
    void TearDown() override
    {
        // The window goes first, since it works on the session's connection, which the next line
        // closes.
        window.reset();
        Session::close();
        DatabaseTest::TearDown();
    }
    // Shows a new window in place of the previous one; an empty id gives a new voucher, any other
    // id the stored one. Row pointers taken from the earlier window must not be used afterwards.
    void open(const QString &id = {})
    {
        window = std::make_unique<TfrmProof>();
        // The number has to be set before show, so that the window knows which voucher to display
        // when it appears.
        window->FDocID = id;
        window->show();
        // The focus checks need the window active, also under a display without a window manager.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), 2000));
        settle();
    }
    // Counts from 0, whereas the stored seq and the messages count from 1: row(3) is the row a
    // refusal calls 第4行. The row is looked up afresh at each call, so a test need not hold a
    // pointer.
    TRowProof *row(int i) { return window->rows().at(i); }
    // Reaches an editor as a user does: with a click unless the keyboard brought the focus there;
    // text already in it is selected with Ctrl+A, so that typing replaces it.
    static void reach(QLineEdit *edit)
    {
        if (!edit->hasFocus())
            QTest::mouseClick(edit, Qt::LeftButton);
        // Only text that parses as a non-zero number is selected: 10.00 is, but 0.00 is left as it
        // stands, so that the editor's own handling of a zero is what gets tested. An item shown
        // as [101]销售收入 does not parse, yields 0 and is not selected either.
        if (!edit->text().isEmpty() && QLocale(QLocale::C).toDouble(edit->text()) != 0)
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    }
    // Types an item code and presses Enter in a row's item editor.
    void enterItem(int i, const QString &code)
    {
        QLineEdit *edit = row(i)->btypeEditor();
        reach(edit);
        QTest::keyClicks(edit, code);
        QTest::keyClick(edit, Qt::Key_Return);
        // Lets the pending events run, so that the lookup's result and the move of the focus can
        // be checked right after this call.
        settle();
    }
    // An amount typed as it stands: a zero amount is typed over without selecting it.
    void typeAmount(QLineEdit *edit, const QString &text)
    {
        reach(edit);
        QTest::keyClicks(edit, text);
        settle();
    }
    // Runs on the session's connection and returns a single value, so the queries without a where
    // clause count on the table holding one matching row.
    QVariant stored(const QString &sql) { return Sql::scalar(Session::database(), sql); }

    // Stays null in tests that open the voucher through MenuUser or need no window; row and the
    // helpers built on it may be used only after open.
    std::unique_ptr<TfrmProof> window;
};

TEST_P(ProofTest, ANewVoucherHasEightEmptyRowsAndToday)
{
    open();
    EXPECT_EQ(window->rows().size(), 8);
    EXPECT_EQ(window->masterQuery()->value(QStringLiteral("workdate")).toString(),
              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("lbState"))->text(), QStringLiteral("新建"));
    // Rows stand directly under each other, 41 pixels high, as wide as their editors.
    EXPECT_EQ(row(1)->y(), row(0)->y() + 41);
    // The sum is 812 pixels: three parts of 260, 220 and 165, a gap of 2, and another 165.
    EXPECT_EQ(row(0)->width(), 260 + 220 + 165 + 2 + 165);
}

// Fills the first and third rows and leaves the second empty, to show that a gap is neither stored
// nor closed up.
TEST_P(ProofTest, RowsKeepTheirPositionsAndTheMoneyIsReceivedLessPaid)
{
    MessageBoxRecorder boxes;
    open();
    enterItem(0, QStringLiteral("101"));
    // Enter in the item editor must lead to the received amount, as no row above has an amount
    // yet.
    EXPECT_EQ(QApplication::focusWidget(), row(0)->debitEditor());
    typeAmount(row(0)->debitEditor(), QStringLiteral("500"));
    row(0)->setMemovalue(QStringLiteral("门店收入"));
    enterItem(2, QStringLiteral("201"));
    // The row above received money: on to the paid amount.
    typeAmount(row(2)->lenderEditor(), QStringLiteral("120"));
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("edDebitTotal"))->text(),
              QStringLiteral("￥500.00"));
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("edLenderTotal"))->text(),
              QStringLiteral("￥120.00"));
    click(*window, "m_LBSave");
    settle();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // The exact number relies on this being the first voucher saved in the test's database.
    EXPECT_EQ(window->FDocID, QStringLiteral("PZ00000001"));
    // Received 500 less paid 120 gives 380.
    EXPECT_EQ(exact(stored(QStringLiteral("select proof_money from zu_record_proof_master"))),
              QStringLiteral("380.0000"));
    // Eight rows are shown but only the two filled ones are stored.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from zu_record_proof_detail")).toInt(), 2);
    // Item 201 was entered at index 2, so its seq is 3 and not 2, although it is the second row
    // stored.
    EXPECT_EQ(stored(QStringLiteral("select seq from zu_record_proof_detail where btype_id='201'")).toInt(),
              3);
    EXPECT_EQ(row(0)->btypeEditor()->text(), QStringLiteral("[101]销售收入"));
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("lbState"))->text(), QStringLiteral("已存盘"));
    // The picture is written only when the variable names a directory; an ordinary run leaves no
    // file behind.
    if (qEnvironmentVariableIsSet("ZU_SCREENSHOT_DIR"))
        window->grab().save(
            QDir(qEnvironmentVariable("ZU_SCREENSHOT_DIR")).filePath(QStringLiteral("voucher.png")));
}

TEST_P(ProofTest, TypingAPaidAmountClearsTheReceivedOne)
{
    open();
    typeAmount(row(0)->debitEditor(), QStringLiteral("100"));
    // The value is read before the paid amount is typed, to make sure that there was something to
    // clear.
    EXPECT_EQ(row(0)->debitvalue(), 100.0);
    typeAmount(row(0)->lenderEditor(), QStringLiteral("7"));
    EXPECT_EQ(row(0)->debitvalue(), 0.0);
    EXPECT_EQ(row(0)->lendervalue(), 7.0);
}

// Opened from the menu, an item typed and entered: the focus is on the received amount, and the
// digits typed replace its zero. A key the paid amount refuses leaves the received one alone; a
// paid amount typed replaces the received one.
TEST_P(ProofTest, AmountsAreTypedOverTheirZero)
{
    MenuUser user(Session::database(), QStringLiteral("E01"), QStringLiteral("张三"));
    auto *voucher = user.open<TfrmProof>(QStringLiteral("TfrmProof"), QStringLiteral("资金流水凭证"),
                                         {QStringLiteral("m_LBNew"), QStringLiteral("m_LBSave")});
    ASSERT_NE(voucher, nullptr);
    TRowProof *first = voucher->rows().at(0);
    QTest::mouseClick(first->btypeEditor(), Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("101"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    // This is fatal because the next keys go to whatever widget has the focus; from a wrong one
    // the later checks would say nothing about the amount.
    ASSERT_EQ(QApplication::focusWidget(), first->debitEditor());
    // Typed without reach, so nothing selects the text beforehand: 500 comes out only if the
    // editor replaces its own zero.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("500"));
    settle();
    EXPECT_EQ(first->debitvalue(), 500.0);
    EXPECT_EQ(voucher->findChild<QLineEdit *>(QStringLiteral("edDebitTotal"))->text(), QStringLiteral("￥500.00"));
    if (qEnvironmentVariableIsSet("ZU_SCREENSHOT_DIR"))
        voucher->grab().save(
            QDir(qEnvironmentVariable("ZU_SCREENSHOT_DIR")).filePath(QStringLiteral("voucher-typed.png")));

    // On to the paid amount; Delete at its end removes nothing and clears nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), first->lenderEditor());
    // Moves the cursor to the end without selecting, which leaves Delete nothing to remove. The
    // key is sent, yet the text does not change, and so the 500 received must stay.
    first->lenderEditor()->end(false);
    QTest::keyClick(first->lenderEditor(), Qt::Key_Delete);
    EXPECT_EQ(first->debitvalue(), 500.0);
    EXPECT_EQ(first->lendervalue(), 0.0);
    // The first key that does change the paid amount is the one that clears the received amount.
    QTest::keyClicks(first->lenderEditor(), QStringLiteral("3"));
    EXPECT_EQ(first->lendervalue(), 3.0);
    EXPECT_EQ(first->debitvalue(), 0.0);
}

// The item picker's search as the user works it: opened by a double click in a row's item editor,
// then "查找"; Enter in the code and in the name moves on and keeps the search open, and its OK
// shows the items of the code typed.
TEST_P(ProofTest, EnterInTheItemSearchMovesOnWithoutConfirmingIt)
{
    MenuUser user(Session::database(), QStringLiteral("E01"), QStringLiteral("张三"));
    auto *voucher = user.open<TfrmProof>(QStringLiteral("TfrmProof"), QStringLiteral("资金流水凭证"),
                                         {QStringLiteral("m_LBNew"), QStringLiteral("m_LBSave")});
    ASSERT_NE(voucher, nullptr);
    // These are filled inside the dialog handlers and checked after the dialogs have closed.
    QStringList focusPath;
    QList<bool> openAfterEnter;
    QStringList listed;
    // The handlers are registered before the action that opens their dialog, and they nest: the
    // one for the picker registers the one for the search, then clicks the button that opens it.
    whenModal<TfrmBtypeSelected>([&](TfrmBtypeSelected *picker) {
        whenModal<TfrmBtypeFind>([&](TfrmBtypeFind *find) {
            find->activateWindow();
            // A fatal assertion leaves only this handler and not the test; the check further down
            // that focusPath is not empty catches that case.
            ASSERT_TRUE(QTest::qWaitForWindowActive(find));
            QTest::mouseClick(find->findChild<QLineEdit *>(QStringLiteral("cxTextEdit1")), Qt::LeftButton);
            // The first round types 201 into the code and presses Enter; the second types nothing
            // into the name, so there Enter alone is tested.
            for (const QString &typed : {QStringLiteral("201"), QString()}) {
                QTest::keyClicks(QApplication::focusWidget(), typed);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                settle();
                openAfterEnter.append(find->isVisible());
                focusPath.append(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
                // If Enter closed the search, the remaining steps would act on a dialog that is no
                // longer shown. The recorded false then fails the comparison after the dialogs.
                if (!find->isVisible())
                    return;
            }
            QTest::mouseClick(find->findChild<QAbstractButton *>(QStringLiteral("cxButton1")), Qt::LeftButton);
        });
        QTest::mouseClick(picker->findChild<QAbstractButton *>(QStringLiteral("m_LBFind")), Qt::LeftButton);
        settle();
        // The list is read while the picker is still open, because its query belongs to the
        // dialog.
        for (int row = 0; row < picker->mainQuery()->recordCount(); ++row)
            listed.append(picker->mainQuery()->valueAt(row, QStringLiteral("btype_id")).toString());
        // Leaves the picker without choosing an item; the test is about the search alone.
        picker->reject();
    });
    // The double click sets off the whole chain, so both handlers have finished by the time the
    // results are compared.
    QTest::mouseDClick(voucher->rows().at(0)->btypeEditor(), Qt::LeftButton);
    settle();
    EXPECT_EQ(openAfterEnter, (QList<bool>{true, true}));
    ASSERT_FALSE(focusPath.isEmpty());
    EXPECT_EQ(focusPath.first(), QStringLiteral("cxTextEdit2"));
    // Guarded because the search may have closed at the first Enter, in which case there is no
    // second entry to read.
    if (focusPath.size() > 1)
        EXPECT_NE(focusPath.at(1), QStringLiteral("cxTextEdit2")) << "Enter in the name did not move on";
    // The search narrows the three items from SetUp to the one whose code was typed.
    EXPECT_EQ(listed, QStringList{QStringLiteral("201")});
}

TEST_P(ProofTest, ItemEntryCases)
{
    MessageBoxRecorder boxes;
    open();
    // Unknown code: refused, the item unchanged.
    enterItem(0, QStringLiteral("999"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("此【往来单位】不能存在！")});
    EXPECT_TRUE(row(0)->btypecode().isEmpty());
    // Empty: accepted without a lookup, the focus moves on.
    boxes.clear();
    // Entering nothing in an empty editor must not bring up the message that an unknown code does.
    enterItem(1, QString());
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), row(1)->debitEditor());
}

TEST_P(ProofTest, AnAmountWithoutItemIsRefusedNamingTheRow)
{
    MessageBoxRecorder boxes;
    open();
    enterItem(0, QStringLiteral("101"));
    typeAmount(row(0)->debitEditor(), QStringLiteral("10"));
    // Index 3 is the fourth row, the one the refusal has to name, although it is only the second
    // row with an amount.
    typeAmount(row(3)->lenderEditor(), QStringLiteral("4"));
    click(*window, "m_LBSave");
    settle();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("第4行有金额,但没有收支项目,不能保存！")});
    // The refusal must come before anything is written: not even the valid first row may leave a
    // master record.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from zu_record_proof_master")).toInt(), 0);
    // The rows stay as typed; the item given, the save goes through.
    EXPECT_EQ(row(3)->lendervalue(), 4.0);
    enterItem(3, QStringLiteral("202"));
    boxes.clear();
    click(*window, "m_LBSave");
    settle();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // Received 10 less paid 4 gives 6, so the row refused before is now part of the total.
    EXPECT_EQ(exact(stored(QStringLiteral("select proof_money from zu_record_proof_master"))),
              QStringLiteral("6.0000"));
}

TEST_P(ProofTest, SavingWithoutADateIsRefused)
{
    MessageBoxRecorder boxes;
    open();
    // The date is cleared in the dataset and not through the date editor, then posted so that the
    // save sees the row without it.
    window->masterQuery()->setValue(QStringLiteral("workdate"), QVariant());
    window->masterQuery()->post();
    click(*window, "m_LBSave");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("【记帐日期】不能为空！")});
    EXPECT_EQ(stored(QStringLiteral("select count(*) from zu_record_proof_master")).toInt(), 0);
}

TEST_P(ProofTest, AnAuditedVoucherOpensReadOnlyAndRefusesTheSave)
{
    MessageBoxRecorder boxes;
    open();
    enterItem(0, QStringLiteral("101"));
    typeAmount(row(0)->debitEditor(), QStringLiteral("10"));
    click(*window, "m_LBSave");
    settle();
    // A typed row that is not saved: the audit would drop it.
    typeAmount(row(1)->debitEditor(), QStringLiteral("3"));
    boxes.clear();
    click(*window, "m_LBAudit");
    // Only the last message is compared, which leaves room for others before it.
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("请先存盘,再审核！"));
    click(*window, "m_LBNew");
    // Opens the saved voucher in a fresh window, so the unsaved amount of 3 plays no part in the
    // audit that follows.
    open(QStringLiteral("PZ00000001"));
    click(*window, "m_LBAudit");
    settle();
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("lbState"))->text(), QStringLiteral("已审核"));
    // The rows without an item are checked too: an audited voucher may not be extended by typing
    // into an empty row.
    for (TRowProof *r : window->rows())
        EXPECT_TRUE(r->ReadOnly());
    click(*window, "m_LBNewItem");
    // Adding a row is still possible after the audit, and the new one, the ninth after the initial
    // eight, is editable. The refusal of the save below therefore comes from the voucher's state
    // and not from locked editors.
    EXPECT_EQ(window->rows().size(), 9);
    EXPECT_FALSE(window->rows().last()->ReadOnly());
    boxes.clear();
    click(*window, "m_LBSave");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("非新建、存盘状态,不能编辑！")});
}

TEST_P(ProofTest, ASaveOverAVoucherCancelledInAnotherWindowIsRefused)
{
    MessageBoxRecorder boxes;
    open();
    enterItem(0, QStringLiteral("101"));
    typeAmount(row(0)->debitEditor(), QStringLiteral("10"));
    click(*window, "m_LBSave");
    settle();
    // Another window cancels it.
    DocumentService other(CashVoucher::kind(), Session::database(), QStringLiteral("李四"));
    // The cancel is given state 1, the one the save has just stored. It bypasses the window, which
    // is not told and still shows a saved voucher.
    ASSERT_EQ(other.cancel(window->FDocID, 1), DocumentService::Outcome::Done);
    typeAmount(row(0)->debitEditor(), QStringLiteral("99"));
    boxes.clear();
    click(*window, "m_LBSave");
    settle();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("非新建、存盘状态,不能编辑！")});
    // The 99 typed after the cancel must not reach the database: the detail keeps its 10 and the
    // master stays cancelled.
    EXPECT_EQ(exact(stored(QStringLiteral("select debit_money from zu_record_proof_detail"))),
              QStringLiteral("10.0000"));
    EXPECT_EQ(stored(QStringLiteral("select proof_state from zu_record_proof_master")).toInt(), -1);
}

TEST_P(ProofTest, TwelveStoredRowsOpenAsTwelve)
{
    // The voucher is inserted with SQL to get a stored one with more rows than the eight a new
    // voucher starts with. Its total of 12 matches the twelve rows of 1 below.
    Sql::exec(Session::database(),
              QStringLiteral("insert into zu_record_proof_master(proof_id,workdate,proof_money,"
                             "proof_state) values('PZ00000007','2026-03-05',12,1)"));
    for (int seq = 1; seq <= 12; ++seq)
        Sql::exec(Session::database(),
                  QStringLiteral(
                      "insert into zu_record_proof_detail(proof_id,seq,btype_id,debit_money,lender_money) "
                      "values('PZ00000007',:s,'101',1,0)"),
                  {{QStringLiteral("s"), seq}});
    open(QStringLiteral("PZ00000007"));
    EXPECT_EQ(window->rows().size(), 12);
    EXPECT_EQ(window->debitTotal(), 12.0);
    // The last index, 11, holds seq 12; its text shows that the item's name is looked up for rows
    // beyond the eighth as well.
    EXPECT_EQ(row(11)->btypeEditor()->text(), QStringLiteral("[101]销售收入"));
}

TEST_P(ProofTest, TheApplicationsWheelScrollsTheRowsOnePage)
{
    open();
    // Twenty rows on top of the initial eight make 28, at 41 pixels each about 1148 pixels, enough
    // to need scrolling.
    for (int i = 0; i < 20; ++i)
        click(*window, "m_LBNewItem");
    settle();
    QScrollBar *bar = window->scrollBox()->verticalScrollBar();
    // Without a scroll range the bar would stay at 0 and the comparisons below would prove
    // nothing.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0); // the last added row was scrolled into view

    // The events are sent to the native window handle and not to a widget, so the rows are reached
    // without the cursor being over them. The handle exists only once the window has been shown.
    QWindow *handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    // An angle of 120 is one notch of an ordinary wheel; a negative angle turns towards the user
    // and scrolls down.
    auto turn = [&](int delta) {
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(handle, &wheel);
    };
    turn(-120);
    // One notch moves a whole page but cannot pass the end, hence the smaller of the page step and
    // the maximum.
    EXPECT_EQ(bar->value(), std::min(bar->pageStep(), bar->maximum()));
    turn(120);
    EXPECT_EQ(bar->value(), 0);
    // The wheel of any window of the application scrolls them while the voucher is open.
    QWidget other;
    other.show();
    settle();
    // The bar is back at 0 from the turn upwards, so a page of movement here can only come from
    // the event sent to the other window.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(other.windowHandle(), &wheel);
    EXPECT_EQ(bar->value(), std::min(bar->pageStep(), bar->maximum()));
}

// GoogleTest expands parameterised tests when it initialises, so StateTable is run on the backends
// too, although it is defined below this line.
ZU_INSTANTIATE_BACKENDS(ProofTest);

// The voucher's refusals by state, through the mechanism on the window's own connection.
TEST_P(ProofTest, StateTable)
{
    // For each starting state the table holds the refusal expected from an audit and from a
    // cancel; an empty text means that the action goes through.
    const struct
    {
        int state;
        const char *audit;
        const char *cancel;
    } cases[] = {
        {1, "", ""},
        {2, "此【记帐凭证】已审核,不能再审核！", "已审核的单据,不能再取消！"},
        {-1, "此【记帐凭证】已经取消,不能再审核！", "此【记帐凭证】已经取消,不能再取消！"},
    };
    DocumentService service(CashVoucher::kind(), QSqlDatabase::database(Session::fixedConnectionName, false),
                            QStringLiteral("张三"));
    int n = 0;
    // Three states times two actions give six vouchers, one per attempt, so that no attempt starts
    // from the state another has left.
    for (const auto &c : cases) {
        for (const bool audit : {true, false}) {
            // The counter is padded to seven digits, which gives PZ90000001 to PZ90000006.
            const QString id = QStringLiteral("PZ9%1").arg(++n, 7, 10, QLatin1Char('0'));
            // Inserting with SQL puts the voucher straight into the wanted state, without
            // depending on the actions under test.
            Sql::exec(Session::database(),
                      QStringLiteral(
                          "insert into zu_record_proof_master(proof_id,workdate,proof_money,proof_state) "
                          "values(:id,'2026-03-05',0,:s)"),
                      {{QStringLiteral("id"), id}, {QStringLiteral("s"), c.state}});
            // Stays empty when no AppError is thrown, which is how the table writes success.
            QString refusal;
            try {
                if (audit)
                    service.audit(id, c.state);
                else
                    service.cancel(id, c.state);
            } catch (const AppError &error) {
                refusal = error.message();
            }
            EXPECT_EQ(refusal, QString::fromUtf8(audit ? c.audit : c.cancel)) << c.state << audit;
            // A refused action must leave the state as it was; otherwise an audit leads to 2 and a
            // cancel to -1. From state 2, for example, both are refused and 2 remains.
            const int expected = !refusal.isEmpty() ? c.state : audit ? 2 : -1;
            EXPECT_EQ(state(Session::database(), CashVoucher::kind(), id), expected);
        }
    }
}
