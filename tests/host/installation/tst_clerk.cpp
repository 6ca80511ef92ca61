/*
 * Plays a warehouse clerk's work through the real windows, from login to an audited purchase
 * receipt, and checks the outcome in grid, labels, scheme file and database. SetUp prepares goods,
 * two roles and a user for each; openReceipt then logs in, opens the session and main window and
 * returns the receipt, or nullptr after a recorded failure. The roles differ in one button, and
 * each test works as one of the two users. Dialogs are scripted ahead of the click that opens
 * them, because that click blocks until they close.
 */
#include "InstalledClient.h"
#include "MessageBoxRecorder.h"
#include "PurchaseFixture.h"
#include "TestDatabase.h"

#include "common/AppPaths.h"
#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "host/ufrmMain.h"
#include "WindowActions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace InstalledClient;

namespace {

// The fixture stores the supplier and its goods under this code, and the clerk later types the
// same code into the receipt.
const QString supplier = QStringLiteral("000001");

// Searches depth first, the node itself before its children, and returns the first exact match in
// column 0, or nullptr.
QTreeWidgetItem *findItem(QTreeWidgetItem *node, const QString &text)
{
    if (node->text(0) == text)
        return node;
    for (int i = 0; i < node->childCount(); ++i) {
        if (QTreeWidgetItem *found = findItem(node->child(i), text))
            return found;
    }
    return nullptr;
}

// The point is in viewport coordinates, so clicks must go to grid->viewport() and not to the grid
// itself.
QPoint cellCenter(DataGrid *grid, int row, const QString &field)
{
    return grid->visualRect(grid->model()->index(row, grid->columnOfField(field))).center();
}

// Reads the display text, not the stored value, so tests compare what the clerk sees.
QString cell(DataGrid *grid, int row, const QString &field)
{
    return grid->model()->index(row, grid->columnOfField(field)).data().toString();
}

// Clicks the "…" at the right end of a cell, as the user asks for the pick dialog.
void clickPickButton(DataGrid *grid, int row, const QString &field)
{
    const QRect rect = grid->visualRect(grid->model()->index(row, grid->columnOfField(field)));
    // An empty rectangle means that the cell does not exist or is hidden; a click computed from it
    // would land somewhere arbitrary.
    ASSERT_FALSE(rect.isEmpty());
    // Four pixels inside the right edge hits the button and not the text: a cell whose right edge
    // is 119 and middle 30 is clicked at (115, 30).
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 4, rect.center().y()));
}

// Double-clicks a cell and types into its editor, then Enter.
void typeIntoCell(DataGrid *grid, int row, const QString &field, const QString &text)
{
    const QPoint center = cellCenter(grid, row, field);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, center);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, center);
    settle();
    QLineEdit *editor = nullptr;
    // The viewport may hold hidden line edits as well, so the visible one is taken; typing into a
    // hidden one would not reach the cell.
    for (QLineEdit *candidate : grid->viewport()->findChildren<QLineEdit *>()) {
        if (candidate->isVisible())
            editor = candidate;
    }
    ASSERT_NE(editor, nullptr) << "no editor in the cell";
    QTest::keyClicks(editor, text);
    // Return ends the editing, so that the value is in the model before the test reads the cell or
    // saves.
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
}

} // namespace

// An ordinary user at work: logs in with the grants of a role that holds the purchase receipt (its
// menu item and its buttons) and nothing else, opens the receipt from the menu and works through
// the dialogs the receipt opens.
class ClerkTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skip in the base SetUp returns from that function alone, so it has
        // to be checked here before the database is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(programDir.isValid());
        // Remembered before it is replaced, so TearDown can put it back. If the assertion above
        // fails, the string stays empty and TearDown leaves the setting alone.
        previousProgramDir = AppPaths::programDir();
        AppPaths::setProgramDir(programDir.path() + QLatin1Char('/'));
        // Must precede addRole and grantButtons below, which look up the menu items and buttons of
        // TfrmPurch.
        start(db());
        PurchaseFixture::addSupplier(db(), supplier, QStringLiteral("甲供应商"));
        PurchaseFixture::addGoods(db(), QStringLiteral("20001"), QStringLiteral("纯棉衬衫"), supplier);
        // Three commodities of the same goods, so the pick dialog has a middle row that the test
        // can leave unticked.
        PurchaseFixture::addCommodity(db(), QStringLiteral("20001001"), QStringLiteral("20001"), 35, 79);
        PurchaseFixture::addCommodity(db(), QStringLiteral("20001002"), QStringLiteral("20001"), 36, 89);
        PurchaseFixture::addCommodity(db(), QStringLiteral("20001003"), QStringLiteral("20001"), 37, 99);

        addRole(db(), 1, QStringLiteral("收货"), {QStringLiteral("TfrmPurch")});
        grantButtons(db(), 1, QStringLiteral("TfrmPurch"));
        // The second role has the same menu item but lacks the audit button, which is the single
        // difference between the two users.
        addRole(db(), 2, QStringLiteral("收货录入"), {QStringLiteral("TfrmPurch")});
        grantButtons(db(), 2, QStringLiteral("TfrmPurch"), {QStringLiteral("m_LBAudit")});
        addUser(db(), QStringLiteral("00001"), QStringLiteral("李收货"), QStringLiteral("shou-1"), 1);
        addUser(db(), QStringLiteral("00002"), QStringLiteral("王录入"), QStringLiteral("lu-2"), 2);
    }
    void TearDown() override
    {
        // The order matters: windows close while their main window and database still exist, the
        // main window goes before the session whose database it was given, and the base class
        // finishes last.
        closeEveryWindow();
        main.reset();
        Session::close();
        if (!previousProgramDir.isEmpty())
            AppPaths::setProgramDir(previousProgramDir);
        DatabaseTest::TearDown();
    }

    // Logs in and opens the receipt from the menu tree with Enter, as the user does.
    QWidget *openReceipt(const QString &code, const QString &password)
    {
        const StaffUser user = logIn(db(), code, password);
        // EXPECT with an explicit return, because the ASSERT macros cannot be used in a function
        // that returns a value. A refused login comes back with an empty code and ends here too.
        EXPECT_EQ(user.code, code);
        if (user.code != code)
            return nullptr;
        // The session has to be open before the main window is built, since the window takes
        // Session::database().
        Session::open(database().config(), user.code, user.name);
        main = std::make_unique<TfrmMain>(Session::database(), user);
        main->show();
        auto *tree = main->findChild<QTreeWidget *>(QStringLiteral("tvMenu_1"));
        EXPECT_NE(tree, nullptr);
        if (!tree)
            return nullptr;
        QTreeWidgetItem *item = nullptr;
        for (int i = 0; i < tree->topLevelItemCount() && !item; ++i)
            item = findItem(tree->topLevelItem(i), QStringLiteral("进货单"));
        EXPECT_NE(item, nullptr) << "the menu has no 进货单";
        if (!item)
            return nullptr;
        tree->setFocus();
        tree->setCurrentItem(item);
        QTest::keyClick(tree, Qt::Key_Return);
        settle();
        QWidget *receipt = visibleWindow(QStringLiteral("frmPurch"));
        if (receipt) {
            // Simulated keys and focus changes depend on the receipt being the active window, so
            // the test waits for that before going on.
            receipt->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(receipt));
        }
        return receipt;
    }

    // Belongs to the test object, so each test starts with an empty program folder and finds no
    // schemes saved by another.
    QTemporaryDir programDir;
    QString previousProgramDir;
    MessageBoxRecorder boxes;
    std::unique_ptr<TfrmMain> main;
};

TEST_P(ClerkTest, ReceiptRolePicksThroughThePickDialogSavesASchemeSavesAndAudits)
{
    // Walks the whole receipt: supplier and storage, picking two commodities, quantities, saving
    // and auditing.
    QWidget *receipt = openReceipt(QStringLiteral("00001"), QStringLiteral("shou-1"));
    ASSERT_NE(receipt, nullptr);

    auto *supplierEdit = receipt->findChild<QLineEdit *>(QStringLiteral("cxDBButtonEdit1"));
    ASSERT_NE(supplierEdit, nullptr);
    QTest::mouseClick(supplierEdit, Qt::LeftButton);
    QTest::keyClicks(supplierEdit, supplier);
    QTest::keyClick(supplierEdit, Qt::Key_Return);
    settle();
    EXPECT_EQ(receipt->findChild<QLabel *>(QStringLiteral("lbSupplierName"))->text(), QStringLiteral("甲供应商"));
    auto *storage = receipt->findChild<QComboBox *>(QStringLiteral("cxDBLookupComboBox1"));
    ASSERT_NE(storage, nullptr);
    storage->setFocus();
    // Steps down with the keyboard until the storage is selected. The bound by count ends the loop
    // if the entry is missing, and the assertion after it reports that.
    for (int i = 0; i < storage->count() && storage->currentText() != QStringLiteral("主仓库"); ++i)
        QTest::keyClick(storage, Qt::Key_Down);
    ASSERT_EQ(storage->currentText(), QStringLiteral("主仓库"));

    press(receipt, QStringLiteral("m_LBNewItem"));
    auto *grid = receipt->findChild<DataGrid *>(QStringLiteral("cxGrid1DBTableView1"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->model()->rowCount(), 1);

    // These flags prove that the dialog scripts ran to their end. An assertion that fails inside a
    // script leaves just that lambda, so the test itself has to notice.
    bool picked = false;
    bool searched = false;
    // Registered before the click on the pick button. The search script is nested in the same way,
    // ahead of pressing m_LBFind.
    whenModal(QStringLiteral("frmCommoditySelected"), [&](QDialog *picker) {
        // The pick dialog's search: its scheme toolbar works as well.
        whenModal(QStringLiteral("frmCommodityFind"), [&](QDialog *find) {
            for (const char *button : {"bnew", "bdel", "bsave"})
                EXPECT_TRUE(usable(find, QString::fromLatin1(button))) << button;
            // Saving the scheme here is what puts the dialog's name into FindDef.xml, which is
            // checked further down.
            press(find, QStringLiteral("bsave"));
            press(find, QStringLiteral("cxButton1"));
            searched = true;
        });
        press(picker, QStringLiteral("m_LBFind"));
        settle();
        auto *result = picker->findChild<DataGrid *>(QStringLiteral("cxGrid1"));
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->model()->rowCount(), 3);
        // Ticking rows 0 and 2 and skipping row 1 shows that the ticks decide what is returned:
        // 20001001 and 20001003 arrive, 20001002 does not.
        for (int row : {0, 2}) {
            // The row's name, then Home to its tick box, and Space ticks it.
            QTest::mouseClick(result->viewport(), Qt::LeftButton, {}, cellCenter(result, row, QStringLiteral("goods_name")));
            QTest::keyClick(result, Qt::Key_Home);
            // Space acts on the current cell, so the cursor must be in the tick column before it
            // is pressed.
            ASSERT_EQ(result->currentIndex().column(), result->columnOfField(QStringLiteral("selected")));
            QTest::keyClick(result, Qt::Key_Space);
            settle();
        }
        for (const char *button : {"m_LBSelected", "m_LBFind", "m_LBClose"})
            EXPECT_TRUE(usable(picker, QString::fromLatin1(button))) << button;
        press(picker, QStringLiteral("m_LBSelected"));
        picked = true;
    });
    clickPickButton(grid, 0, QStringLiteral("commodity_code"));
    settle();
    ASSERT_TRUE(picked);
    EXPECT_TRUE(searched);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // The receipt had one empty row; the first pick fills it and the second adds another, hence
    // two.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(cell(grid, 0, QStringLiteral("commodity_code")), QStringLiteral("20001001"));
    EXPECT_EQ(cell(grid, 1, QStringLiteral("commodity_code")), QStringLiteral("20001003"));

    // The scheme went into the installation's scheme file under the search dialog's name.
    QFile schemes(programDir.filePath(QStringLiteral("FindDef.xml")));
    ASSERT_TRUE(schemes.open(QIODevice::ReadOnly));
    EXPECT_TRUE(schemes.readAll().contains("frmCommodityFind"));

    typeIntoCell(grid, 0, QStringLiteral("purch_num"), QStringLiteral("4"));
    typeIntoCell(grid, 1, QStringLiteral("purch_num"), QStringLiteral("6"));
    EXPECT_EQ(cell(grid, 0, QStringLiteral("purch_num")).toDouble(), 4);
    EXPECT_EQ(cell(grid, 1, QStringLiteral("purch_num")).toDouble(), 6);
    press(receipt, QStringLiteral("m_LBSave"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    auto *state = receipt->findChild<QLabel *>(QStringLiteral("lbState"));
    EXPECT_EQ(state->text(), QStringLiteral("已存盘"));

    // The answer is set beforehand because the question comes up while the click on the audit
    // button is still being handled.
    boxes.answerNext(true);
    press(receipt, QStringLiteral("m_LBAudit"));
    EXPECT_EQ(state->text(), QStringLiteral("已审核"));
    // The audit books the typed quantities, 4 and 6, as stock in storage 1.
    EXPECT_DOUBLE_EQ(PurchaseFixture::stock(db(), 1, QStringLiteral("20001001")).toDouble(), 4);
    EXPECT_DOUBLE_EQ(PurchaseFixture::stock(db(), 1, QStringLiteral("20001003")).toDouble(), 6);
    // The auditor is recorded by name, not by the code 00001. The select needs no condition, as
    // this test saves a single receipt.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select audit_ren from zu_purch_master")).toString(),
              QStringLiteral("李收货"));
}

TEST_P(ClerkTest, RoleWithoutTheAuditButtonSeesNoAuditButton)
{
    QWidget *receipt = openReceipt(QStringLiteral("00002"), QStringLiteral("lu-2"));
    ASSERT_NE(receipt, nullptr);
    EXPECT_TRUE(usable(receipt, QStringLiteral("m_LBSave")));
    EXPECT_TRUE(usable(receipt, QStringLiteral("m_LBNewItem")));
    EXPECT_FALSE(usable(receipt, QStringLiteral("m_LBAudit")));
    // usable is also false for a missing button, so this shows that the button exists and is
    // merely withheld from the role.
    ASSERT_NE(receipt->findChild<QAbstractButton *>(QStringLiteral("m_LBAudit")), nullptr);
}

// TEST_P bodies do not run until their fixture is instantiated, so this line is needed for the
// tests above to execute.
ZU_INSTANTIATE_BACKENDS(ClerkTest);
