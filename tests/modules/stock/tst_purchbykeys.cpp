/*
 * Drives the purchase receipt window from end to end with simulated keys and button clicks on a
 * test database. SetUp opens the session, stores a supplier with three commodities and opens the
 * window through the menu. The test then creates a receipt, types rows, changes one, removes one,
 * saves and audits, and compares the datasets, the labels and the stored tables with one another.
 * Typed keys go to the widget that has the focus, so a step works only if the one before left the
 * focus in the right place.
 */
#include "EditorInput.h"
#include "MenuUser.h"
#include "MessageBoxRecorder.h"
#include "PurchaseFixture.h"
#include "TestDatabase.h"

#include "db/Amount.h"
#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "modules/stock/ufrmPurch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSqlQuery>
#include <QtTest/QTest>

using namespace PurchaseFixture;

namespace {

const QString supplier = QStringLiteral("000001");

void settle()
{
    // Handling one event can queue further ones, such as a focus change after an editor closes, so
    // the queue is run several times before the test looks at the result.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void click(QWidget &window, const char *name)
{
    auto *button = window.findChild<QAbstractButton *>(QString::fromLatin1(name));
    // An ASSERT returns only from the function it stands in, and that function must return void. A
    // missing button is therefore recorded here while the calling test runs on.
    ASSERT_NE(button, nullptr) << name;
    button->click();
    settle();
}

} // namespace

// A clerk (no administrator) opens the receipt from the menu and enters it with the keyboard
// only: the supplier's code, the storage by the arrow keys, each row's code and quantity typed
// into the grid and ended with Enter, then a later row changed and an earlier one removed.
class PurchByKeysTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skip in the base SetUp ends only that call, so it has to be asked
        // for here before the database is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The session comes first because the fixture rows below are inserted through its
        // connection. The menu user is built with the same employee code and name.
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        const QSqlDatabase session = Session::database();
        addSupplier(session, supplier, QStringLiteral("甲供应商"));
        addGoods(session, QStringLiteral("20001"), QStringLiteral("纯棉衬衫"), supplier);
        addCommodity(session, QStringLiteral("20001001"), QStringLiteral("20001"), 35, 79);
        addCommodity(session, QStringLiteral("20001002"), QStringLiteral("20001"), 36, 89);
        addCommodity(session, QStringLiteral("20001003"), QStringLiteral("20001"), 37, 99);
        user = std::make_unique<MenuUser>(session, QStringLiteral("E01"), QStringLiteral("张三"));
        // The list names the five buttons that the test clicks.
        window = user->open<TfrmPurch>(QStringLiteral("TfrmPurch"), QStringLiteral("进货单"),
                                       {QStringLiteral("m_LBNew"), QStringLiteral("m_LBNewItem"),
                                        QStringLiteral("m_LBDelItem"), QStringLiteral("m_LBSave"),
                                        QStringLiteral("m_LBAudit")});
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        // The menu user works on the session's connection, so it goes before the session is
        // closed. TearDown also runs after a skipped SetUp, when this pointer is still null, which
        // reset() accepts.
        user.reset();
        Session::close();
        DatabaseTest::TearDown();
    }

    // Keys go where the focus is, as they do for the user.
    void keys(const QString &text)
    {
        // The focus is looked up anew on every call, because F2 moves it from the grid into the
        // cell's editor and Enter moves it back.
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "nothing has the focus for " << text.toStdString();
        QTest::keyClicks(focus, text);
    }
    void key(Qt::Key k)
    {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "nothing has the focus";
        QTest::keyClick(focus, k);
        settle();
    }
    // A row typed where the grid's focus is: the code, Enter, the quantity, Enter.
    void typeRow(const QString &code, const QString &quantity)
    {
        // The current cell must be the row's code. Enter after the code leads to the quantity, and
        // Enter after the quantity to the code of the next row, so calls can follow one another
        // without selecting a cell.
        key(Qt::Key_F2);
        keys(code);
        key(Qt::Key_Return);
        settle();
        key(Qt::Key_F2);
        keys(quantity);
        key(Qt::Key_Return);
        settle();
    }
    QString label(const char *name)
    {
        auto *l = window->findChild<QLabel *>(QString::fromLatin1(name));
        // A missing label gives a text that no expectation contains, so the comparison fails
        // instead of a null pointer being read.
        return l ? l->text() : QStringLiteral("<none>");
    }
    QStringList shownRows()
    {
        // Rows are read from the window's dataset in its own order. The quantity passes through a
        // double, so 4 and 4.00 both become "20001002x4", the form storedRows() gives as well.
        QStringList rows;
        SqlDataSet *d = window->detailQuery();
        for (int r = 0; r < d->recordCount(); ++r)
            rows << d->valueAt(r, QStringLiteral("commodity_code")).toString() + QLatin1Char('x')
                        + QString::number(d->valueAt(r, QStringLiteral("purch_num")).toDouble());
        return rows;
    }
    QStringList storedRows(const QString &id)
    {
        QStringList rows;
        QSqlQuery q = Sql::exec(Session::database(),
                                QStringLiteral("select commodity_code,purch_num from zu_purch_detail "
                                               "where purch_id=:id order by seq"),
                                {{QStringLiteral("id"), id}});
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char('x') + QString::number(q.value(1).toDouble());
        return rows;
    }

    std::unique_ptr<MenuUser> user;
    TfrmPurch *window = nullptr;
};

TEST_P(PurchByKeysTest, RowsTypedChangedAndRemovedAreSavedAsShown)
{
    // The recorder has to exist before the first click, since that click already asks for
    // confirmation. It is cleared before each stage whose boxes are checked.
    MessageBoxRecorder boxes;
    click(*window, "m_LBNew");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的新建【进货单】吗？")});
    boxes.clear();
    QWidget *supplierEdit = window->findChild<QWidget *>(QStringLiteral("cxDBButtonEdit1"));
    ASSERT_NE(supplierEdit, nullptr);
    QTest::mouseClick(supplierEdit, Qt::LeftButton);
    keys(supplier);
    key(Qt::Key_Return);
    EXPECT_EQ(label("lbSupplierName"), QStringLiteral("甲供应商"));
    auto *storage = window->findChild<QComboBox *>(QStringLiteral("cxDBLookupComboBox1"));
    ASSERT_NE(storage, nullptr);
    storage->setFocus();
    QTest::keyClick(storage, Qt::Key_Down);
    settle();
    // Shows that the arrow key did more than move the selection: the chosen storage has reached
    // the master dataset.
    ASSERT_FALSE(window->masterQuery()->value(QStringLiteral("storage_id")).isNull());

    click(*window, "m_LBNewItem");
    typeRow(QStringLiteral("20001001"), QStringLiteral("3"));
    typeRow(QStringLiteral("20001002"), QStringLiteral("4"));
    typeRow(QStringLiteral("20001003"), QStringLiteral("5"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // Enter after the last quantity opened a new row for the next code.
    ASSERT_EQ(window->detailQuery()->recordCount(), 4) << shownRows().join(QLatin1Char(' ')).toStdString();

    // The third row's quantity changed, then the first row removed.
    DataGrid *grid = window->grid();
    ASSERT_TRUE(typeIntoCell(grid, grid->model()->index(2, grid->columnOfField(QStringLiteral("purch_num"))),
                             QStringLiteral("6")));
    // Removing works on the current row, so the first row is made current after the edit in the
    // third.
    grid->setCurrentIndex(grid->model()->index(0, grid->columnOfField(QStringLiteral("commodity_code"))));
    click(*window, "m_LBDelItem");

    boxes.clear();
    click(*window, "m_LBSave");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(window->FDocID.isEmpty());
    // Typed were 3, 4, 5 and an empty row. The 5 became 6, the row with 3 was removed, and the
    // empty row is neither stored nor shown after the save.
    const QStringList expected{QStringLiteral("20001002x4"), QStringLiteral("20001003x6")};
    EXPECT_EQ(storedRows(window->FDocID), expected);
    EXPECT_EQ(shownRows(), expected);
    // 4 * 36 + 6 * 37 = 144 + 222 = 366, from the first of the two prices given to addCommodity().
    EXPECT_EQ(Amount::of(Sql::scalar(Session::database(),
                                     QStringLiteral("select purch_money from zu_purch_master where purch_id=:id"),
                                     {{QStringLiteral("id"), window->FDocID}})),
              Amount::of(4 * 36 + 6 * 37));
    EXPECT_EQ(label("lbMoney"), QStringLiteral("366.00"));

    boxes.clear();
    click(*window, "m_LBAudit");
    EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // Summing over all storages makes the check independent of which one the arrow key chose. The
    // removed commodity adds nothing, so 4 + 6 = 10.
    EXPECT_EQ(Sql::scalar(Session::database(),
                          QStringLiteral("select sum(stock) from zu_stock where commodity_code in "
                                         "('20001001','20001002','20001003')"))
                  .toDouble(),
              10.0);
    // Row 1 is 20001003 now that the first row is gone. Its stock is read from the window's own
    // dataset, which must show the audit's effect without being reopened by the test.
    EXPECT_EQ(window->detailQuery()->valueAt(1, QStringLiteral("stock")).toDouble(), 6.0);
}

// A TEST_P body runs only through an instantiation, so this line has to stay for the test to run
// at all.
ZU_INSTANTIATE_BACKENDS(PurchByKeysTest);
