/*
 * Drives real document windows through keyboard, mouse and button events and compares what they
 * show with what the database holds. Two fixtures carry the tests: one opens each window kind by
 * class name and checks how a row fills and empties, the other types whole purchase receipts as a
 * menu user, then saves and audits them. Both depend on the global Session, which has to be open
 * before a window is created and is closed again before the base fixture tears down. Input is
 * followed by a few rounds of event processing, so that effects the windows queue have happened
 * before anything is checked. The tests are parameterised and run against the database backends
 * named by the instantiation macro.
 */
#include "EditorInput.h"
#include "MenuUser.h"
#include "MessageBoxRecorder.h"
#include "PurchaseFixture.h"
#include "StockFixture.h"
#include "TestDatabase.h"

#include "db/Amount.h"
#include "db/SqlStatement.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentWindow.h"
#include "modules/stock/StocktakeService.h"
#include "modules/stock/ufrmPurch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QtTest/QTest>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <memory>

using namespace PurchaseFixture;
using namespace StockFixture;

namespace {

// Shared by both fixtures, which store it, and by the header helpers, which type it. It is text
// because the leading zeros belong to the code.
const QString supplier = QStringLiteral("000001");

void settle()
{
    // Several bounded rounds instead of one, so that work queued by a handler in one round gets
    // its turn in the next, without the risk of looping forever on a window that keeps posting
    // events.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void click(QWidget &window, const char *name)
{
    auto *button = window.findChild<QAbstractButton *>(QString::fromLatin1(name));
    // A failed ASSERT returns from this helper only, not from the test that called it. The caller
    // goes on unless it wraps the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(button, nullptr) << name;
    button->click();
    settle();
}

// What the user types into a header editor, ended with Enter.
void typeHeader(QWidget &window, const char *editor, const QString &text)
{
    auto *edit = window.findChild<QLineEdit *>(QString::fromLatin1(editor));
    ASSERT_NE(edit, nullptr) << editor;
    edit->setFocus();
    // Chinese text comes as an input method delivers it: one key event carrying it all.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    // sendEvent delivers synchronously and does not take ownership, which is why the event can
    // live on the stack.
    QApplication::sendEvent(edit, &typed);
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
}

void chooseHeader(QWidget &window, const char *editor, const QVariant &key)
{
    QWidget *box = window.findChild<QWidget *>(QString::fromLatin1(editor));
    ASSERT_NE(box, nullptr) << editor;
    // The choice is made by key value, not by list position, so it does not depend on how the
    // entries are sorted.
    chooseKey(box, key);
    settle();
}

// A document window as the menu opens it: by its class name.
std::unique_ptr<DocumentWindow> openWindow(const char *className)
{
    QString error;
    // The widget is owned here until the cast has succeeded, so one of the wrong type is destroyed
    // on the early return. On success ownership is released and wrapped again as DocumentWindow;
    // without the release two smart pointers would delete the same window.
    std::unique_ptr<QWidget> widget(ClassRegistry::instance().create(QString::fromLatin1(className), &error));
    auto *window = qobject_cast<DocumentWindow *>(widget.get());
    if (!window) {
        // ASSERT macros need a void function, so the failure is recorded with ADD_FAILURE and a
        // null pointer is returned. Callers have to assert that the result is not null.
        ADD_FAILURE() << className << ": " << error.toStdString();
        return {};
    }
    widget.release();
    window->show();
    settle();
    return std::unique_ptr<DocumentWindow>(window);
}

} // namespace

// The row entry every document kind with typed commodity codes shares, walked through each
// kind's own window as a user types.
class RowEntryTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skip in the base SetUp ends only that function, so it has to be
        // asked for here before the database is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        const QSqlDatabase s = Session::database();
        addSupplier(s, supplier, QStringLiteral("甲供应商"));
        addGoods(s, QStringLiteral("30001"), QStringLiteral("纯棉衬衫"), supplier);
        // Two of the windows work on goods codes and list price and cost among the columns an
        // entry fills. The values 30 and 12 also differ from the commodity's own 10 and 20 below.
        Sql::exec(s, QStringLiteral("update zu_goods set price=30,cost=12 where goods_code='30001'"));
        addCommodity(s, QStringLiteral("A"), QStringLiteral("30001"), 10, 20, QStringLiteral("690001"));
        // In the main storage and in the return storage, so that every kind finds it.
        putStock(s, 1, QStringLiteral("A"), 40, 400, 800);
        putStock(s, 2, QStringLiteral("A"), 40, 400, 800);
        // The stocktake row has to exist before freeze is called with its id, and both storages
        // already hold their stock at that point.
        Sql::exec(s, QStringLiteral("insert into zu_take_stock(take_id,take_name,take_state) values('5','年末',0)"));
        StocktakeService(s).freeze(QStringLiteral("5"));
    }
    void TearDown() override
    {
        // The session was opened on the test database, so it is closed before the base class takes
        // that database away.
        Session::close();
        DatabaseTest::TearDown();
    }

    // As a fixture member it exists before SetUp runs and stays for the whole test, so messages
    // from every window a test opens in turn gather in the same list. Tests clear it before a step
    // whose messages they want to see alone.
    MessageBoxRecorder boxes;
};

TEST_P(RowEntryTest, EmptyingTheCodeCellEmptiesTheRowAndSaysTheArticleIsMissing)
{
    // One entry per window kind, so that the same steps run on all of them. A new kind is added by
    // giving its header steps, a code it accepts and the names of its columns.
    struct Kind
    {
        const char *className;
        std::function<void(QWidget &)> header; // what the kind needs before rows
        const char *code;                      // typed into the code cell
        const char *codeField;
        const char *quantityField;
        QStringList filled; // columns the entry fills and the emptied cell empties
        // Kept as UTF-8 bytes and therefore read back with fromUtf8, while the other strings here
        // are plain ASCII names and codes for which fromLatin1 is enough.
        const char *missing;
    };
    // Builds the header step for kinds that need a supplier and a storage. The inner lambda copies
    // the storage number, since it is called long after this one has returned.
    const auto supplierAndStorage = [](int storage) {
        return [storage](QWidget &w) {
            typeHeader(w, "cxDBButtonEdit1", supplier);
            chooseHeader(w, "cxDBLookupComboBox1", storage);
        };
    };
    const QStringList commodity{QStringLiteral("goods_name"), QStringLiteral("bar"), QStringLiteral("cost_price")};
    // Most kinds are given 690001, the bar code of commodity A, although the cell's field is
    // commodity_code. TfrmAdjust_sPrice is given the commodity code A itself, and the two
    // goods-level kinds take 30001 with a message text of their own.
    const QList<Kind> kinds{
        {"TfrmPurch", supplierAndStorage(1), "690001", "commodity_code", "purch_num", commodity, "此商品不存在！"},
        {"TfrmOrder", supplierAndStorage(1), "690001", "commodity_code", "order_num", commodity, "此商品不存在！"},
        {"TfrmReject", supplierAndStorage(2), "690001", "commodity_code", "reject_num", commodity, "此商品不存在！"},
        {"TfrmAdjust_Stock", [](QWidget &w) { chooseHeader(w, "cxDBLookupComboBox1", 1); }, "690001",
         "commodity_code", "stock_num", commodity, "此商品不存在！"},
        {"TfrmAllot",
         [](QWidget &w) {
             chooseHeader(w, "cxDBLookupComboBox1", 1);
             chooseHeader(w, "cxDBLookupComboBox2", 6);
         },
         "690001", "commodity_code", "allot_num", commodity, "此商品不存在！"},
        {"TfrmCheck", [](QWidget &w) { chooseHeader(w, "cxDBLookupComboBox1", 1); }, "690001", "commodity_code",
         "check_num", commodity, "此商品不存在！"},
        {"TfrmAdjust_cPrice", [](QWidget &) {}, "690001", "commodity_code", "newcost_price",
         {QStringLiteral("goods_name"), QStringLiteral("bar"), QStringLiteral("cost_price"),
          QStringLiteral("sales_price")},
         "此商品不存在！"},
        {"TfrmAdjust_sPrice", [](QWidget &) {}, "A", "commodity_code", "newsales_price",
         {QStringLiteral("goods_name"), QStringLiteral("bar"), QStringLiteral("sales_price"),
          QStringLiteral("cost_price")},
         "此商品不存在！"},
        {"TfrmAdjust_Price", [](QWidget &) {}, "30001", "goods_code", "newsales_price",
         {QStringLiteral("goods_name"), QStringLiteral("price"), QStringLiteral("cost")}, "此主商品不存在！"},
        {"TfrmAdjust_Cost", [](QWidget &) {}, "30001", "goods_code", "newcost_price",
         {QStringLiteral("goods_name"), QStringLiteral("cost"), QStringLiteral("price")}, "此主商品不存在！"},
    };
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.className);
        std::unique_ptr<DocumentWindow> window = openWindow(k.className);
        ASSERT_NE(window, nullptr);
        k.header(*window);
        // Whatever the header steps brought up is dropped, so the checks that follow see only
        // messages from adding and filling the row.
        boxes.clear();
        click(*window, "m_LBNewItem");
        SqlDataSet *rows = window->detailQuery();
        // If the window declines to add the row, its own message is printed as the reason.
        ASSERT_EQ(rows->recordCount(), 1) << boxes.texts().join(QLatin1Char('|')).toStdString();
        DataGrid *grid = window->grid();
        const QString codeField = QString::fromLatin1(k.codeField);
        const QString quantityField = QString::fromLatin1(k.quantityField);
        // Builds a fresh index on each use. A plain QModelIndex should not be kept across changes
        // to the model, and typing into cells changes it.
        auto cell = [grid](const QString &field) { return grid->model()->index(0, grid->columnOfField(field)); };
        // The new row waits in its code cell, where the user types first.
        EXPECT_EQ(grid->currentIndex(), cell(codeField));
        EXPECT_TRUE(grid->hasFocus());

        ASSERT_TRUE(typeIntoCell(grid, cell(codeField), QString::fromLatin1(k.code)));
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
        // Has to hold before the cell is emptied, otherwise the later checks for emptiness would
        // pass without proving anything. Only a non-empty value is asked for, because most kinds
        // are given a bar code and not the value of the field itself.
        ASSERT_FALSE(rows->valueAt(0, codeField).toString().isEmpty());
        for (const QString &field : k.filled)
            EXPECT_FALSE(rows->valueAt(0, field).toString().isEmpty()) << field.toStdString();
        // A quantity or new price other than zero, so that finding 0 after the code is emptied
        // shows a real reset.
        ASSERT_TRUE(typeIntoCell(grid, cell(quantityField), QStringLiteral("15")));
        EXPECT_DOUBLE_EQ(rows->valueAt(0, quantityField).toDouble(), 15);
        boxes.clear();

        // The user empties the code cell: nothing of the article may stay under an empty code.
        ASSERT_TRUE(typeIntoCell(grid, cell(codeField), QString()));
        // Compares the whole list: the message has to appear exactly once and with no other beside
        // it.
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(k.missing)});
        EXPECT_TRUE(rows->valueAt(0, codeField).toString().isEmpty());
        for (const QString &field : k.filled)
            EXPECT_TRUE(rows->valueAt(0, field).toString().isEmpty())
                << field.toStdString() << " = " << rows->valueAt(0, field).toString().toStdString();
        // A null value also converts to 0, so the column may end up either null or zero.
        EXPECT_DOUBLE_EQ(rows->valueAt(0, quantityField).toDouble(), 0);

        // The row takes an article again as before.
        boxes.clear();
        // Typing the same code again shows that the emptied row is still usable and has not been
        // left in an error state.
        ASSERT_TRUE(typeIntoCell(grid, cell(codeField), QString::fromLatin1(k.code)));
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(rows->valueAt(0, QStringLiteral("goods_name")).toString().isEmpty());
    }
}

TEST_P(RowEntryTest, ANewDocumentShowsWhoEntersItAndWhenBeforeItIsSaved)
{
    // Z is made up of two units of A. TfrmCompose is the kind that is given Z in its header, and
    // it needs a commodity with components.
    addCommodity(Session::database(), QStringLiteral("Z"), QStringLiteral("30001"), 30, 60);
    addSubMaterial(Session::database(), QStringLiteral("Z"), QStringLiteral("A"), 2);
    struct Kind
    {
        const char *className;
        const char *masterTable;
        std::function<void(QWidget &)> firstHeaderValue;
    };
    // The price and cost kinds have neither supplier nor storage to choose, so a memo text serves
    // as their first header value.
    const auto memo = [](QWidget &w) { typeHeader(w, "cxDBTextEdit2", QStringLiteral("秋季调价")); };
    const QList<Kind> kinds{
        {"TfrmAdjust_Stock", "zu_adjust_stock_master",
         [](QWidget &w) { chooseHeader(w, "cxDBLookupComboBox1", 1); }},
        {"TfrmAllot", "zu_allot_master", [](QWidget &w) { chooseHeader(w, "cxDBLookupComboBox1", 1); }},
        {"TfrmCompose", "zu_compose_master", [](QWidget &w) { typeHeader(w, "cxButtonEdit1", QStringLiteral("Z")); }},
        {"TfrmAdjust_cPrice", "zu_adjust_cprice_master", memo},
        {"TfrmAdjust_sPrice", "zu_adjust_sprice_master", memo},
        {"TfrmAdjust_Price", "zu_adjust_price_master", memo},
        {"TfrmAdjust_Cost", "zu_adjust_cost_master", memo},
    };
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.className);
        std::unique_ptr<DocumentWindow> window = openWindow(k.className);
        ASSERT_NE(window, nullptr);
        auto *entry = window->findChild<QLabel *>(QStringLiteral("lbInput"));
        ASSERT_NE(entry, nullptr);
        // The label has to be blank first; otherwise the check after the header value could pass
        // on text that was there from the start.
        EXPECT_TRUE(entry->text().trimmed().isEmpty()) << entry->text().toStdString();
        k.firstHeaderValue(*window);
        const QString shown = entry->text();
        // Only the name and the ISO date are compared, so whatever the label adds after the date
        // does not matter.
        EXPECT_TRUE(shown.startsWith(QStringLiteral("张三 ") + QDate::currentDate().toString(Qt::ISODate)))
            << shown.toStdString();
        // The master table is still empty, which proves that the name and date were shown from the
        // unsaved document and not read back after a save.
        EXPECT_EQ(count(Session::database(), QString::fromLatin1(k.masterTable)), 0);
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    }
}

// Supplies the parameters for the TEST_P bodies above; GoogleTest has nothing to run them with
// otherwise.
ZU_INSTANTIATE_BACKENDS(RowEntryTest);

// A clerk (no administrator) opens the receipt from the menu and enters it with the keyboard
// only: the supplier's code, the storage by the arrow keys, each row's code and quantity typed
// into the grid and ended with Enter, then a later row changed and an earlier one removed.
class PurchByKeysTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        const QSqlDatabase session = Session::database();
        addSupplier(session, supplier, QStringLiteral("甲供应商"));
        addGoods(session, QStringLiteral("20001"), QStringLiteral("纯棉衬衫"), supplier);
        // The first price of each commodity differs (35, 36, 37), so a total computed from the
        // wrong row or with a quantity swapped comes out different.
        addCommodity(session, QStringLiteral("20001001"), QStringLiteral("20001"), 35, 79);
        addCommodity(session, QStringLiteral("20001002"), QStringLiteral("20001"), 36, 89);
        addCommodity(session, QStringLiteral("20001003"), QStringLiteral("20001"), 37, 99);
        user = std::make_unique<MenuUser>(session, QStringLiteral("E01"), QStringLiteral("张三"));
        // The listed names are the buttons the tests of this class click.
        window = user->open<TfrmPurch>(QStringLiteral("TfrmPurch"), QStringLiteral("进货单"),
                                       {QStringLiteral("m_LBNew"), QStringLiteral("m_LBNewItem"),
                                        QStringLiteral("m_LBDelItem"), QStringLiteral("m_LBSave"),
                                        QStringLiteral("m_LBAudit")});
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        // The menu user was built on the session's database connection, so it goes while the
        // session is still open.
        user.reset();
        Session::close();
        DatabaseTest::TearDown();
    }

    // Keys go where the focus is, as they do for the user.
    void keys(const QString &text)
    {
        // The focus is looked up for every call because it moves during entry: opening a cell puts
        // it into an editor, and Enter takes it away again.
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
        // Expects the grid's cursor on a code cell. F2 opens the editor, and Enter commits the
        // code and moves on to the quantity, which is why the second F2 follows without any cursor
        // movement in between. Enter after the quantity leaves the cursor ready for the next call.
        key(Qt::Key_F2);
        keys(code);
        key(Qt::Key_Return);
        settle();
        key(Qt::Key_F2);
        keys(quantity);
        key(Qt::Key_Return);
        settle();
    }
    // The header as the clerk fills it: the supplier's code typed into its editor and ended with
    // Enter, then the first storage taken with the arrow key.
    void fillHeader()
    {
        QWidget *supplierEdit = window->findChild<QWidget *>(QStringLiteral("cxDBButtonEdit1"));
        ASSERT_NE(supplierEdit, nullptr);
        QTest::mouseClick(supplierEdit, Qt::LeftButton);
        keys(supplier);
        key(Qt::Key_Return);
        auto *storage = window->findChild<QComboBox *>(QStringLiteral("cxDBLookupComboBox1"));
        ASSERT_NE(storage, nullptr);
        // The focus is set explicitly, so the step does not depend on where Enter in the supplier
        // editor left it.
        storage->setFocus();
        QTest::keyClick(storage, Qt::Key_Down);
        settle();
    }
    // A new receipt typed as the clerk types it: "新建", the header, then each row's code and
    // quantity. What the window said before the header is forgotten.
    void typeReceipt(MessageBoxRecorder &boxes, const QList<QPair<QString, QString>> &rows)
    {
        click(*window, "m_LBNew");
        boxes.clear();
        ASSERT_NO_FATAL_FAILURE(fillHeader());
        // One click is enough for all rows, since Enter after each quantity opens the next one.
        // Two pairs therefore leave three rows in the window, the last of them empty.
        click(*window, "m_LBNewItem");
        for (const auto &[code, quantity] : rows)
            typeRow(code, quantity);
    }
    QString label(const char *name)
    {
        auto *l = window->findChild<QLabel *>(QString::fromLatin1(name));
        // A missing label gives a text that no expectation matches, so the comparison fails with a
        // readable message and no null pointer is followed.
        return l ? l->text() : QStringLiteral("<none>");
    }
    // One text per row, code and quantity joined by x, such as 20001002x4. Rows not yet filled are
    // listed too: an empty one reads x0.
    QStringList shownRows()
    {
        QStringList rows;
        SqlDataSet *d = window->detailQuery();
        for (int r = 0; r < d->recordCount(); ++r)
            rows << d->valueAt(r, QStringLiteral("commodity_code")).toString() + QLatin1Char('x')
                        + QString::number(d->valueAt(r, QStringLiteral("purch_num")).toDouble());
        return rows;
    }
    // The same format as shownRows, read from the database in seq order, so that both lists can be
    // compared directly with one expected list.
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
    // Borrowed: nothing in this class deletes it. It must not be used once user has been reset.
    TfrmPurch *window = nullptr;
};

TEST_P(PurchByKeysTest, RowsTypedChangedAndRemovedAreSavedAsShown)
{
    MessageBoxRecorder boxes;
    click(*window, "m_LBNew");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的新建【进货单】吗？")});
    boxes.clear();
    ASSERT_NO_FATAL_FAILURE(fillHeader());
    EXPECT_EQ(label("lbSupplierName"), QStringLiteral("甲供应商"));
    // The storage was taken with the arrow key alone, so this confirms that the choice reached the
    // header record and not just the combo box.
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
    // The delete button takes the row the grid's cursor is on, so the cursor is placed on the
    // first row before the click.
    grid->setCurrentIndex(grid->model()->index(0, grid->columnOfField(QStringLiteral("commodity_code"))));
    click(*window, "m_LBDelItem");

    boxes.clear();
    click(*window, "m_LBSave");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(window->FDocID.isEmpty());
    // From 3, 4 and 5 typed, the third became 6 and the first row went, leaving 4 and 6. The empty
    // row opened by the last Enter must not be stored either.
    const QStringList expected{QStringLiteral("20001002x4"), QStringLiteral("20001003x6")};
    EXPECT_EQ(storedRows(window->FDocID), expected);
    EXPECT_EQ(shownRows(), expected);
    // 4 * 36 + 6 * 37 = 144 + 222 = 366. Both sides go through Amount, so the type in which the
    // driver returns the sum does not affect the comparison.
    EXPECT_EQ(Amount::of(Sql::scalar(Session::database(),
                                     QStringLiteral("select purch_money from zu_purch_master where purch_id=:id"),
                                     {{QStringLiteral("id"), window->FDocID}})),
              Amount::of(4 * 36 + 6 * 37));
    EXPECT_EQ(label("lbMoney"), QStringLiteral("366.00"));

    // The saved receipt edited again: a row added at the end, the (now) first row's quantity
    // changed and the second row removed; the numbering follows the rows shown.
    click(*window, "m_LBNewItem");
    // The rows are now 20001002x4, 20001003x6 and 20001001x7. Changing the first to 9 and removing
    // the second gives the edited list below.
    typeRow(QStringLiteral("20001001"), QStringLiteral("7"));
    ASSERT_TRUE(typeIntoCell(grid, grid->model()->index(0, grid->columnOfField(QStringLiteral("purch_num"))),
                             QStringLiteral("9")));
    grid->setCurrentIndex(grid->model()->index(1, grid->columnOfField(QStringLiteral("commodity_code"))));
    click(*window, "m_LBDelItem");
    boxes.clear();
    click(*window, "m_LBSave");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    const QStringList edited{QStringLiteral("20001002x9"), QStringLiteral("20001001x7")};
    EXPECT_EQ(storedRows(window->FDocID), edited);
    EXPECT_EQ(shownRows(), edited);
    // Both remaining rows have to carry numbers 1 and 2. The ordering in storedRows alone would
    // not notice a gap left by the removed row.
    EXPECT_EQ(Sql::scalar(Session::database(),
                          QStringLiteral("select count(*) from zu_purch_detail where purch_id=:id and seq in (1,2)"),
                          {{QStringLiteral("id"), window->FDocID}})
                  .toInt(),
              2);
    // 9 * 36 + 7 * 35 = 324 + 245 = 569.
    EXPECT_EQ(label("lbMoney"), QStringLiteral("569.00"));

    boxes.clear();
    click(*window, "m_LBAudit");
    EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // 9 + 7 = 16. The commodity 20001003 is included in the sum to show that the row removed
    // before the save added nothing to the stock.
    EXPECT_EQ(Sql::scalar(Session::database(),
                          QStringLiteral("select sum(stock) from zu_stock where commodity_code in "
                                         "('20001001','20001002','20001003')"))
                  .toDouble(),
              16.0);
    EXPECT_EQ(window->detailQuery()->valueAt(1, QStringLiteral("stock")).toDouble(), 7.0);
}

// The save numbers the rows where they stand. One the database refuses leaves the grid on the row
// the clerk went back to, each row as typed and still to be saved; the save that succeeds shows
// the stored receipt with the grid on its first row, the same rows (the grid not rebuilt).
TEST_P(PurchByKeysTest, ARefusedSaveLeavesTheGridOnTheClerksRowAndASavedOneOnTheFirst)
{
    MessageBoxRecorder boxes;
    ASSERT_NO_FATAL_FAILURE(typeReceipt(boxes, {{QStringLiteral("20001001"), QStringLiteral("3")},
                                                {QStringLiteral("20001002"), QStringLiteral("4")},
                                                {QStringLiteral("20001003"), QStringLiteral("5")}}));
    // Back to the second row's quantity with the mouse: the empty row Enter opened goes.
    DataGrid *grid = window->grid();
    const QModelIndex second = grid->model()->index(1, grid->columnOfField(QStringLiteral("purch_num")));
    // An item view receives mouse events on its viewport, and visualRect is given in viewport
    // coordinates, so the click has to be sent there and not to the grid itself.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(second).center());
    settle();
    ASSERT_EQ(window->detailQuery()->recordCount(), 3) << shownRows().join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(window->detailQuery()->currentRow(), 1);

    const QSqlDatabase db = Session::database();
    // SQLite takes the trigger's body inline, while PostgreSQL needs a separate trigger function.
    // Both refuse inserts into the detail table only, so the header can still be written before
    // the save fails.
    if (isSqlite()) {
        Sql::exec(db, QStringLiteral("create trigger zu_test_refuse before insert on zu_purch_detail "
                                     "begin select raise(abort, 'refused'); end"));
    } else {
        Sql::exec(db, QStringLiteral("create function zu_test_refuse() returns trigger language plpgsql as "
                                     "$$ begin raise exception 'refused'; end $$"));
        Sql::exec(db, QStringLiteral("create trigger zu_test_refuse before insert on zu_purch_detail "
                                     "for each row execute function zu_test_refuse()"));
    }
    const QStringList typed{QStringLiteral("20001001x3"), QStringLiteral("20001002x4"), QStringLiteral("20001003x5")};
    click(*window, "m_LBSave");
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("refused"))) << boxes.texts().first().toStdString();
    EXPECT_TRUE(window->FDocID.isEmpty());
    EXPECT_EQ(shownRows(), typed);
    EXPECT_EQ(window->detailQuery()->currentRow(), 1);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_TRUE(window->detailQuery()->hasPendingUpdates());
    // The trigger does not touch the master table, so a count of zero shows that the failed save
    // left no header behind without its rows.
    EXPECT_EQ(Sql::scalar(db, QStringLiteral("select count(*) from zu_purch_master")).toInt(), 0);

    // PostgreSQL requires the table name when a trigger is dropped; SQLite's syntax has no such
    // part.
    Sql::exec(db, QStringLiteral("drop trigger zu_test_refuse") + (isSqlite() ? QString() : QStringLiteral(" on zu_purch_detail")));
    boxes.clear();
    // Created after the refused save, so it counts only the resets caused by the save that
    // succeeds.
    QSignalSpy gridResets(grid->model(), &QAbstractItemModel::modelReset);
    click(*window, "m_LBSave");
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(window->FDocID.isEmpty());
    EXPECT_EQ(storedRows(window->FDocID), typed);
    EXPECT_EQ(shownRows(), typed);
    EXPECT_EQ(window->detailQuery()->currentRow(), 0);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(gridResets.count(), 0);
    // The stored id and numbers have to reach the rows already in memory: every row carries the
    // new document id, and the numbers run 1, 2, 3 from the top.
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(window->detailQuery()->valueAt(row, QStringLiteral("purch_id")).toString(), window->FDocID);
        EXPECT_EQ(window->detailQuery()->valueAt(row, QStringLiteral("seq")).toInt(), row + 1);
    }
    EXPECT_FALSE(window->detailQuery()->hasPendingUpdates());
}

// After the audit, the receipt read back shows what is stored where the user looks: the header's
// number editor and labels, each row's stock cell in the grid, the total; the grid's cursor back
// on the first row. The rows are the same ones with new values: the grid is not rebuilt for them.
TEST_P(PurchByKeysTest, AfterTheAuditTheHeaderAndTheGridShowTheStoredReceipt)
{
    MessageBoxRecorder boxes;
    // Gives the second commodity stock before the receipt, at its own prices: 5 * 36 = 180 and 5 *
    // 89 = 445. The first commodity starts without any, so the two rows differ.
    putStock(Session::database(), 1, QStringLiteral("20001002"), 5, 180, 445);
    ASSERT_NO_FATAL_FAILURE(typeReceipt(boxes, {{QStringLiteral("20001001"), QStringLiteral("3")},
                                                {QStringLiteral("20001002"), QStringLiteral("4")}}));
    click(*window, "m_LBSave");
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(window->detailQuery()->recordCount(), 2);

    DataGrid *grid = window->grid();
    const int stockColumn = grid->columnOfField(QStringLiteral("stock"));
    ASSERT_GE(stockColumn, 0);
    // Reads the text the grid would paint, not the value in the data set, so a cell that was not
    // refreshed is noticed.
    const auto shownStock = [&](int row) {
        return grid->model()->data(grid->model()->index(row, stockColumn), Qt::DisplayRole).toString();
    };
    const QString before = shownStock(1);
    // The cursor is moved off the first row on purpose; otherwise its return there after the audit
    // could not be told from never having moved.
    grid->setCurrentIndex(grid->model()->index(1, stockColumn));
    ASSERT_EQ(window->detailQuery()->currentRow(), 1);
    QSignalSpy gridResets(grid->model(), &QAbstractItemModel::modelReset);
    // Sets the answer to the audit's question beforehand, since the box comes up while the click
    // is still being handled.
    boxes.answerNext(true);
    click(*window, "m_LBAudit");
    ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join(QLatin1Char('|')).toStdString();

    const QVariantMap params{{QStringLiteral("id"), window->FDocID}};
    const QSqlDatabase db = Session::database();
    QSqlQuery master = Sql::exec(
        db, QStringLiteral("select purch_id,audit_ren,audit_time,purch_money,purch_state from zu_purch_master "
                           "where purch_id=:id"),
        params);
    ASSERT_TRUE(master.next());
    EXPECT_EQ(master.value(4).toInt(), 2);
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("cxDBTextEdit1"))->text(), master.value(0).toString());
    EXPECT_EQ(label("lbState"), QStringLiteral("已审核"));
    // The name is taken from the database row, the time from the window's own header query, so the
    // comparison does not depend on how the separate query would format a timestamp.
    EXPECT_EQ(label("lbAudit"), master.value(1).toString() + QLatin1Char(' ')
                                    + window->masterQuery()->value(QStringLiteral("audit_time")).toString());
    EXPECT_TRUE(label("lbAudit").startsWith(QStringLiteral("张三 ") + QDate::currentDate().toString(Qt::ISODate)))
        << label("lbAudit").toStdString();
    EXPECT_EQ(label("lbMoney"), QString::number(master.value(3).toDouble(), 'f', 2));

    // The expected stock is that of zu_commodity, read in seq order so that result row and grid
    // row match one to one.
    QSqlQuery rows = Sql::exec(db,
                               QStringLiteral("select zu_commodity.stock from zu_purch_detail join zu_commodity on "
                                              "zu_commodity.commodity_code=zu_purch_detail.commodity_code "
                                              "where purch_id=:id order by seq"),
                               params);
    for (int row = 0; row < 2; ++row) {
        ASSERT_TRUE(rows.next());
        EXPECT_EQ(shownStock(row).toDouble(), rows.value(0).toDouble()) << row;
    }
    // The audit adds the four units received to what the cell showed before: a cell that read 5
    // has to read 9.
    EXPECT_EQ(shownStock(1).toDouble(), before.toDouble() + 4);
    EXPECT_EQ(window->detailQuery()->currentRow(), 0);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(gridResets.count(), 0);
}

ZU_INSTANTIATE_BACKENDS(PurchByKeysTest);
