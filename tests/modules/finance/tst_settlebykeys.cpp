/*
 * Drives the settlement window with synthetic clicks and keystrokes and compares what its labels
 * and grid show with what the database holds. SetUp stores and audits one receipt of 1000.00 and
 * one return of 200.00 before it opens the window, so the vouchers are ready to be picked. The
 * helpers reach buttons, labels and grid cells by name through the shared window pointer, and let
 * pending events run after an action before anything is read. The single test is one long session:
 * each part builds on the rows, current cell and document state left by the part before it.
 */
#include "EditorInput.h"
#include "FinanceFixture.h"
#include "MenuUser.h"
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "TestDatabase.h"

#include "db/Amount.h"
#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/LookupComboBox.h"
#include "modules/finance/zuSRM70/SupplierSettlement.h"
#include "modules/finance/zuSRM70/ufrmSettle.h"
#include "modules/finance/zuSRM70/ufrmVoucherSelected.h"
#include "modules/stock/PurchaseReceipt.h"
#include "modules/stock/SupplierReturn.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QtTest/QTest>

using namespace FinanceFixture;

namespace {

const QString supplier = QStringLiteral("000001");
const QString shirt = QStringLiteral("20001001");

void settle()
{
    // Handling one event may post another, such as a queued repaint or a delayed close, so a
    // single pass could leave the window half updated. Three passes follow such chains a few steps
    // deep.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void click(QWidget &window, const char *name)
{
    auto *button = window.findChild<QAbstractButton *>(QString::fromLatin1(name));
    // A fatal assertion leaves only this helper. With a missing button the test is marked as
    // failed, but the caller carries on with its next statement.
    ASSERT_NE(button, nullptr) << name;
    button->click();
    settle();
}

} // namespace

// A clerk (no administrator) opens the settlement window from the menu and enters a settlement
// with the keyboard: the supplier's code typed, the vouchers ticked, the fees chosen and typed
// into their grid cell by cell, rows removed and changed in any order, a refused save put right
// and saved again. What the panel shows is what is stored.
class SettleByKeysTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or skip inside the base SetUp returns from that function alone, so it
        // has to be asked for here before the database is touched.
        if (HasFatalFailure() || IsSkipped())
            return;
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        const QSqlDatabase session = Session::database();
        using namespace PurchaseFixture;
        addSupplier(session, supplier, QStringLiteral("甲供应商"));
        addStorage(session, 9, QStringLiteral("退货仓"), -1);
        addGoods(session, QStringLiteral("20001"), QStringLiteral("纯棉衬衫"), supplier);
        addCommodity(session, shirt, QStringLiteral("20001"), 100, 150);
        addEarnPay(session, 1, QStringLiteral("运费"));
        addEarnPay(session, 2, QStringLiteral("包装费"));
        addEarnPay(session, 3, QStringLiteral("装卸费"));
        // Five pieces at 100 and 150 each give the 500 and 750. The return saved below takes two
        // of them out of storage 9, so the stock must exist before that return is audited.
        Sql::exec(session,
                  QStringLiteral("insert into zu_stock(storage_id,commodity_code,stock,stock_cmoney,"
                                 "stock_smoney) values(9,:c,5,500,750)"),
                  {{QStringLiteral("c"), shirt}});
        const QString connection = Session::dbconn();
        // 10 x 100 makes the receipt worth 1000.00 and 2 x 100 makes the return worth 200.00; the
        // 800.00 expected throughout the test is their difference.
        receiptId = saveReceipt(connection, supplier, 1, {{shirt, 10, 100, 150}});
        // audit gives back the refusal text, so an empty string means that the document was
        // audited.
        ASSERT_EQ(audit(connection, PurchaseReceipt::kind(), receiptId), QString());
        returnId = saveReturn(connection, supplier, 9, {{shirt, 2, 100, 150}});
        ASSERT_EQ(audit(connection, SupplierReturn::kind(), returnId), QString());
        user = std::make_unique<MenuUser>(session, QStringLiteral("E01"), QStringLiteral("张三"));
        window = user->open<TfrmSettle>(QStringLiteral("TfrmSettle"), QStringLiteral("供应商结算单"),
                                        {QStringLiteral("m_LBNew"), QStringLiteral("m_LBNewItem"),
                                         QStringLiteral("m_LBSave"), QStringLiteral("m_LBAudit")});
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        // The menu user was built on the session's connection, so it goes first, while that
        // connection is still open; the base class cleans up last.
        user.reset();
        Session::close();
        DatabaseTest::TearDown();
    }

    QString label(const char *name)
    {
        // A label that is missing yields a text no expectation uses, so the comparison fails
        // readably instead of crashing on a null pointer.
        auto *l = window->findChild<QLabel *>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<none>");
    }

    QModelIndex feeCell(int row, const char *field)
    {
        // The column is looked up by field name, which keeps the test independent of the order of
        // the grid's columns.
        DataGrid *fees = window->feeGrid();
        return fees->model()->index(row, fees->columnOfField(QString::fromLatin1(field)));
    }

    // The list open in the item cell, if any (a closed one lingers hidden until deleted).
    LookupComboBox *openList()
    {
        // Item views make their cell editors children of the viewport, not of the view itself, so
        // the search starts there.
        for (LookupComboBox *list : window->feeGrid()->viewport()->findChildren<LookupComboBox *>()) {
            if (list->isVisible())
                return list;
        }
        return nullptr;
    }

    // The item chosen in the row's item cell as a user does: F2 opens the cell's list, F4 drops it
    // down, the arrow keys move to the item (the first press takes the first), Enter takes it.
    void chooseItem(int row, int downPresses)
    {
        DataGrid *fees = window->feeGrid();
        fees->setFocus();
        // F2 edits the current cell, so the item cell has to be current, and the grid focused,
        // before the key is sent.
        fees->setCurrentIndex(feeCell(row, "outlay_id"));
        QTest::keyClick(fees, Qt::Key_F2);
        LookupComboBox *list = openList();
        ASSERT_NE(list, nullptr) << "no list opened in the item cell";
        // The list is looked up anew for each key, because a key press may close it and a pointer
        // kept from before would then be stale. From an empty cell, one press lands on 运费 and two
        // on 包装费; from a filled cell the presses count on from the item already there.
        for (int i = 0; i < downPresses && openList(); ++i)
            QTest::keyClick(openList(), Qt::Key_Down);
        if (openList())
            QTest::keyClick(openList(), Qt::Key_Return);
        settle();
    }

    void typeAmount(int row, const QString &text)
    {
        ASSERT_TRUE(typeIntoCell(window->feeGrid(), feeCell(row, "outlay_money"), text));
        settle();
    }

    // Reads the data set behind the grid, so a match shows that choosing an item also brought its
    // name into the row.
    QString feeItem(int row) { return window->feeQuery()->valueAt(row, QStringLiteral("outlay_name")).toString(); }

    // The supplier's code is passed as parameter s with each query, though just the account query
    // names it.
    QString stored(const QString &sql)
    {
        return Sql::scalar(Session::database(), sql, {{QStringLiteral("s"), supplier}}).toString();
    }

    QString receiptId;
    QString returnId;
    std::unique_ptr<MenuUser> user;
    // Handed out by user->open; the fixture never deletes it.
    TfrmSettle *window = nullptr;
};

TEST_P(SettleByKeysTest, FeesTypedInAnyOrderAreSavedAsShownAndARefusedSaveIsPutRight)
{
    // Lives through the whole test and is cleared before each click whose messages are compared,
    // so earlier boxes cannot slip into the comparison.
    MessageBoxRecorder boxes;
    click(*window, "m_LBNew");
    QWidget *editor = window->findChild<QWidget *>(QStringLiteral("cxDBButtonEdit1"));
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor, Qt::LeftButton);
    QTest::keyClicks(editor, supplier);
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(label("lbSupplierName"), QStringLiteral("甲供应商"));
    // The handler is registered before the click, because the picker is modal and the click does
    // not return until it closes. Each row is posted before the next becomes current, so that both
    // ticks are in place when the selection is taken over.
    whenModal<TfrmVoucherSelected>([](TfrmVoucherSelected *picker) {
        SqlDataSet *candidates = picker->mainQuery();
        for (int row = 0; row < candidates->recordCount(); ++row) {
            candidates->setCurrentRow(row);
            candidates->setValue(QStringLiteral("selected"), 1);
            candidates->post();
        }
        picker->selectedClick();
    });
    click(*window, "m_LBNewItem");
    ASSERT_EQ(window->detailQuery()->recordCount(), 2);

    // Three fees: the amount of the second typed before its item, the first then removed, the
    // third given the item the second already has.
    click(*window, "m_LBFeeInsert");
    chooseItem(0, 1);
    typeAmount(0, QStringLiteral("30"));
    click(*window, "m_LBFeeInsert");
    typeAmount(1, QStringLiteral("12.5"));
    chooseItem(1, 2);
    click(*window, "m_LBFeeInsert");
    chooseItem(2, 2);
    typeAmount(2, QStringLiteral("7"));
    ASSERT_EQ(window->feeQuery()->recordCount(), 3);
    EXPECT_EQ(feeItem(0), QStringLiteral("运费"));
    EXPECT_EQ(feeItem(1), QStringLiteral("包装费"));
    EXPECT_EQ(feeItem(2), QStringLiteral("包装费"));
    // Deletion works on the current row, so row 0 is made current first. Afterwards the rows move
    // up: 12.50 is row 0 and 7.00 is row 1.
    window->feeGrid()->setCurrentIndex(feeCell(0, "outlay_money"));
    click(*window, "m_LBFeeDelete");
    ASSERT_EQ(window->feeQuery()->recordCount(), 2);

    boxes.clear();
    click(*window, "m_LBSave");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("费用项目【包装费】重复,不能保存！")});
    // A refused save must leave no trace: no number on the window, the state still new and no
    // master row stored.
    EXPECT_TRUE(window->FDocID.isEmpty());
    EXPECT_EQ(label("lbState"), QStringLiteral("新建"));
    EXPECT_EQ(stored(QStringLiteral("select count(*) from zu_settle_master")), QStringLiteral("0"));

    // The clerk gives the last fee its own item and saves again: the number the refused save
    // took is given out again, and the panel shows the stored settlement.
    chooseItem(1, 1);
    // The cell already held 包装费, so a single press was enough to reach the third item.
    EXPECT_EQ(feeItem(1), QStringLiteral("装卸费"));
    boxes.clear();
    click(*window, "m_LBSave");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(window->FDocID, QStringLiteral("JS00000001"));
    EXPECT_EQ(label("lbState"), QStringLiteral("已存盘"));
    EXPECT_EQ(stored(QStringLiteral("select count(*) from zu_outlay_detail")), QStringLiteral("2"));
    // 12.50 + 7.00 = 19.50; the removed 30.00 must not be in the sum.
    EXPECT_EQ(Amount::of(Sql::scalar(Session::database(),
                                     QStringLiteral("select sum(outlay_money) from zu_outlay_detail"))),
              Amount::of(19.5));
    // Saving fills the document's own figures, but the account's outlay stays at 0.00 until the
    // audit. The balance is therefore still 1000.00 - 200.00 = 800.00.
    EXPECT_EQ(label("lb_settle_money"), QStringLiteral("800.00"));
    EXPECT_EQ(label("lb_outlay_money"), QStringLiteral("19.50"));
    EXPECT_EQ(label("lb_add_money"), QStringLiteral("1,000.00"));
    EXPECT_EQ(label("lb_del_money"), QStringLiteral("200.00"));
    EXPECT_EQ(label("lb_aoutlay_money"), QStringLiteral("0.00"));
    EXPECT_EQ(label("lb_spare_money"), QStringLiteral("800.00"));
    EXPECT_TRUE(label("lbInput").startsWith(QStringLiteral("张三 "))) << label("lbInput").toStdString();
    EXPECT_EQ(window->feeGrid()->footerValue(QStringLiteral("outlay_money")).toDouble(), 19.5);

    boxes.clear();
    click(*window, "m_LBAudit");
    // The question is the one box expected, and the audit goes on past it.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的要审核此【结算单】吗？")});
    EXPECT_EQ(label("lbState"), QStringLiteral("已审核"));
    EXPECT_TRUE(label("lbAudit").startsWith(QStringLiteral("张三 "))) << label("lbAudit").toStdString();
    EXPECT_EQ(stored(QStringLiteral("select settle_money from zu_supplier_account where supplier_code=:s")).toDouble(),
              800.0);
    EXPECT_EQ(label("lb_asettle_money"), QStringLiteral("800.00"));
    EXPECT_EQ(label("lb_aoutlay_money"), QStringLiteral("19.50"));
    // The audit has booked the fees to the account, so the balance falls by them: 800.00 - 19.50 =
    // 780.50.
    EXPECT_EQ(label("lb_spare_money"), QStringLiteral("780.50"));
    // State 3 is the settled state; the audit moves the receipt and the return along with the
    // settlement.
    EXPECT_EQ(state(Session::database(), PurchaseReceipt::kind(), receiptId), 3);
    EXPECT_EQ(state(Session::database(), SupplierReturn::kind(), returnId), 3);
}

// The body of a TEST_P runs only when its fixture is instantiated, which this line does for the
// database backends.
ZU_INSTANTIATE_BACKENDS(SettleByKeysTest);
