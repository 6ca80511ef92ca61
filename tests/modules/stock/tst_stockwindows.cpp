/*
 * Drives the stock windows from typed input to booked figures. The cases seed tables through
 * fixture helpers and plain SQL, click and type into controls found by object name, then read back
 * the windows' data sets, the recorded message boxes, the text of printed PDFs or the stock
 * itself. The shared fixture opens the session and enters the commodities before a case runs, and
 * closes the session before the database goes. A modal dialog or a yes/no box blocks the click
 * that raises it, so its answer has to be queued beforehand. The price limit's rounding is tested
 * last, with neither window nor database.
 */
#include "EditorInput.h"
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "PurchaseFixture.h"
#include "StockFixture.h"
#include "TestDatabase.h"
#include "tests/framework/OutputTools.h"
#include "tests/framework/RecordingOutput.h"
#include "tests/framework/ReportBands.h"

#include "db/SqlStatement.h"
#include "db/procedures/AuditCompose.h"
#include "dialogs/ufrmTake_ItemFind.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/DataGridDelegate.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/find/ufrmFindBase.h"
#include "framework/report/ReportStore.h"
#include "modules/stock/PriceAdjustWindow.h"
#include "modules/stock/PriceAdjustment.h"
#include "modules/stock/StocktakeService.h"
#include "modules/stock/ufrmAdjust_Stock.h"
#include "modules/stock/ufrmAllot.h"
#include "modules/stock/ufrmCheck.h"
#include "modules/stock/ufrmCheckList.h"
#include "modules/stock/ufrmCompose.h"
#include "framework/document/DocumentListWindow.h"
#include "modules/stock/ufrmTake_StockItem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

#include <memory>

using namespace PurchaseFixture;
using namespace StockFixture;

namespace {

// The button's handlers run inside this call, including any modal dialog they open, so the results
// can be checked as soon as it returns. A missing button fails the test, but the assertion leaves
// only this helper and the caller goes on. Qt ignores the click on a disabled button.
void click(QWidget &window, const char *name)
{
    auto *button = window.findChild<QAbstractButton *>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

// Handling one event can post further ones, such as a layout after a show or a repaint after a
// data change. Three passes let such follow-ups run too. It does not wait for timers that are not
// yet due.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Does nothing unless ZU_SCREENSHOT_DIR is set. Only the SQLite run writes, since a run on another
// backend would use the same file names and overwrite the pictures.
void screenshot(QWidget &window, const char *file, bool sqlite)
{
    if (const QByteArray dir = qgetenv("ZU_SCREENSHOT_DIR"); !dir.isEmpty() && sqlite) {
        settle();
        window.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(file)));
    }
}

// Commits the value through the model with the edit role, as a cell editor would, so the window's
// reactions to an edit run without an editor being opened. The model has to accept the value: even
// a price that the window then corrects must return true here.
void typeCell(DataGrid *grid, int row, const QString &field, const QVariant &value)
{
    const QModelIndex index = grid->model()->index(row, grid->columnOfField(field));
    ASSERT_TRUE(grid->model()->setData(index, value, Qt::EditRole)) << field.toStdString();
    settle();
}

// Lets the delegate prepare the style option as it would for painting and reads the text colour
// out of it, so colour rules can be checked without comparing pixels.
QColor textColor(DataGrid *grid, int row, const QString &field)
{
    QStyleOptionViewItem option;
    option.initFrom(grid);
    grid->gridDelegate()->initStyleOption(&option, grid->model()->index(row, grid->columnOfField(field)));
    return option.palette.color(QPalette::Text);
}

// A window as the menu opens it, by its class name.
template <class T = QWidget>
std::unique_ptr<T> openByClassName(const char *className)
{
    QString error;
    // The widget is held by its base type until the cast has succeeded. If the class is not
    // registered, the expectation reports the registry's error text and the function returns an
    // empty pointer, which callers have to check.
    std::unique_ptr<QWidget> widget(ClassRegistry::instance().create(QString::fromLatin1(className), &error));
    EXPECT_NE(widget, nullptr) << className << ": " << error.toStdString();
    auto *window = qobject_cast<T *>(widget.get());
    // A window of another type than T is still owned by widget here, so it is deleted on return
    // and the caller gets an empty pointer.
    if (!window)
        return {};
    // Ownership moves to the typed pointer. Without the release both pointers would delete the
    // same window.
    widget.release();
    return std::unique_ptr<T>(window);
}

// Stores a list template of a master band and a detail band.
void storeTemplate(const QSqlDatabase &db, const QString &name, const QStringList &master, const QStringList &detail)
{
    // Field names in square brackets inside the bands are replaced by the record's values when the
    // list prints, which is what the printing cases look for in the PDF text.
    ReportStore(db).save(name, std::nullopt, reportOfBands(master, detail).toBytes());
}

} // namespace

// The stock windows offscreen, driven by their controls' names, on either backend.
class StockWindowsTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal assertion or a skip in the base set-up returns only from that function. Without
        // this check the session would be opened on a database that was never prepared.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The windows are constructed without being handed a connection, so the session has to be
        // open before a case creates one.
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        const QSqlDatabase db = Session::database();
        // The cases also use storages 1 and 2, which are not entered here. Storage 3 is the second
        // place where a commodity can lie, used to show that figures of different storages stay
        // apart.
        addStorage(db, 3, QStringLiteral("分仓"));
        addGoods(db, QStringLiteral("30001"), QStringLiteral("纯棉衬衫"));
        // The two numbers are the cost price and the sales price: A costs 10 and sells at 20. It
        // is the only one of these five given a bar code, which the cases use to find it by 690001
        // instead of by its code.
        addCommodity(db, QStringLiteral("A"), QStringLiteral("30001"), 10, 20, QStringLiteral("690001"));
        addCommodity(db, QStringLiteral("B"), QStringLiteral("30001"), 12, 25);
        addCommodity(db, QStringLiteral("C"), QStringLiteral("30001"), 50, 90);
        addCommodity(db, QStringLiteral("S1"), QStringLiteral("30001"), 10, 15);
        addCommodity(db, QStringLiteral("S2"), QStringLiteral("30001"), 20, 30);
    }
    void TearDown() override
    {
        // The session goes first, because it was opened on the database that the base class then
        // takes down.
        Session::close();
        DatabaseTest::TearDown();
    }

    // Collects the text of the message boxes and supplies the answers queued with answerNext.
    // Texts pile up until clear is called, so a case clears them before checking the next step's
    // boxes. Every test gets a fresh fixture object and with it an empty recorder.
    MessageBoxRecorder boxes;
};

// Follows a stocktake to its end: freeze the batch, collect a count sheet, search the difference
// report, tick rows, then save and audit the adjustment made from them. The stock must finish at
// the counted quantities.
TEST_P(StockWindowsTest, DifferenceReportGeneratesALockedAdjustmentOfTheTickedRows)
{
    const QSqlDatabase db = Session::database();
    // The last three numbers are quantity, cost amount and sales amount, so A averages 150 / 10 =
    // 15. That differs from its cost price of 10, which shows later which of the two the
    // adjustment uses.
    putStock(db, 1, QStringLiteral("A"), 10, 150, 250);
    putStock(db, 1, QStringLiteral("B"), 5, 60, 125);
    putStock(db, 3, QStringLiteral("A"), 2, 20, 40);
    Sql::exec(db, QStringLiteral("insert into zu_take_stock(take_id,take_name,take_state) values('7','年中',0)"));
    StocktakeService service(db);
    // The freeze has to follow the stock entries above, because the sheet's counts are compared
    // with the snapshot it takes.
    service.freeze(QStringLiteral("7"));
    // One sheet: 8 shirts (2 short, at the snapshot's 15) and 6 trousers (1 over, at 12).
    Sql::exec(db, QStringLiteral("insert into zu_check_master(check_id,take_id,storage_id,check_state) "
                                 "values('PD1','7',1,0)"));
    Sql::exec(db, QStringLiteral("insert into zu_check_detail(check_id,seq,commodity_code,check_num,check_cmoney,"
                                 "check_smoney) values('PD1',1,'A',8,120,200),('PD1',2,'B',6,72,150)"));
    service.collect(QStringLiteral("7"), {QStringLiteral("PD1")});

    TfrmTake_StockItem report;
    // The search the window asks for at its first activation is answered here instead.
    QObject::disconnect(report.activateTimer(), nullptr, nullptr, nullptr);
    report.resize(1200, 420);
    report.show();
    settle();
    // The dialog is filled in and handed to runSearch directly, without a modal loop, so no answer
    // has to be queued for it.
    TfrmTake_ItemFind find;
    find.show();
    settle();
    chooseKey(find.findChild<QWidget *>(QStringLiteral("cxLookupComboBox3")), QStringLiteral("7"));
    find.hide();
    report.runSearch(find);
    SqlDataSet *rows = report.itemQuery();
    // A and B in storage 1, and A in storage 3, which is reported although no sheet counted it.
    ASSERT_EQ(rows->recordCount(), 3);
    // Counted less than the book in red, more in blue.
    ASSERT_TRUE(rows->locate(QStringLiteral("commodity_code"), QStringLiteral("B")));
    const int over = rows->currentRow();
    // 6 counted less 5 in the book gives 1.
    EXPECT_DOUBLE_EQ(rows->value(QStringLiteral("check_stock_num")).toDouble(), 1);
    EXPECT_EQ(textColor(report.grid(), over, QStringLiteral("check_stock_num")), QColor(Qt::blue));
    // Commodity A lies in two storages, so its code alone could stop at the row of storage 3. The
    // search by both fields settles the row.
    ASSERT_TRUE(rows->locate(QStringLiteral("storage_id"), 1) &&
                rows->locate({QStringLiteral("storage_id"), QStringLiteral("commodity_code")},
                             {1, QStringLiteral("A")}));
    // The cost amount counted is 120 against 150 in the book, a difference of -30, hence red.
    EXPECT_EQ(textColor(report.grid(), rows->currentRow(), QStringLiteral("check_stock_cmoney")), QColor(Qt::red));

    // Without a storage chosen nothing is generated.
    click(report, "cxButton1");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("请先选择调整仓库！")});
    boxes.clear();

    auto *storage = report.findChild<QComboBox *>(QStringLiteral("cb_zu_storage"));
    // The item is found by its storage id, not by its position. Choosing storage 1 also narrows
    // the report to that storage's two rows, so the tick-all box clicked next does not tick the
    // row of storage 3.
    storage->setCurrentIndex(storage->findData(1));
    auto *all = report.findChild<QAbstractButton *>(QStringLiteral("cxCheckBox1"));
    all->click();
    report.resize(1760, 420);
    screenshot(report, "TfrmTake_StockItem.png", isSqlite());

    bool shown = false;
    // The hook is called with the finished adjustment window while cxButton1 is still being
    // handled, so everything to be done with that window happens in here. The flag proves
    // afterwards that it was called at all; otherwise its expectations would go missing unnoticed.
    report.showAdjustment = [&](TfrmAdjust_Stock &adjustment) {
        shown = true;
        adjustment.resize(1100, 420);
        adjustment.show();
        settle();
        EXPECT_TRUE(adjustment.FPrefilled);
        SqlDataSet *master = adjustment.masterQuery();
        SqlDataSet *detail = adjustment.detailQuery();
        EXPECT_EQ(master->value(QStringLiteral("take_id")).toString(), QStringLiteral("7"));
        EXPECT_EQ(master->value(QStringLiteral("memo")).toString(), QStringLiteral("盘点库存调整"));
        EXPECT_FALSE(adjustment.findChild<QWidget *>(QStringLiteral("Panel1"))->isEnabled());
        ASSERT_EQ(detail->recordCount(), 2);
        ASSERT_TRUE(detail->locate(QStringLiteral("commodity_code"), QStringLiteral("A")));
        // The row carries the difference, 8 - 10 = -2, and not the counted quantity. It is priced
        // at the snapshot's average 150 / 10 = 15, and the stock shown beside it is still the
        // unadjusted 10.
        EXPECT_DOUBLE_EQ(detail->value(QStringLiteral("stock_num")).toDouble(), -2);
        EXPECT_DOUBLE_EQ(detail->value(QStringLiteral("cost_price")).toDouble(), 15);
        EXPECT_DOUBLE_EQ(detail->value(QStringLiteral("stock")).toDouble(), 10);
        screenshot(adjustment, "TfrmAdjust_Stock_prefilled.png", isSqlite());
        click(adjustment, "m_LBSave");
        // The audit asks for confirmation and waits inside the click, so the yes has to be queued
        // first. The document is saved before that.
        boxes.answerNext(true);
        click(adjustment, "m_LBAudit");
    };
    click(report, "cxButton1");
    EXPECT_TRUE(shown);
    // This is the only text since the last clear, so neither generating nor saving the adjustment
    // raised a box.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的要审核此库存【调整单】吗？")});
    // Booking the differences gives 10 - 2 = 8 and 5 + 1 = 6. Storage 3 had no ticked row and
    // keeps its 2.
    EXPECT_DOUBLE_EQ(stock(db, 1, QStringLiteral("A")).toDouble(), 8);
    EXPECT_DOUBLE_EQ(stock(db, 1, QStringLiteral("B")).toDouble(), 6);
    EXPECT_DOUBLE_EQ(stock(db, 3, QStringLiteral("A")).toDouble(), 2);
    EXPECT_EQ(offTotals(db), QStringList());
}

// Enters a composite product and a quantity, lets the window work out the sub-materials, and
// audits. The products must come into stock and the sub-materials leave it.
TEST_P(StockWindowsTest, AssemblyTakesTheBillOfMaterialsAndBooksIt)
{
    const QSqlDatabase db = Session::database();
    // Assembly books in one fixed storage, so the sub-materials have to lie in that one for the
    // audit to take them.
    const int storage = AuditCompose::storageId;
    putStock(db, storage, QStringLiteral("S1"), 10, 100, 150);
    putStock(db, storage, QStringLiteral("S2"), 5, 100, 150);
    // S2 is entered before S1 on purpose: the window is expected to list S1 first, so its order
    // does not follow the order of entry. One C takes two S1 and one S2.
    addSubMaterial(db, QStringLiteral("C"), QStringLiteral("S2"), 1);
    addSubMaterial(db, QStringLiteral("C"), QStringLiteral("S1"), 2);

    TfrmCompose window;
    window.resize(1000, 460);
    window.show();
    settle();
    auto *code = window.findChild<QLineEdit *>(QStringLiteral("cxButtonEdit1"));
    typeInto(code, QStringLiteral("C"));
    // The window looks the code up when editing is finished. Emitting the signal stands for
    // leaving the field, which typing alone does not do.
    emit code->editingFinished();
    settle();
    SqlDataSet *rows = window.detailQuery();
    ASSERT_EQ(rows->recordCount(), 2);
    EXPECT_EQ(rows->valueAt(0, QStringLiteral("sub_commodity_code")).toString(), QStringLiteral("S1"));
    // This is C's own cost price from the set-up. The sub-materials would add up to 2 x 10 + 1 x
    // 20 = 40.
    EXPECT_DOUBLE_EQ(window.masterQuery()->value(QStringLiteral("compose_cost")).toDouble(), 50);

    auto *quantity = window.findChild<QLineEdit *>(QStringLiteral("cxDBTextEdit2"));
    typeInto(quantity, QStringLiteral("4"));
    emit quantity->editingFinished();
    settle();
    // The needs grow with the quantity: 2 x 4 = 8 of S1 and 1 x 4 = 4 of S2.
    EXPECT_DOUBLE_EQ(rows->valueAt(0, QStringLiteral("cf_num")).toDouble(), 8);
    EXPECT_DOUBLE_EQ(rows->valueAt(1, QStringLiteral("cf_num")).toDouble(), 4);
    screenshot(window, "TfrmCompose.png", isSqlite());

    click(window, "m_LBSave");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // The save gives the document its number, so the prefix shows that it was really stored.
    EXPECT_TRUE(window.FDocID.startsWith(QStringLiteral("ZC")));
    boxes.answerNext(true);
    click(window, "m_LBAudit");
    // Four C come in, while S1 falls to 10 - 8 = 2 and S2 to 5 - 4 = 1.
    EXPECT_DOUBLE_EQ(stock(db, storage, QStringLiteral("C")).toDouble(), 4);
    EXPECT_DOUBLE_EQ(stock(db, storage, QStringLiteral("S1")).toDouble(), 2);
    EXPECT_DOUBLE_EQ(stock(db, storage, QStringLiteral("S2")).toDouble(), 1);

    // A code that is no composite empties the header's commodity and the rows, without a box.
    boxes.clear();
    boxes.answerNext(true);
    click(window, "m_LBNew");
    typeInto(code, QStringLiteral("A"));
    emit code->editingFinished();
    settle();
    EXPECT_EQ(rows->recordCount(), 0);
    EXPECT_TRUE(window.masterQuery()->value(QStringLiteral("commodity_code")).isNull());
    // The one box is the confirmation for the new document, answered by the yes queued before the
    // click.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的新建【产品组装/拆解单】吗？")});
}

// Runs one cost price document through its edits, a refused save, a good save and the audit. The
// window type is general; the description passed to it selects which price the document changes.
TEST_P(StockWindowsTest, PriceAdjustmentTakesBarCodesHoldsTheLimitAndRefusesAZeroPriceAtTheSave)
{
    PriceAdjustWindow window(PriceAdjustment::description(PriceAdjustment::Which::CommodityCost));
    window.show();
    settle();
    click(window, "m_LBNewItem");
    DataGrid *grid = window.grid();
    // A bar code typed in the code cell becomes the commodity's code; old and limit prices filled.
    typeCell(grid, 0, QStringLiteral("commodity_code"), QStringLiteral("690001"));
    SqlDataSet *rows = window.detailQuery();
    EXPECT_EQ(rows->value(QStringLiteral("commodity_code")).toString(), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(rows->value(QStringLiteral("cost_price")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(rows->value(QStringLiteral("sales_price")).toDouble(), 20);
    // The new price is not copied from the old one. It starts at 0 and has to be typed.
    EXPECT_DOUBLE_EQ(rows->value(QStringLiteral("newcost_price")).toDouble(), 0);
    // Above the sales price (whole numbers compared): refused and set to the limit.
    typeCell(grid, 0, QStringLiteral("newcost_price"), 20.6);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("进价不能大于售价！")});
    EXPECT_DOUBLE_EQ(rows->value(QStringLiteral("newcost_price")).toDouble(), 20);
    boxes.clear();
    // 20.4 rounds to 20, which is not above the limit of 20, so it passes although it exceeds the
    // sales price. It also stays unrounded: the audit below writes 20.4 to the commodity.
    typeCell(grid, 0, QStringLiteral("newcost_price"), 20.4);
    EXPECT_TRUE(boxes.texts().isEmpty());

    // A second row left unedited keeps the new price 0, which no audit takes: the save refuses it,
    // naming the row, and stores nothing.
    click(window, "m_LBNewItem");
    typeCell(grid, 1, QStringLiteral("commodity_code"), QStringLiteral("B"));
    click(window, "m_LBSave");
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().at(0).contains(QStringLiteral("第 2 行(B)的新进价"))) << boxes.texts().at(0).toStdString();
    EXPECT_TRUE(window.FDocID.isEmpty());
    // The first row was valid, yet neither it nor the header is stored: a refused save leaves
    // nothing behind.
    EXPECT_EQ(count(Session::database(), QStringLiteral("zu_adjust_cprice_master")), 0);
    EXPECT_EQ(count(Session::database(), QStringLiteral("zu_adjust_cprice_detail")), 0);

    // Given a price, the document saves and audits.
    boxes.clear();
    // The rows are still in the window after the refusal, so it is enough to fill in the missing
    // price. 11 is well below B's sales price of 25.
    typeCell(grid, 1, QStringLiteral("newcost_price"), 11);
    click(window, "m_LBSave");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(window.FDocID.startsWith(QStringLiteral("CTJ")));
    boxes.answerNext(true);
    click(window, "m_LBAudit");
    // Just the audit's question; a second text would be an error message.
    EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(commodityValue(Session::database(), QStringLiteral("A"), QStringLiteral("cost_price")).toDouble(),
                     20.4);
    EXPECT_DOUBLE_EQ(commodityValue(Session::database(), QStringLiteral("B"), QStringLiteral("cost_price")).toDouble(),
                     11);
}

TEST_P(StockWindowsTest, CountSheetTakesTheHighestFrozenBatchAndCountsACommodityWithoutBrand)
{
    const QSqlDatabase db = Session::database();
    // Brand 999 is not entered by this test. A query that insisted on a matching brand would lose
    // the commodity, and its code could not be typed into the sheet.
    Sql::exec(db, QStringLiteral("insert into zu_goods(goods_code,group_id,goods_name,brand_id,state) "
                                 "values('30002',1,'无品牌',999,0)"));
    addCommodity(db, QStringLiteral("N"), QStringLiteral("30002"), 10, 20);
    putStock(db, 1, QStringLiteral("N"), 3, 30, 60);
    putStock(db, 1, QStringLiteral("A"), 4, 30, 60);
    // Batch ids are stored as text, where "9" sorts after "10". Having both batches frozen shows
    // that the sheet picks the highest by number.
    for (const char *batch : {"9", "10"}) {
        Sql::exec(db, QStringLiteral("insert into zu_take_stock(take_id,take_name,take_state) values(:id,'盘点',0)"),
                  {{QStringLiteral("id"), QString::fromLatin1(batch)}});
        StocktakeService(db).freeze(QString::fromLatin1(batch));
    }
    TfrmCheck sheet;
    sheet.show();
    settle();
    EXPECT_EQ(sheet.masterQuery()->value(QStringLiteral("take_id")).toString(), QStringLiteral("10"));
    // Rows need the storage first.
    click(sheet, "m_LBNewItem");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("【盘点仓库】不能为空！")});
    boxes.clear();
    // Set in the header's data set directly, which is enough for the window to allow rows.
    sheet.masterQuery()->setValue(QStringLiteral("storage_id"), 1);
    click(sheet, "m_LBNewItem");
    typeCell(sheet.grid(), 0, QStringLiteral("commodity_code"), QStringLiteral("N"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // The snapshot gives 30 / 3 = 10 for N.
    EXPECT_DOUBLE_EQ(sheet.detailQuery()->value(QStringLiteral("cost_price")).toDouble(), 10);
    typeCell(sheet.grid(), 0, QStringLiteral("check_num"), 4);
    // The amount follows the typed count: 4 x 10 = 40.
    EXPECT_DOUBLE_EQ(sheet.detailQuery()->valueAt(0, QStringLiteral("check_cmoney")).toDouble(), 40);
    // The same commodity again, on a second row, priced at the snapshot's average 30 / 4.
    typeCell(sheet.grid(), 1, QStringLiteral("commodity_code"), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(sheet.detailQuery()->valueAt(1, QStringLiteral("cost_price")).toDouble(), 7.5);
    click(sheet, "m_LBSave");
    EXPECT_TRUE(sheet.FDocID.startsWith(QStringLiteral("PD")));
    // The query needs no condition because this is the only sheet stored. The batch preset in the
    // new sheet has to arrive in the table unchanged.
    EXPECT_EQ(Sql::scalar(db, QStringLiteral("select take_id from zu_check_master")).toString(), QStringLiteral("10"));
    EXPECT_EQ(Sql::scalar(db, QStringLiteral("select check_state from zu_check_master")).toInt(), 0);
}

// Runs the lookup statement by itself, without opening the transfer window. It takes a storage and
// either a commodity code or a bar code, and finds only what that storage holds.
TEST_P(StockWindowsTest, TransferRowsArePricedAtTheOutputStoragesAverages)
{
    const QSqlDatabase db = Session::database();
    putStock(db, 1, QStringLiteral("A"), 4, 30, 61);
    QSqlQuery found = Sql::exec(db, TfrmAllot::typedCommodity(),
                                {{QStringLiteral("storage"), 1}, {QStringLiteral("code"), QStringLiteral("690001")}});
    ASSERT_TRUE(found.next());
    EXPECT_EQ(Sql::value(found, QStringLiteral("commodity_code")).toString(), QStringLiteral("A"));
    // The storage's averages are 30 / 4 = 7.5 and 61 / 4 = 15.25, not the commodity's own prices
    // of 10 and 20.
    EXPECT_DOUBLE_EQ(Sql::value(found, QStringLiteral("cost_price")).toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(Sql::value(found, QStringLiteral("sales_price")).toDouble(), 15.25);
    // Nothing in storage 3: not found there.
    EXPECT_FALSE(Sql::exists(db, TfrmAllot::typedCommodity(),
                             {{QStringLiteral("storage"), 3}, {QStringLiteral("code"), QStringLiteral("A")}}));
}

// Menus open windows by class name, so a name missing from the registry would show up only when a
// user opens that window. The loop creates each listed one and checks its title and one of its
// buttons.
TEST_P(StockWindowsTest, EveryWindowIsRegisteredUnderItsClassNameWithItsToolbar)
{
    // Captions are Chinese text held as UTF-8 bytes and must be converted with fromUtf8; class and
    // button names are plain ASCII. The button is just the one looked for and need not be the last
    // of its toolbar.
    const struct
    {
        const char *className;
        const char *caption;
        const char *lastButton;
    } windows[] = {
        {"TfrmAdjust_Stock", "库存调整单", "m_LBClose"},
        {"TfrmAdjust_StockList", "库存调整单报表", "m_LBFind"},
        {"TfrmAllot", "仓库调拨单", "m_LBAudit"},
        {"TfrmAllotList", "仓库调拨单报表", "m_LBFind"},
        {"TfrmCompose", "产品组装/拆解", "m_LBCancel"},
        {"TfrmComposeList", "产品组装/拆解单报表", "m_LBFind"},
        {"TfrmAdjust_cPrice", "进价调整单", "m_LBNewItem"},
        {"TfrmAdjust_sPrice", "售价调整单", "m_LBNewItem"},
        {"TfrmAdjust_Price", "主商品售价调整单", "m_LBNewItem"},
        {"TfrmAdjust_Cost", "主商品进价调整单", "m_LBNewItem"},
        {"TfrmAdjust_cPriceList", "进价调整单报表", "m_LBFind"},
        {"TfrmAdjust_CostList", "主商品进价调整单报表", "m_LBFind"},
        {"TfrmTake_Stock", "生成盘点批次", "m_LBNewTake"},
        {"TfrmCheck", "盘点单录入", "m_LBSave"},
        {"TfrmCheckList", "盘点表报表", "m_LBCollect"},
        {"TfrmTake_StockItem", "盘店报表", "m_LBFind"},
    };
    for (const auto &w : windows) {
        SCOPED_TRACE(w.className);
        QString error;
        std::unique_ptr<QWidget> window(ClassRegistry::instance().create(QString::fromLatin1(w.className), &error));
        // A failure here ends the whole test, since the checks below use the window. The trace
        // above names the class in the message.
        ASSERT_NE(window, nullptr) << error.toStdString();
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(w.caption));
        EXPECT_NE(window->findChild<QAbstractButton *>(QString::fromLatin1(w.lastButton)), nullptr);
    }
    // The assembly has no row buttons; the count sheet neither audit nor cancel.
    std::unique_ptr<QWidget> assembly(ClassRegistry::instance().create(QStringLiteral("TfrmCompose")));
    EXPECT_EQ(assembly->findChild<QAbstractButton *>(QStringLiteral("m_LBNewItem")), nullptr);
    std::unique_ptr<QWidget> sheet(ClassRegistry::instance().create(QStringLiteral("TfrmCheck")));
    EXPECT_EQ(sheet->findChild<QAbstractButton *>(QStringLiteral("m_LBAudit")), nullptr);
}

// Starts from the same stock and count as the first case, but leaves the report on the storage
// that no sheet covers.
TEST_P(StockWindowsTest, TheDifferenceReportsStorageBoxShowsAndAdjustsThatStorageOnly)
{
    const QSqlDatabase db = Session::database();
    putStock(db, 1, QStringLiteral("A"), 10, 150, 250);
    putStock(db, 1, QStringLiteral("B"), 5, 60, 125);
    putStock(db, 3, QStringLiteral("A"), 2, 20, 40);
    Sql::exec(db, QStringLiteral("insert into zu_take_stock(take_id,take_name,take_state) values('7','年中',0)"));
    StocktakeService service(db);
    service.freeze(QStringLiteral("7"));
    Sql::exec(db, QStringLiteral("insert into zu_check_master(check_id,take_id,storage_id,check_state) "
                                 "values('PD1','7',1,0)"));
    Sql::exec(db, QStringLiteral("insert into zu_check_detail(check_id,seq,commodity_code,check_num,check_cmoney,"
                                 "check_smoney) values('PD1',1,'A',8,120,200),('PD1',2,'B',6,72,150)"));
    service.collect(QStringLiteral("7"), {QStringLiteral("PD1")});

    std::unique_ptr<TfrmTake_StockItem> report = openByClassName<TfrmTake_StockItem>("TfrmTake_StockItem");
    ASSERT_NE(report, nullptr);
    // Without this the report would ask for its search by itself when activated, and that dialog
    // would take the answer meant for the click on m_LBFind.
    QObject::disconnect(report->activateTimer(), nullptr, nullptr, nullptr);
    report->show();
    settle();
    // The handler is registered before the click, because the click does not return until the
    // dialog has been closed. Clicking cxButton1 in the dialog confirms the search.
    whenModal<TfrmTake_ItemFind>([](TfrmTake_ItemFind *find) {
        chooseKey(find->findChild<QWidget *>(QStringLiteral("cxLookupComboBox3")), QStringLiteral("7"));
        find->findChild<QPushButton *>(QStringLiteral("cxButton1"))->click();
    });
    click(*report, "m_LBFind");
    SqlDataSet *rows = report->itemQuery();
    ASSERT_EQ(rows->recordCount(), 3);
    // Reads the data set anew at each call, so it gives the rows visible under the storage chosen
    // at that moment.
    auto storagesShown = [rows] {
        QList<int> storages;
        for (int row = 0; row < rows->recordCount(); ++row)
            storages.append(rows->valueAt(row, QStringLiteral("storage_id")).toInt());
        return storages;
    };
    auto *storage = report->findChild<QComboBox *>(QStringLiteral("cb_zu_storage"));
    // Storage 0 stands for no restriction and brings back all three rows. The order matters: 3
    // comes again after 0 to show that the filter can be narrowed once more, and the steps below
    // rely on the report being left on storage 3.
    const struct
    {
        int storage;
        QList<int> shown;
    } cases[] = {{3, {3}}, {1, {1, 1}}, {0, {1, 1, 3}}, {3, {3}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.storage);
        chooseKey(storage, c.storage);
        settle();
        EXPECT_EQ(storagesShown(), c.shown);
        // The label counts the rows shown, for example 1 for storage 3, not the 3 rows of the
        // search.
        EXPECT_EQ(report->findChild<QLabel *>(QStringLiteral("Panel1"))->text(),
                  QStringLiteral(" 商品资料，共 %1 条记录！").arg(c.shown.size()));
    }

    // What the user ticks in the storage shown is what the adjustment takes.
    report->findChild<QAbstractButton *>(QStringLiteral("cxCheckBox1"))->click();
    // Filled by the hook below. If the hook were never called, the list would stay empty and the
    // comparison at the end would fail.
    QStringList adjusted;
    report->showAdjustment = [&](TfrmAdjust_Stock &adjustment) {
        adjustment.show();
        settle();
        EXPECT_EQ(adjustment.masterQuery()->value(QStringLiteral("storage_id")).toInt(), 3);
        SqlDataSet *detail = adjustment.detailQuery();
        for (int row = 0; row < detail->recordCount(); ++row)
            adjusted.append(detail->valueAt(row, QStringLiteral("commodity_code")).toString() + QLatin1Char(' ') +
                            detail->valueAt(row, QStringLiteral("stock_num")).toString());
    };
    click(*report, "cxButton1");
    // No sheet counted storage 3, so its two A count as 0 found: 0 - 2 = -2. The rows of storage 1
    // are hidden and must not appear, although the same search found them.
    EXPECT_EQ(adjusted, QStringList{QStringLiteral("A -2")});
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
}

// Opens the return list, searches without conditions, and prints through a stored template that
// asks for the stock of each returned commodity.
TEST_P(StockWindowsTest, TheReturnListPrintsEachReturnWithItsStoragesStock)
{
    const QSqlDatabase db = Session::database();
    addSupplier(db, QStringLiteral("000001"), QStringLiteral("甲供应商"));
    // The quantities 7 and 50 differ so that the printed number tells which storage it was read
    // from. The return below belongs to storage 2.
    putStock(db, 2, QStringLiteral("A"), 7, 70, 140);
    putStock(db, 1, QStringLiteral("A"), 50, 500, 1000);
    // The document is written straight into the tables with its state already 1. No audit runs, so
    // the stock stays at 7.
    Sql::exec(db, QStringLiteral("insert into zu_reject_master(reject_id,supplier_code,storage_id,reject_money,"
                                 "reject_state,input_ren) values('TH00000001','000001',2,30,1,'张三')"));
    Sql::exec(db, QStringLiteral("insert into zu_reject_detail(reject_id,seq,commodity_code,reject_num,cost_price,"
                                 "sales_price) values('TH00000001',1,'A',3,10,20)"));
    storeTemplate(db, QStringLiteral("RMRejectList.rmf"), {QStringLiteral("供应商:[supplier_name]")},
                  {QStringLiteral("货:[commodity_code] 库存:[stock]")});

    auto list = openByClassName<DocumentListWindow>("TfrmRejectList");
    ASSERT_NE(list, nullptr);
    // Keeps the list from opening its search dialog on activation; the only search is the one
    // clicked below.
    list->setSearchOnActivate(false);
    list->show();
    settle();
    whenModal<TfrmFindBase>(
        [](TfrmFindBase *find) { find->findChild<QPushButton *>(QStringLiteral("cxButton1"))->click(); });
    click(*list, "m_LBFind");
    ASSERT_EQ(list->masterQuery()->recordCount(), 1);

    QTemporaryDir dir;
    for (const char *button : {"m_LBPreview", "m_LBPrint"}) {
        SCOPED_TRACE(button);
        const QString pdf = dir.filePath(QString::fromLatin1(button) + QStringLiteral(".pdf"));
        {
            // The recorder lives for a single click, so calls must hold exactly one entry per
            // button. The PDF is read after the recorder is gone.
            RecordingOutput output(pdf);
            click(*list, button);
            EXPECT_EQ(output.calls.size(), 1);
        }
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
        // The pattern below accepts 7 as well as 7.0 or 7.00, as the number of decimals may vary.
        // The word boundary keeps 70 from matching.
        const QString printed = pdfText(pdf);
        EXPECT_TRUE(printed.contains(QStringLiteral("供应商:甲供应商"))) << printed.toStdString();
        // The stock of the return's own storage, not of another.
        EXPECT_TRUE(printed.contains(QRegularExpression(QStringLiteral("货:A\\s+库存:7(\\.0*)?\\b"))))
            << printed.toStdString();
    }
}

// Two sheets of one batch, each with one row of its own, must print as two groups in order, with
// no row under the wrong sheet.
TEST_P(StockWindowsTest, TheCountSheetListPrintsItsTemplateWithEachSheetsRows)
{
    const QSqlDatabase db = Session::database();
    putStock(db, 1, QStringLiteral("A"), 10, 150, 250);
    putStock(db, 3, QStringLiteral("B"), 4, 48, 100);
    Sql::exec(db, QStringLiteral("insert into zu_take_stock(take_id,take_name,take_state) values('7','年中',0)"));
    StocktakeService(db).freeze(QStringLiteral("7"));
    Sql::exec(db, QStringLiteral("insert into zu_check_master(check_id,take_id,storage_id,check_state) "
                                 "values('PD1','7',1,0),('PD2','7',3,0)"));
    Sql::exec(db, QStringLiteral("insert into zu_check_detail(check_id,seq,commodity_code,check_num,check_cmoney,"
                                 "check_smoney) values('PD1',1,'A',8,120,200),('PD2',1,'B',3,36,75)"));
    storeTemplate(db, QStringLiteral("RMCheckList.rmf"), {QStringLiteral("仓:[storage_name]")},
                  {QStringLiteral("货:[commodity_code]")});

    auto list = openByClassName<TfrmCheckList>("TfrmCheckList");
    ASSERT_NE(list, nullptr);
    // The list asks for its conditions by itself once it is first active; the user answers that.
    bool searched = false;
    // Has to be registered before the list is shown, since activation alone brings up the dialog.
    // The flag is captured by reference and records that the handler has run.
    whenModal<TfrmFindBase>([&searched](TfrmFindBase *find) {
        chooseKey(find->findChild<QWidget *>(QStringLiteral("cxLookupComboBox3")), QStringLiteral("7"));
        find->findChild<QPushButton *>(QStringLiteral("cxButton1"))->click();
        searched = true;
    });
    list->show();
    list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    // The dialog opens some time after activation, so the test waits up to five seconds for its
    // answer. Going on earlier would test an empty list.
    ASSERT_TRUE(QTest::qWaitFor([&searched] { return searched; }, 5000));
    settle();
    EXPECT_NE(list->findChild<QAbstractButton *>(QStringLiteral("m_LBReport")), nullptr);
    ASSERT_EQ(list->sheetQuery()->recordCount(), 2);

    QTemporaryDir dir;
    for (const char *button : {"m_LBPreview", "m_LBPrint"}) {
        SCOPED_TRACE(button);
        const QString pdf = dir.filePath(QString::fromLatin1(button) + QStringLiteral(".pdf"));
        {
            RecordingOutput output(pdf);
            click(*list, button);
            EXPECT_EQ(output.calls.size(), 1);
        }
        const QString printed = pdfText(pdf);
        // Expected order: header and row of the first sheet, then header and row of the second. A
        // text not found gives -1, which either fails the test on the first position or breaks the
        // ascending order, so the one check below covers all four.
        QList<qsizetype> positions;
        for (const char *text : {"仓:主仓库", "货:A", "仓:分仓", "货:B"})
            positions.append(printed.indexOf(QString::fromUtf8(text)));
        EXPECT_TRUE(positions.first() >= 0 && std::is_sorted(positions.begin(), positions.end()))
            << printed.toStdString();
        // Two rows in total. If each sheet printed the rows of both, there would be four.
        EXPECT_EQ(printed.count(QStringLiteral("货:")), 2) << printed.toStdString();
    }
    // Afterwards the rows are no longer read as the list moves.
    EXPECT_EQ(list->detailQuery()->master(), nullptr);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
}

// The search dialog has separate fields for the product and for its sub-materials. Each field must
// find the right assembly and must not match the other side.
TEST_P(StockWindowsTest, TheAssemblyListFindsByTheProductAndByItsSubMaterials)
{
    const QSqlDatabase db = Session::database();
    // A second brand is needed so that a search by brand can tell the two products apart.
    Sql::exec(db, QStringLiteral("insert into zu_brand(brand_id,brand_name) values(2,'乙牌')"));
    Sql::exec(db, QStringLiteral("insert into zu_goods(goods_code,group_id,goods_name,brand_id,state) "
                                 "values('30002',1,'礼盒',2,0)"));
    addCommodity(db, QStringLiteral("D"), QStringLiteral("30002"), 40, 80, QStringLiteral("690004"));
    // The set-up gives the sub-materials no bar codes, and two of the searches below go by one.
    Sql::exec(db, QStringLiteral("update zu_commodity set bar='690101' where commodity_code='S1'"));
    Sql::exec(db, QStringLiteral("update zu_commodity set bar='690102' where commodity_code='S2'"));
    // ZC1 makes A (brand 1) of S1; ZC2 makes D (brand 2) of S2.
    addAssembly(db, QStringLiteral("ZC1"), QStringLiteral("A"), 1, 10, 20, 1, {{QStringLiteral("S1"), 2, 10, 15}});
    addAssembly(db, QStringLiteral("ZC2"), QStringLiteral("D"), 1, 40, 80, 1, {{QStringLiteral("S2"), 1, 20, 30}});

    auto list = openByClassName<DocumentListWindow>("TfrmComposeList");
    ASSERT_NE(list, nullptr);
    list->setSearchOnActivate(false);
    list->show();
    settle();
    // Each entry fills one field only. Code A and bar code 690004 belong to different products, so
    // the second search would find nothing if the first one's condition were still in force.
    const struct
    {
        const char *editor;
        QVariant value; // text typed, or a lookup's key
        QStringList found;
    } cases[] = {
        {"cxButtonEdit1", QStringLiteral("A"), {QStringLiteral("ZC1")}},      // product code
        {"cxTextEdit2", QStringLiteral("690004"), {QStringLiteral("ZC2")}},   // product bar code
        {"cxLookupComboBox1", 2, {QStringLiteral("ZC2")}},                    // the product's brand
        {"cxButtonEdit2", QStringLiteral("S1"), {QStringLiteral("ZC1")}},     // sub-material code
        {"cxTextEdit3", QStringLiteral("690102"), {QStringLiteral("ZC2")}},   // sub-material bar code
        {"cxTextEdit2", QStringLiteral("690101"), {}},                        // a sub-material is no product
        {"cxButtonEdit2", QStringLiteral("A"), {}},                           // nor a product a sub-material
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.editor) + " " + c.value.toString().toStdString());
        // Stays false if the dialog has no control of that name. The handler confirms the dialog
        // in that case too, because an open modal dialog would block the click for good; the
        // assertion after it then names the missing editor.
        bool answered = false;
        whenModal<TfrmFindBase>([&c, &answered](TfrmFindBase *find) {
            QWidget *editor = find->findChild<QWidget *>(QString::fromLatin1(c.editor));
            if (editor) {
                answered = true;
                // A lookup is chosen by its key, a text field is typed into, so the value's type
                // in the table follows the control.
                if (qobject_cast<QComboBox *>(editor))
                    chooseKey(editor, c.value);
                else
                    typeInto(editor, c.value.toString());
            }
            find->findChild<QPushButton *>(QStringLiteral("cxButton1"))->click();
        });
        click(*list, "m_LBFind");
        ASSERT_TRUE(answered) << "no editor " << c.editor;
        QStringList ids;
        for (int row = 0; row < list->masterQuery()->recordCount(); ++row)
            ids.append(list->masterQuery()->valueAt(row, QStringLiteral("compose_id")).toString());
        // Sorted so that the comparison does not depend on the order in which the list shows its
        // documents.
        ids.sort();
        EXPECT_EQ(ids, c.found);
    }
}

// Needs no fixture, since limitCorrection works on its arguments alone. Both prices are rounded to
// whole numbers before they are compared, a half going to the even neighbour.
TEST(PriceAdjustmentLimit, ComparesWholeNumbersHalvesToEven)
{
    using Which = PriceAdjustment::Which;
    // For the cost kinds the limit is an upper bound, for the sales kinds a lower one. A refused
    // price is replaced by the rounded limit, not the limit itself: 8.5 against 9.2 compares 8
    // with 9 and gives 9.0. If either price is null, there is no correction.
    const struct
    {
        Which which;
        QVariant newPrice;
        QVariant limit;
        QVariant corrected; // null: passes
    } cases[] = {
        {Which::CommodityCost, 10.40, 10.20, {}},   // 10 against 10
        {Which::CommodityCost, 10.60, 10.40, 10.0}, // 11 against 10
        {Which::CommodityCost, 10.5, 10.4, {}},     // 10 (half to even) against 10
        {Which::GoodsCost, 11.5, 10.6, 11.0},       // 12 against 11
        {Which::CommoditySales, 9.5, 10.4, {}},     // 10 against 10
        {Which::GoodsSales, 8.5, 9.2, 9.0},         // 8 against 9
        {Which::CommoditySales, QVariant(), 10, {}}, // nothing to compare
        {Which::CommodityCost, 12, QVariant(), {}},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(++n);
        const QVariant result =
            PriceAdjustment::limitCorrection(PriceAdjustment::description(c.which), c.newPrice, c.limit);
        // Null means that the price may stay. It is compared separately because a null value
        // converts to 0 and would otherwise pass for a correction to zero.
        EXPECT_EQ(result.isNull(), c.corrected.isNull());
        if (!c.corrected.isNull())
            EXPECT_DOUBLE_EQ(result.toDouble(), c.corrected.toDouble());
    }
}

// GoogleTest runs parameterised cases only once they are instantiated, so without this line none
// of the window cases would run. The plain price limit test does not depend on it.
ZU_INSTANTIATE_BACKENDS(StockWindowsTest);
