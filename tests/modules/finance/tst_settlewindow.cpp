/*
 * Drives the supplier settlement and payment windows against a test database, comparing what their
 * labels, grids and message boxes show with the stored rows. The base fixture opens a session and
 * audits one receipt worth 1000 and one return worth 200, so the tests start from a net 800 owed
 * to one supplier. From there a settlement is filled, saved and audited, and a payment then takes
 * in the audited settlement. The derived fixture repeats the settlement path with key presses in a
 * window opened through the menu. Modal dialogs block the click that opens them, so a test sets up
 * the dialog's handler before that click.
 */
#include "EditorInput.h"
#include "FinanceFixture.h"
#include "MenuUser.h"
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "TestDatabase.h"
#include "tests/framework/OutputTools.h"
#include "tests/framework/RecordingOutput.h"
#include "tests/framework/ReportBands.h"

#include "db/Amount.h"
#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/FieldLineEdit.h"
#include "framework/editors/LookupComboBox.h"
#include "framework/report/ReportStore.h"
#include "modules/finance/zuSRM70/SupplierPayment.h"
#include "modules/finance/zuSRM70/SupplierSettlement.h"
#include "modules/finance/zuSRM70/ufrmPay.h"
#include "modules/finance/zuSRM70/ufrmSettle.h"
#include "modules/finance/zuSRM70/ufrmSettleFind.h"
#include "modules/finance/zuSRM70/ufrmSettleList.h"
#include "modules/finance/zuSRM70/ufrmSettleSelected.h"
#include "modules/finance/zuSRM70/ufrmVoucherSelected.h"
#include "modules/stock/PurchaseReceipt.h"
#include "modules/stock/SupplierReturn.h"
#include "WindowActions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

using namespace FinanceFixture;

namespace {

const QString supplier = QStringLiteral("000001");
const QString shirt = QStringLiteral("20001001");

// Ticks every candidate of a multiple-choice pick dialog and closes it with "选择好了".
template <class Picker> void tickAllWhenShown()
{
    // Has to be called before the click that opens the dialog: that click does not return until
    // the dialog closes, so nothing after it could do the ticking.
    whenModal<Picker>([](Picker *picker) {
        SqlDataSet *candidates = picker->mainQuery();
        for (int row = 0; row < candidates->recordCount(); ++row) {
            // setValue writes to the current row, so each candidate is made current first, and its
            // tick is posted before moving to the next.
            candidates->setCurrentRow(row);
            candidates->setValue(QStringLiteral("selected"), 1);
            candidates->post();
        }
        picker->selectedClick();
    });
}

// Where the screenshots go when ZU_SCREENSHOT_DIR names a folder.
void keepScreenshot(QWidget &window, const QString &name)
{
    // The window is grabbed and checked even when no folder is set, so a window that gives an
    // empty picture fails in an ordinary run too.
    const QPixmap shot = window.grab();
    EXPECT_FALSE(shot.isNull());
    const QString dir = qEnvironmentVariable("ZU_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        EXPECT_TRUE(shot.save(QDir(dir).filePath(name + QStringLiteral(".png"))));
}

} // namespace

// The settlement and payment windows offscreen, driven by their controls' names.
class SettleWindowTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function. Without this check
        // the seeding would run with no usable database.
        if (HasFatalFailure() || IsSkipped())
            return;
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        // A local handle to the session's connection, gone when SetUp ends, so that it does not
        // outlive the connection TearDown closes.
        const QSqlDatabase session = Session::database();
        using namespace PurchaseFixture;
        addSupplier(session, supplier, QStringLiteral("甲供应商"));
        // Storage 9 is the one the return below takes its goods from.
        addStorage(session, 9, QStringLiteral("退货仓"), -1);
        addGoods(session, QStringLiteral("20001"), QStringLiteral("纯棉衬衫"), supplier);
        addCommodity(session, shirt, QStringLiteral("20001"), 100, 150);
        addEarnPay(session, 1, QStringLiteral("运费"));
        addEarnPay(session, 2, QStringLiteral("包装费"));
        // Five pieces at 100 and 150 give the 500 and 750 here, which leaves enough stock for the
        // return of two pieces.
        Sql::exec(session,
                  QStringLiteral("insert into zu_stock(storage_id,commodity_code,stock,stock_cmoney,"
                                 "stock_smoney) values(9,:c,5,500,750)"),
                  {{QStringLiteral("c"), shirt}});
        const QString connection = Session::dbconn();
        // 10 pieces at 100 make the 1000 that the panel later shows as added.
        receiptId = saveReceipt(connection, supplier, 1, {{shirt, 10, 100, 150}});
        // audit answers with an error text, so an empty string means success. The vouchers are
        // audited here because the tests expect to pick them straight away.
        ASSERT_EQ(audit(connection, PurchaseReceipt::kind(), receiptId), QString());
        // 2 pieces at 100 make 200, which a settlement carries as -200. Together with the receipt
        // this gives the 800 most checks rest on.
        returnId = saveReturn(connection, supplier, 9, {{shirt, 2, 100, 150}});
        ASSERT_EQ(audit(connection, SupplierReturn::kind(), returnId), QString());
    }
    void TearDown() override
    {
        // The windows work on the session's data, so they are destroyed before the session closes.
        // Resetting an empty pointer does nothing, so a test may open either window or neither.
        settleWindow.reset();
        payWindow.reset();
        Session::close();
        DatabaseTest::TearDown();
    }

    // Replaces the editor's text by key presses and ends with Return, so the window reacts as it
    // does to a user's entry. If the editor is missing, the ASSERT leaves only this helper, and
    // the calling test goes on with a failure recorded.
    void typeInto(QWidget &window, const char *editor, const QString &text)
    {
        auto *edit = window.findChild<FieldLineEdit *>(QString::fromLatin1(editor));
        ASSERT_NE(edit, nullptr) << editor;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        settle();
    }
    // A column of the document's master row as stored, as text.
    QString storedValue(const DocumentKind &kind, const QString &id, const char *column)
    {
        // Table and column names cannot be bound as parameters, so they are put into the text,
        // while the id is bound. The read goes through db() and not the session's connection, so
        // it checks the window from outside.
        return SqlStatement::fromDatabase(Sql::scalar(db(),
                                                      QStringLiteral("select %1 from %2 where %3=:id")
                                                          .arg(QString::fromLatin1(column), kind.masterTable,
                                                               kind.keyColumn),
                                                      {{QStringLiteral("id"), id}}))
            .toString();
    }
    QString label(QWidget &window, const char *name)
    {
        auto *l = window.findChild<QLabel *>(QString::fromLatin1(name));
        // A missing label gives a text that no check expects, so the comparison fails with a
        // readable message instead of a crash, and differs from a label that is merely empty.
        return l ? l->text() : QStringLiteral("<none>");
    }
    void openSettle()
    {
        settleWindow = std::make_unique<TfrmSettle>();
        settleWindow->show();
        settle();
    }

    // Ids of the two audited vouchers, kept so that tests can read their state after an audit: 2
    // while they are open, 3 once settled.
    QString receiptId;
    QString returnId;
    std::unique_ptr<TfrmSettle> settleWindow;
    std::unique_ptr<TfrmPay> payWindow;
};

TEST_P(SettleWindowTest, VouchersFeesAndThePanel)
{
    MessageBoxRecorder boxes;
    openSettle();
    TfrmSettle &w = *settleWindow;
    // No supplier: no dialog.
    click(w, "m_LBNewItem");
    // The whole list is compared, so a second message would fail the check as well.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("【供应商】不能为空！")});
    boxes.clear();

    typeInto(w, "cxDBButtonEdit1", supplier);
    EXPECT_EQ(label(w, "lbSupplierName"), QStringLiteral("甲供应商"));
    // No handler was set for the first click because no dialog was expected there. From here on
    // each click on this button needs one.
    tickAllWhenShown<TfrmVoucherSelected>();
    click(w, "m_LBNewItem");
    settle();
    // Both the receipt and the return are offered, so two rows come in. The later sums make no
    // sense without them, hence ASSERT.
    ASSERT_EQ(w.detailQuery()->recordCount(), 2);
    // Taking the same vouchers in again adds nothing.
    tickAllWhenShown<TfrmVoucherSelected>();
    click(w, "m_LBNewItem");
    settle();
    EXPECT_EQ(w.detailQuery()->recordCount(), 2);
    EXPECT_EQ(w.findChild<QStatusBar *>()->currentMessage(), QStringLiteral(" 结算项目明细，共 2 条记录！"));
    // The return counts as negative: 1000 - 200 = 800.
    EXPECT_EQ(w.grid()->footerValue(QStringLiteral("voucher_money")).toDouble(), 800.0);

    // A fee typed into the fee grid.
    click(w, "m_LBFeeInsert");
    // The insert button leaves the new row current, so the values go into it. The row counts in
    // the footer after post.
    w.feeQuery()->setValue(QStringLiteral("outlay_id"), 1);
    w.feeQuery()->setValue(QStringLiteral("outlay_money"), 50);
    w.feeQuery()->post();
    EXPECT_EQ(w.feeGrid()->footerValue(QStringLiteral("outlay_money")).toDouble(), 50.0);

    // Not saved yet.
    boxes.clear();
    // The document has no number yet, so there is nothing stored to audit.
    click(w, "m_LBAudit");
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("请先存盘,再审核！"));

    boxes.clear();
    click(w, "m_LBSave");
    settle();
    // The recorded messages are joined into the failure text, so an unexpected refusal shows its
    // reason in the test output.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // The database is fresh for the test, so the first settlement saved takes number 1.
    EXPECT_EQ(w.FDocID, QStringLiteral("JS00000001"));
    EXPECT_EQ(label(w, "lbState"), QStringLiteral("已存盘"));
    EXPECT_EQ(label(w, "lb_settle_money"), QStringLiteral("800.00"));
    EXPECT_EQ(label(w, "lb_outlay_money"), QStringLiteral("50.00"));
    EXPECT_EQ(label(w, "lb_add_money"), QStringLiteral("1,000.00"));
    EXPECT_EQ(label(w, "lb_del_money"), QStringLiteral("200.00"));
    // The balance is 1000 - 200 = 800. The fee of 50 is already stored but lowers the balance only
    // after the audit.
    EXPECT_EQ(label(w, "lb_spare_money"), QStringLiteral("800.00"));
    EXPECT_EQ(w.feeQuery()->recordCount(), 1);
    // Only the item's id was entered, so the name must have been looked up from it.
    EXPECT_EQ(w.feeQuery()->value(QStringLiteral("outlay_name")).toString(), QStringLiteral("运费"));
    keepScreenshot(w, QStringLiteral("settlement"));

    // A fee typed after the save: the audit would drop it, so it is refused until saved or removed.
    click(w, "m_LBFeeInsert");
    w.feeQuery()->setValue(QStringLiteral("outlay_id"), 2);
    w.feeQuery()->setValue(QStringLiteral("outlay_money"), 5);
    w.feeQuery()->post();
    boxes.clear();
    click(w, "m_LBAudit");
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("请先存盘,再审核！"));
    // State 1 is saved but not audited: the refusal left the stored settlement as it was.
    EXPECT_EQ(state(Session::database(), SupplierSettlement::kind(), w.FDocID), 1);
    // The unsaved fee is still the current row, so it is the one removed and the saved fee of 50
    // stays. The fees then match the stored ones again and the audit goes through.
    click(w, "m_LBFeeDelete");

    // Audited: the panel shows the account moved; the vouchers are settled.
    click(w, "m_LBAudit");
    settle();
    EXPECT_EQ(label(w, "lbState"), QStringLiteral("已审核"));
    EXPECT_EQ(label(w, "lb_asettle_money"), QStringLiteral("800.00"));
    EXPECT_EQ(label(w, "lb_aoutlay_money"), QStringLiteral("50.00"));
    // The audited fee now counts: 800 - 50 = 750.
    EXPECT_EQ(label(w, "lb_spare_money"), QStringLiteral("750.00"));
    EXPECT_EQ(state(Session::database(), PurchaseReceipt::kind(), receiptId), 3);
    boxes.clear();
    click(w, "m_LBNewItem");
    // An audited settlement is closed to editing, so the button refuses before any dialog opens.
    // That is why no handler is set here.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("非新建、存盘状态,不能编辑！")});
}

TEST_P(SettleWindowTest, PaymentTakesInAuditedSettlementsAndPaysTheirBalance)
{
    const QString connection = Session::dbconn();
    // The voucher list is empty, yet the settlement takes in both of the supplier's vouchers, as
    // the balance of 750 below shows. The pair gives fee item 1 with an amount of 50.
    const QString settleId = saveSettlement(connection, supplier, {}, {{1, 50}});
    ASSERT_EQ(audit(connection, SupplierSettlement::kind(), settleId), QString());
    MessageBoxRecorder boxes;
    payWindow = std::make_unique<TfrmPay>();
    payWindow->show();
    settle();
    TfrmPay &w = *payWindow;
    typeInto(w, "cxDBButtonEdit1", supplier);
    click(w, "m_LBNewItem");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("收款人不能为空！")});
    // The refusal also moves the focus to the field to be filled. The test for null keeps a run
    // with no focused widget from crashing.
    EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
              QStringLiteral("cxDBTextEdit2"));
    typeInto(w, "cxDBTextEdit2", QStringLiteral("wang5"));
    tickAllWhenShown<TfrmSettleSelected>();
    click(w, "m_LBNewItem");
    settle();
    ASSERT_EQ(w.detailQuery()->recordCount(), 1);
    // The payment takes the settlement's balance after fees, 800 - 50 = 750, and not its voucher
    // total.
    EXPECT_EQ(w.detailQuery()->value(QStringLiteral("sum_money")).toDouble(), 750.0);
    boxes.clear();
    click(w, "m_LBSave");
    settle();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(label(w, "lbMoney"), QStringLiteral("750.00"));
    click(w, "m_LBAudit");
    settle();
    EXPECT_EQ(label(w, "lbState"), QStringLiteral("已审核付款"));
    // Auditing the payment also closes the settlement it took in: its state goes to 3, as a
    // voucher's does when its settlement is audited.
    EXPECT_EQ(state(Session::database(), SupplierSettlement::kind(), settleId), 3);
    boxes.clear();
    click(w, "m_LBCancel");
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("此付款已审核付款,不能再取消！"));
}

// After a save and after an audit the header shows what is stored: the number, the entry and
// the audit stamps, the state and the account's figures; an audit another window did first is
// refused, and the window then shows that audit.
TEST_P(SettleWindowTest, TheHeaderShowsTheStoredDocumentAfterSaveAndAfterARefusedAudit)
{
    MessageBoxRecorder boxes;
    openSettle();
    TfrmSettle &w = *settleWindow;
    typeInto(w, "cxDBButtonEdit1", supplier);
    tickAllWhenShown<TfrmVoucherSelected>();
    click(w, "m_LBNewItem");
    settle();
    click(w, "m_LBSave");
    settle();
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // Captures by reference, so the number is read at each call. It may be used only after the
    // save, while FDocID is filled.
    auto stored = [&](const char *column) { return storedValue(SupplierSettlement::kind(), w.FDocID, column); };
    EXPECT_EQ(w.findChild<FieldLineEdit *>(QStringLiteral("cxDBTextEdit1"))->text(), w.FDocID);
    EXPECT_EQ(label(w, "lbState"), QStringLiteral("已存盘"));
    EXPECT_EQ(label(w, "lbInput"), QStringLiteral("张三 ") + stored("input_time"));
    // The label joins name and time with a space, so with both still empty only the space is left.
    EXPECT_EQ(label(w, "lbAudit"), QStringLiteral(" "));
    EXPECT_EQ(label(w, "lb_settle_money"), QStringLiteral("800.00"));
    // The settlement's own total is 800 as soon as it is saved, while the account's settled figure
    // stays at zero until the audit.
    EXPECT_EQ(label(w, "lb_asettle_money"), QStringLiteral("0.00"));

    // Another window audits it first (李四, on its own connection).
    ASSERT_EQ(audit(db().connectionName(), SupplierSettlement::kind(), w.FDocID), QString());
    boxes.clear();
    // Answers the window's question with yes, so that the audit is really tried and meets the
    // state stored by the other connection.
    boxes.answerNext(true);
    click(w, "m_LBAudit");
    settle();
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("此【结算单】已审核,不能再审核！"));
    // The refused window has read the document again. Without that it would still show the saved
    // state, an empty audit stamp and a settled figure of zero.
    EXPECT_EQ(label(w, "lbState"), QStringLiteral("已审核"));
    EXPECT_EQ(label(w, "lbAudit"), QStringLiteral("李四 ") + stored("audit_time"));
    EXPECT_EQ(label(w, "lb_asettle_money"), QStringLiteral("800.00"));
    EXPECT_EQ(state(db(), PurchaseReceipt::kind(), receiptId), 3);
}

// A save refused after the number was taken (a fee item twice): the window shows the settlement
// unsaved again, without a number, and the next save takes the first number.
TEST_P(SettleWindowTest, ASaveRefusedAfterTheNumberWasTakenShowsTheSettlementUnsaved)
{
    MessageBoxRecorder boxes;
    openSettle();
    TfrmSettle &w = *settleWindow;
    typeInto(w, "cxDBButtonEdit1", supplier);
    tickAllWhenShown<TfrmVoucherSelected>();
    click(w, "m_LBNewItem");
    settle();
    // Both rows use item 1 and differ only in amount, 10 and 11, so it is the item and not the
    // whole row that counts as a duplicate.
    for (int fee = 0; fee < 2; ++fee) {
        click(w, "m_LBFeeInsert");
        w.feeQuery()->setValue(QStringLiteral("outlay_id"), 1);
        w.feeQuery()->setValue(QStringLiteral("outlay_money"), 10 + fee);
        w.feeQuery()->post();
    }
    click(w, "m_LBSave");
    settle();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("费用项目【运费】重复,不能保存！")});
    EXPECT_TRUE(w.FDocID.isEmpty());
    EXPECT_EQ(w.findChild<FieldLineEdit *>(QStringLiteral("cxDBTextEdit1"))->text(), QString());
    EXPECT_EQ(label(w, "lbState"), QStringLiteral("新建"));
    // Only the number and the state go back. The supplier and the rows stay in the window, so the
    // clerk can correct and save again.
    EXPECT_EQ(label(w, "lbSupplierName"), QStringLiteral("甲供应商"));
    // No master row is left behind, so the refused save was undone as a whole.
    EXPECT_EQ(PurchaseFixture::count(db(), QStringLiteral("zu_settle_master")), 0);

    boxes.clear();
    // Rows count from 0, so this is the second fee, the one of 11. The one of 10 stays and is the
    // total checked at the end.
    w.feeQuery()->setCurrentRow(1);
    click(w, "m_LBFeeDelete");
    click(w, "m_LBSave");
    settle();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // Number 1 again: the refused save did not use it up.
    EXPECT_EQ(w.FDocID, QStringLiteral("JS00000001"));
    EXPECT_EQ(w.findChild<FieldLineEdit *>(QStringLiteral("cxDBTextEdit1"))->text(), w.FDocID);
    EXPECT_EQ(label(w, "lbState"), QStringLiteral("已存盘"));
    EXPECT_EQ(label(w, "lb_outlay_money"), QStringLiteral("10.00"));
}

// The payment audited in its own window: the audit stamp and the state as stored.
TEST_P(SettleWindowTest, ThePaymentsHeaderShowsItsStoredAudit)
{
    const QString connection = Session::dbconn();
    // No fees this time, so the payment below comes to the full 800.
    const QString settleId = saveSettlement(connection, supplier, {}, {});
    ASSERT_EQ(audit(connection, SupplierSettlement::kind(), settleId), QString());
    MessageBoxRecorder boxes;
    payWindow = std::make_unique<TfrmPay>();
    payWindow->show();
    settle();
    TfrmPay &w = *payWindow;
    typeInto(w, "cxDBButtonEdit1", supplier);
    typeInto(w, "cxDBTextEdit2", QStringLiteral("wang5"));
    tickAllWhenShown<TfrmSettleSelected>();
    click(w, "m_LBNewItem");
    settle();
    click(w, "m_LBSave");
    settle();
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    auto stored = [&](const char *column) { return storedValue(SupplierPayment::kind(), w.FDocID, column); };
    EXPECT_EQ(label(w, "lbInput"), QStringLiteral("张三 ") + stored("input_time"));
    EXPECT_EQ(label(w, "lbMoney"), QStringLiteral("800.00"));
    EXPECT_EQ(label(w, "lbState"), QStringLiteral("已存盘"));
    boxes.answerNext(true);
    click(w, "m_LBAudit");
    settle();
    EXPECT_EQ(label(w, "lbState"), QStringLiteral("已审核付款"));
    EXPECT_EQ(label(w, "lbAudit"), QStringLiteral("张三 ") + stored("audit_time"));
    // The entry stamp is checked once more because the audit must add its own stamp without
    // changing this one.
    EXPECT_EQ(label(w, "lbInput"), QStringLiteral("张三 ") + stored("input_time"));
}

// The settlement prints its vouchers as the detail band and its fees as the sub-detail band, from
// its window and from its list alike.
TEST_P(SettleWindowTest, TheFeesArePrintedAsTheSubDetailFromTheWindowAndTheList)
{
    const QSqlDatabase db = Session::database();
    // Two different fee items, so a print that took only the first fee would be noticed.
    const QString id = saveSettlement(Session::dbconn(), supplier, {}, {{1, 50}, {2, 5}});
    ASSERT_FALSE(id.isEmpty());
    const ReportTemplate report = reportOfBands({QStringLiteral("供应商:[supplier_name]")},
                                                {QStringLiteral("单据:[voucher_money]")},
                                                {QStringLiteral("费用:[outlay_name]")});
    // The same template is stored under both names, so the window's print and the list's preview
    // can be compared by the same texts.
    for (const char *name : {"RMSettle.rmf", "RMSettleList.rmf"})
        ReportStore(db).save(QString::fromLatin1(name), std::nullopt, report.toBytes());
    // Gives the fees found in the order asked for, not in the order printed, and lists a repeated
    // one once. The check is therefore about presence only.
    auto fees = [](const QString &printed) {
        QStringList found;
        for (const QString &fee : {QStringLiteral("费用:运费"), QStringLiteral("费用:包装费")}) {
            if (printed.contains(fee))
                found.append(fee);
        }
        return found;
    };
    const QStringList bothFees{QStringLiteral("费用:运费"), QStringLiteral("费用:包装费")};

    MessageBoxRecorder boxes;
    QTemporaryDir dir;
    TfrmSettleList list;
    // Keeps the list from searching when it is shown, so the one search is the one started below
    // with its dialog handler ready.
    list.setSearchOnActivate(false);
    list.show();
    settle();
    // Confirms the search dialog without filling in anything, which finds the one settlement
    // stored.
    whenModal<TfrmSettleFind>(
        [](TfrmSettleFind *find) { find->findChild<QPushButton *>(QStringLiteral("cxButton1"))->click(); });
    click(list, "m_LBFind");
    ASSERT_EQ(list.masterQuery()->recordCount(), 1);
    const QString listPdf = dir.filePath(QStringLiteral("list.pdf"));
    {
        RecordingOutput output(listPdf);
        click(list, "m_LBPreview");
        EXPECT_EQ(output.calls.size(), 1);
    }
    const QString listed = pdfText(listPdf);
    EXPECT_TRUE(listed.contains(QStringLiteral("供应商:甲供应商"))) << listed.toStdString();
    // Accepts 1000 as well as 1000.00, since the number of decimals may differ. The word boundary
    // keeps a longer number such as 10000 from matching.
    EXPECT_TRUE(listed.contains(QRegularExpression(QStringLiteral("单据:1000(\\.0*)?\\b")))) << listed.toStdString();
    EXPECT_EQ(fees(listed), bothFees) << listed.toStdString();

    // The document opened from the list prints the same.
    const QString documentPdf = dir.filePath(QStringLiteral("document.pdf"));
    // Set only inside the handler, so the test fails if the double click never opens the document.
    bool printed = false;
    whenModal<TfrmSettle>([&](TfrmSettle *document) {
        RecordingOutput output(documentPdf);
        click(*document, "m_LBPrint");
        // The window's print button must go straight to the printer, exactly once and with no
        // preview before it.
        printed = output.calls == QStringList{QStringLiteral("print:direct")};
        // The document runs modally inside the double click below, so it has to be closed here or
        // that call would never return.
        document->reject();
    });
    list.cxGrid1DBTableView1DblClick();
    EXPECT_TRUE(printed);
    const QString document = pdfText(documentPdf);
    // The list's print was checked for the receipt's 1000; here the return's -200 shows that the
    // detail band goes on past the first voucher.
    EXPECT_TRUE(document.contains(QRegularExpression(QStringLiteral("单据:-200(\\.0*)?\\b")))) << document.toStdString();
    EXPECT_EQ(fees(document), bothFees) << document.toStdString();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
}

// Parameterized tests run only for a suite that is instantiated. This covers the tests of
// SettleWindowTest and not those of fixtures derived from it.
ZU_INSTANTIATE_BACKENDS(SettleWindowTest);

// A clerk (no administrator) opens the settlement window from the menu and enters a settlement
// with the keyboard: the supplier's code typed, the vouchers ticked, the fees chosen and typed
// into their grid cell by cell, rows removed and changed in any order, a refused save put right
// and saved again. What the panel shows is what is stored.
class SettleByKeysTest : public SettleWindowTest
{
protected:
    void SetUp() override
    {
        SettleWindowTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // A third fee item, needed so that a duplicated item can be changed to one that is still
        // free.
        addEarnPay(Session::database(), 3, QStringLiteral("装卸费"));
        user = std::make_unique<MenuUser>(Session::database(), QStringLiteral("E01"), QStringLiteral("张三"));
        window = user->open<TfrmSettle>(QStringLiteral("TfrmSettle"), QStringLiteral("供应商结算单"),
                                        {QStringLiteral("m_LBNew"), QStringLiteral("m_LBNewItem"),
                                         QStringLiteral("m_LBDelItem"), QStringLiteral("m_LBSave"),
                                         QStringLiteral("m_LBAudit")});
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        // Goes before the base TearDown because it was given the session's database, which is
        // closed there. The window pointer must not be used after this.
        user.reset();
        SettleWindowTest::TearDown();
    }

    void press(const char *button)
    {
        click(*window, button);
        settle();
    }
    // "新建", the supplier's code typed into its editor, both vouchers ticked in "添加明细"'s picker.
    void startWithBothVouchers()
    {
        // Starts from an empty document, so the supplier's code is typed without clearing the
        // editor first.
        press("m_LBNew");
        QWidget *editor = window->findChild<QWidget *>(QStringLiteral("cxDBButtonEdit1"));
        ASSERT_NE(editor, nullptr);
        // The click gives the editor the focus as a user would, before the keys are sent.
        QTest::mouseClick(editor, Qt::LeftButton);
        QTest::keyClicks(editor, supplier);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        tickAllWhenShown<TfrmVoucherSelected>();
        press("m_LBNewItem");
    }
    // Hides the base fixture's version that takes a window, so tests of this fixture read labels
    // of the menu's window only.
    QString label(const char *name) const
    {
        auto *l = window->findChild<QLabel *>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<none>");
    }

    // Looks the column up by field name, so a changed column order does no harm. The index is made
    // anew at each call because inserting or deleting rows can make an old one invalid.
    QModelIndex feeCell(int row, const char *field)
    {
        DataGrid *fees = window->feeGrid();
        return fees->model()->index(row, fees->columnOfField(QString::fromLatin1(field)));
    }

    // The list open in the item cell, if any (a closed one lingers hidden until deleted).
    LookupComboBox *openList()
    {
        // A cell's editor is a child of the grid's viewport, so the search starts there and not at
        // the grid itself.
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
        fees->setCurrentIndex(feeCell(row, "outlay_id"));
        QTest::keyClick(fees, Qt::Key_F2);
        LookupComboBox *list = openList();
        ASSERT_NE(list, nullptr) << "no list opened in the item cell";
        // The list is looked up again before each key, because a key may close it and a kept
        // pointer would then refer to a hidden or deleted widget.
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

    // Reads the name from the data set, which shows that choosing an item by its id also filled in
    // the name.
    QString feeItem(int row) { return window->feeQuery()->valueAt(row, QStringLiteral("outlay_name")).toString(); }

    // The supplier is bound as :s on each call, also for statements that do not use it. The result
    // comes back as text, so counts are compared with strings such as "0".
    QString stored(const QString &sql)
    {
        return Sql::scalar(Session::database(), sql, {{QStringLiteral("s"), supplier}}).toString();
    }

    std::unique_ptr<MenuUser> user;
    // Not deleted by this fixture, which resets only the user that opened it.
    TfrmSettle *window = nullptr;
};

TEST_P(SettleByKeysTest, FeesTypedInAnyOrderAreSavedAsShownAndARefusedSaveIsPutRight)
{
    MessageBoxRecorder boxes;
    startWithBothVouchers();
    EXPECT_EQ(label("lbSupplierName"), QStringLiteral("甲供应商"));
    ASSERT_EQ(window->detailQuery()->recordCount(), 2);

    // Three fees: the amount of the second typed before its item, the first then removed, the
    // third given the item the second already has.
    press("m_LBFeeInsert");
    chooseItem(0, 1);
    typeAmount(0, QStringLiteral("30"));
    press("m_LBFeeInsert");
    // The row has an amount but no item yet. Choosing the item afterwards must not lose the 12.5.
    typeAmount(1, QStringLiteral("12.5"));
    chooseItem(1, 2);
    press("m_LBFeeInsert");
    chooseItem(2, 2);
    typeAmount(2, QStringLiteral("7"));
    ASSERT_EQ(window->feeQuery()->recordCount(), 3);
    EXPECT_EQ(feeItem(0), QStringLiteral("运费"));
    EXPECT_EQ(feeItem(1), QStringLiteral("包装费"));
    EXPECT_EQ(feeItem(2), QStringLiteral("包装费"));
    // The delete button works on the current row, so the first fee is made current. The other two
    // then move up to rows 0 and 1.
    window->feeGrid()->setCurrentIndex(feeCell(0, "outlay_money"));
    press("m_LBFeeDelete");
    ASSERT_EQ(window->feeQuery()->recordCount(), 2);

    boxes.clear();
    press("m_LBSave");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("费用项目【包装费】重复,不能保存！")});
    EXPECT_TRUE(window->FDocID.isEmpty());
    EXPECT_EQ(label("lbState"), QStringLiteral("新建"));
    EXPECT_EQ(stored(QStringLiteral("select count(*) from zu_settle_master")), QStringLiteral("0"));

    // The clerk gives the last fee its own item and saves again: the number the refused save
    // took is given out again, and the panel shows the stored settlement.
    chooseItem(1, 1);
    EXPECT_EQ(feeItem(1), QStringLiteral("装卸费"));
    boxes.clear();
    press("m_LBSave");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(window->FDocID, QStringLiteral("JS00000001"));
    EXPECT_EQ(label("lbState"), QStringLiteral("已存盘"));
    EXPECT_EQ(stored(QStringLiteral("select count(*) from zu_outlay_detail")), QStringLiteral("2"));
    // Both sides are turned into Amount, so they are compared as money: 12.5 + 7 = 19.5, without
    // the 30 of the removed row.
    EXPECT_EQ(Amount::of(Sql::scalar(Session::database(),
                                     QStringLiteral("select sum(outlay_money) from zu_outlay_detail"))),
              Amount::of(19.5));
    EXPECT_EQ(label("lb_settle_money"), QStringLiteral("800.00"));
    EXPECT_EQ(label("lb_outlay_money"), QStringLiteral("19.50"));
    EXPECT_EQ(label("lb_add_money"), QStringLiteral("1,000.00"));
    EXPECT_EQ(label("lb_del_money"), QStringLiteral("200.00"));
    EXPECT_EQ(label("lb_aoutlay_money"), QStringLiteral("0.00"));
    // Still 1000 - 200 = 800, because the fees of 19.50 count only once audited.
    EXPECT_EQ(label("lb_spare_money"), QStringLiteral("800.00"));
    EXPECT_TRUE(label("lbInput").startsWith(QStringLiteral("张三 "))) << label("lbInput").toStdString();
    EXPECT_EQ(window->feeGrid()->footerValue(QStringLiteral("outlay_money")).toDouble(), 19.5);

    boxes.clear();
    press("m_LBAudit");
    // The audit asks first, and the recorder keeps questions as well as warnings. No answer was
    // queued, yet the audit goes on, so the question passed as a yes.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的要审核此【结算单】吗？")});
    EXPECT_EQ(label("lbState"), QStringLiteral("已审核"));
    EXPECT_TRUE(label("lbAudit").startsWith(QStringLiteral("张三 "))) << label("lbAudit").toStdString();
    // The account keeps the settled vouchers before fees, so this is 800 and not 780.50.
    EXPECT_EQ(stored(QStringLiteral("select settle_money from zu_supplier_account where supplier_code=:s")).toDouble(),
              800.0);
    EXPECT_EQ(label("lb_asettle_money"), QStringLiteral("800.00"));
    EXPECT_EQ(label("lb_aoutlay_money"), QStringLiteral("19.50"));
    // 800 - 19.50 = 780.50.
    EXPECT_EQ(label("lb_spare_money"), QStringLiteral("780.50"));
    EXPECT_EQ(state(Session::database(), PurchaseReceipt::kind(), receiptId), 3);
    EXPECT_EQ(state(Session::database(), SupplierReturn::kind(), returnId), 3);
}

// A saved settlement loses its first voucher and is saved again: the audit settles only the
// voucher it still holds, and the panel shows the account as stored.
TEST_P(SettleByKeysTest, AVoucherRemovedFromASavedSettlementStaysOpen)
{
    MessageBoxRecorder boxes;
    startWithBothVouchers();
    ASSERT_EQ(window->detailQuery()->recordCount(), 2);
    press("m_LBSave");
    ASSERT_EQ(window->FDocID, QStringLiteral("JS00000001"));
    EXPECT_EQ(label("lb_settle_money"), QStringLiteral("800.00"));

    DataGrid *vouchers = window->grid();
    vouchers->setFocus();
    // Row 0 is the receipt of 1000. Removing it leaves only the return.
    vouchers->setCurrentIndex(vouchers->model()->index(0, 0));
    press("m_LBDelItem");
    ASSERT_EQ(window->detailQuery()->recordCount(), 1);
    boxes.clear();
    press("m_LBSave");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // The second save must also delete the stored row of the removed voucher; otherwise the count
    // would stay at 2 and the audit could settle it.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from zu_settle_detail")), QStringLiteral("1"));
    // With only the return left the total is negative, and the window accepts it both for saving
    // and for the audit.
    EXPECT_EQ(label("lb_settle_money"), QStringLiteral("-200.00"));
    press("m_LBAudit");
    EXPECT_EQ(label("lbState"), QStringLiteral("已审核"));
    // State 2 is audited but not settled, so the receipt can still go into another settlement,
    // while the return has moved on to 3.
    EXPECT_EQ(state(Session::database(), PurchaseReceipt::kind(), receiptId), 2);
    EXPECT_EQ(state(Session::database(), SupplierReturn::kind(), returnId), 3);
    EXPECT_EQ(label("lb_asettle_money"), QStringLiteral("-200.00"));
}

// The derived suite needs its own instantiation: the one for SettleWindowTest does not reach it.
ZU_INSTANTIATE_BACKENDS(SettleByKeysTest);
