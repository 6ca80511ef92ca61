/*
 * Drives the order terminals, the trade window and the picking window they open, from clicks and
 * typed values through to the rows left in the database. The fixture opens a session and stores a
 * small set of trades; a test then opens a window, picks a tab and lines, presses a button, and
 * compares message boxes, datasets and stored rows. The session is shared by test and windows, so
 * it has to be open before a window is made. A handler for a modal window is registered before the
 * click that opens it, since that click does not return until the window closes.
 */
#include "MenuUser.h"
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "PickingFixture.h"
#include "RowHolder.h"
#include "TestDatabase.h"

#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "modules/fulfilment/OrderLineQuery.h"
#include "modules/fulfilment/PickingMarks.h"
#include "modules/fulfilment/ufrmFxSell.h"
#include "modules/fulfilment/ufrmPicking.h"
#include "modules/fulfilment/ufrmSell.h"
#include "modules/fulfilment/ufrmSellItem.h"
#include "WindowActions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace PickingFixture;

namespace {

// Text cut to whole seconds. A trade stamped with it falls on the current day, which is what puts
// it in the terminal's lists.
QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// The order terminal offscreen on either backend, with today's mirrored trades.
class TerminalTest : public DatabaseTest
{
protected:
    // Builds the data that the expected counts, sums and addresses in the tests are worked out
    // from. Changing a quantity, price, freight or address here changes those expectations too.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skip in the base class only returns from its own SetUp, so it has
        // to be looked for here before the database is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The name given here is the one the picking document later shows as its entry person.
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        const QSqlDatabase s = Session::database();
        addMasterData(s);
        addSku(s, QStringLiteral("501"), QStringLiteral("5011"), QStringLiteral("10001001"));
        addSku(s, QStringLiteral("502"), QStringLiteral("5021"), QStringLiteral("10001002"));
        // No commodity code is given for this SKU. That makes O21 the line that cannot be picked
        // by selection until it is mapped, and the one the mapping tests start from.
        addSku(s, QStringLiteral("503"), QStringLiteral("5031"));
        // T1 is the trade with two lines at one address, so its lines go into one picking document
        // without an address question. Its freight of 10 and its buyer message are looked for in
        // that document.
        Trade first{QStringLiteral("T1"),
                    QStringLiteral("buyer1"),
                    QStringLiteral("王五"),
                    QStringLiteral("上海长宁路1号"),
                    10,
                    QStringLiteral("请尽快发货")};
        first.created = now();
        addTrade(s, first,
                 {{QStringLiteral("O11"), QStringLiteral("501"), QStringLiteral("5011"), 2, 59},
                  {QStringLiteral("O12"), QStringLiteral("502"), QStringLiteral("5021"), 1, 69}});
        Trade second{QStringLiteral("T2"), QStringLiteral("buyer2"), QStringLiteral("赵六"),
                     QStringLiteral("北京西路2号"), 6};
        second.created = now();
        addTrade(s, second, {{QStringLiteral("O21"), QStringLiteral("503"), QStringLiteral("5031"), 1, 30}});
        // T4 shares SKU 502 with T1 but has another receiver and address, so picking lines of both
        // together raises the address question.
        Trade other{QStringLiteral("T4"), QStringLiteral("buyer4"), QStringLiteral("钱七"),
                    QStringLiteral("广州")};
        other.created = now();
        addTrade(s, other, {{QStringLiteral("O41"), QStringLiteral("502"), QStringLiteral("5021"), 1, 69}});
        // Not today's: the terminal's lists leave it out.
        Trade old{QStringLiteral("T3"), QStringLiteral("buyer3"), QStringLiteral("孙八"),
                  QStringLiteral("广州")};
        old.created = QStringLiteral("2024-01-01 10:00:00");
        addTrade(s, old, {{QStringLiteral("O31"), QStringLiteral("501"), QStringLiteral("5011"), 1, 59}});
    }

    // GoogleTest runs this even when SetUp failed or skipped, so the close can come without a
    // matching open. The session is closed before the base class takes down what lies under it.
    void TearDown() override
    {
        Session::close();
        DatabaseTest::TearDown();
    }

    // The caller owns the window. Events are processed once after show, so work queued by the
    // opening is done before a test reads the lists.
    std::unique_ptr<TfrmSell> opened()
    {
        auto window = std::make_unique<TfrmSell>();
        window->resize(1280, 720);
        window->show();
        QApplication::processEvents();
        return window;
    }

    // Reads the terminal's dataset rather than the grid's cells, and sorts the result so that
    // expectations do not depend on the display order. A test that cares about the order has to
    // read the rows itself.
    QStringList listed(TfrmSell &window)
    {
        QStringList oids;
        SqlDataSet *list = window.orderQuery();
        for (int row = 0; row < list->recordCount(); ++row)
            oids << list->valueAt(row, QStringLiteral("oid")).toString();
        oids.sort();
        return oids;
    }

    // Replaces the current selection with the lines whose oid is given. It relies on grid row and
    // dataset row having the same number. An empty list leaves nothing selected, and an oid that
    // is not listed is passed over silently.
    void select(TfrmSell &window, const QStringList &oids)
    {
        DataGrid *grid = window.orderGrid();
        grid->selectionModel()->clearSelection();
        for (int row = 0; row < window.orderQuery()->recordCount(); ++row) {
            // The Select flag adds to what is already selected, so several lines build up over the
            // loop; the earlier clearSelection is what drops the old choice.
            if (oids.contains(window.orderQuery()->valueAt(row, QStringLiteral("oid")).toString()))
                grid->selectionModel()->select(grid->model()->index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // Switches by index, as the tab bar's own signal would report it, and lets the reload finish
    // before the list is read. Qt sends no change signal when the tab is already current.
    void showTab(TfrmSell &window, int tab)
    {
        window.findChild<QTabBar *>(QStringLiteral("cxTabControl1"))->setCurrentIndex(tab);
        QApplication::processEvents();
    }
};

TEST_P(TerminalTest, OpensOnTodaysUnpickedLinesWithTheirCountAndSum)
{
    auto window = opened();
    EXPECT_EQ(listed(*window), (QStringList{"O11", "O12", "O21", "O41"}));
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("dxStatusBar1Panel1"))->text(),
              QStringLiteral("记录数：4"));
    // The sum is quantity times price over the four listed lines: 2 × 59 + 69 + 30 + 69 = 286. The
    // line of 2024 would add another 59 if it slipped in.
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("dxStatusBar1Panel2"))->text(),
              QStringLiteral("合计：286.00元"));
    screenshot(*window, QStringLiteral("terminal"));
}

TEST_P(TerminalTest, TheQuickFilterMatchesABuyerOrTradePrefix)
{
    auto window = opened();
    window->findChild<QLineEdit *>(QStringLiteral("cxTextEdit1"))->setText(QStringLiteral("buyer2"));
    EXPECT_EQ(listed(*window), (QStringList{"O21"}));
    window->findChild<QLineEdit *>(QStringLiteral("cxTextEdit1"))->setText(QStringLiteral("T1"));
    EXPECT_EQ(listed(*window), (QStringList{"O11", "O12"}));
    // A quick filter in force refuses the batch.
    showTab(*window, OrderLineQuery::NotPicked);
    // The text is set again after the tab change, so a filter is in force whether or not the
    // change keeps the earlier one.
    window->findChild<QLineEdit *>(QStringLiteral("cxTextEdit1"))->setText(QStringLiteral("T1"));
    MessageBoxRecorder boxes;
    click(*window, "dxBarLargeButton1");
    // Exactly one message is expected: the refusal comes in place of the question that the batch
    // otherwise asks first.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("【快捷过滤】状态下,将不能批处理拣货！")});
}

TEST_P(TerminalTest, PickingIsRefusedOutsideTheUnpickedTabAndWithoutASelectionOrCommodity)
{
    auto window = opened();
    MessageBoxRecorder boxes;
    // The terminal does not open on the NotPicked tab, so both the single pick and the batch are
    // turned down here, each with the same message.
    click(*window, "m_LBNewPicking");
    click(*window, "dxBarLargeButton1");
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("未拣货的【淘宝订单】才可能生成【拣货单】！"),
                                          QStringLiteral("未拣货的【淘宝订单】才可能生成【拣货单】！")}));
    showTab(*window, OrderLineQuery::NotPicked);
    EXPECT_EQ(listed(*window), (QStringList{"O11", "O12", "O21", "O41"}));
    // The recorder gathers texts until it is cleared, so each step clears it to check its own
    // messages alone.
    boxes.clear();
    select(*window, {});
    click(*window, "m_LBNewPicking");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("请选择需拣货的【淘宝订单】,按Ctrl多选！")});
    boxes.clear();
    // O21 belongs to the SKU without a commodity, so a valid selection on the right tab still
    // stops at the commodity check.
    select(*window, {QStringLiteral("O21")});
    click(*window, "m_LBNewPicking");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("请先选择对应的商品")});
}

TEST_P(TerminalTest, SelectedLinesBecomeOnePickingDocumentThatMarksThemWhenSaved)
{
    auto window = opened();
    showTab(*window, OrderLineQuery::NotPicked);
    select(*window, {QStringLiteral("O11"), QStringLiteral("O12"), QStringLiteral("O41")});
    MessageBoxRecorder boxes;
    QStringList shownRows;
    QString shownReceiver;
    // Starts at a value no freight has, so the check further down fails if the modal handler never
    // ran.
    double shownFreight = -1;
    // The handler runs while the click below is still waiting in the modal window. It copies what
    // it needs into local variables, because the picking window is not to be used after the click
    // returns.
    whenModal<TfrmPicking>([&](TfrmPicking *picking) {
        SqlDataSet *detail = picking->detailQuery();
        for (int row = 0; row < detail->recordCount(); ++row)
            shownRows << detail->valueAt(row, QStringLiteral("oid")).toString();
        shownReceiver = picking->masterQuery()->value(QStringLiteral("receiver_name")).toString();
        shownFreight = picking->masterQuery()->value(QStringLiteral("freight")).toDouble();
        screenshot(*picking, QStringLiteral("picking"));
        picking->findChild<QAbstractButton *>(QStringLiteral("m_LBSave"))->click();
        // Saving alone does not end the modal window here; the reject closes it and lets the click
        // on the terminal return.
        picking->reject();
    });
    click(*window, "m_LBNewPicking");
    QApplication::processEvents();

    // O41 has another address: the question was asked and answered OK.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("【收货地址】不同，是否生成到同一张拣货单中！")});
    shownRows.sort();
    EXPECT_EQ(shownRows, (QStringList{"O11", "O12", "O41"}));
    // Receivers of different trades are joined with a semicolon in one document, T1's first and
    // then T4's.
    EXPECT_EQ(shownReceiver, QStringLiteral("王五;钱七"));
    EXPECT_DOUBLE_EQ(shownFreight, 10);
    const QSqlDatabase s = Session::database();
    EXPECT_EQ(scalar(s, QStringLiteral("select count(*) from zu_picking_master")).toInt(), 1);
    EXPECT_EQ(scalar(s, QStringLiteral("select post from zu_picking_master")).toString(),
              QStringLiteral("SF"));
    // The buyer's message is stored with a line feed and a carriage return after it, in that
    // order, even when only one trade has a message.
    EXPECT_EQ(scalar(s, QStringLiteral("select buyer_message from zu_picking_master")).toString(),
              QStringLiteral("请尽快发货\n\r"));
    // All three lines are marked, including O41, which came in from the other trade through the
    // answered question.
    for (const char *oid : {"O11", "O12", "O41"})
        EXPECT_EQ(mark(s, QString::fromLatin1(oid)), PickingMarks::waitPicking) << oid;
    // The picking window's save reopened the terminal's list.
    EXPECT_EQ(listed(*window), (QStringList{"O21"}));
}

// The document the terminal fills shows its entry person and time, and its state, as it shows
// them once saved: the time to the second, as the database keeps it.
TEST_P(TerminalTest, AFilledPickingDocumentShowsItsEntryAsItIsStored)
{
    auto window = opened();
    showTab(*window, OrderLineQuery::NotPicked);
    select(*window, {QStringLiteral("O11")});
    // Reads the three labels in a fixed order: person, time, state. The checks below use these
    // positions, 0, 1 and 2.
    const auto shown = [](TfrmPicking *picking) {
        QStringList texts;
        for (const char *name : {"lbInputRen", "lbInputTime", "lbState"})
            texts << picking->findChild<QLabel *>(QString::fromLatin1(name))->text();
        return texts;
    };
    QStringList filled;
    QStringList saved;
    // One second is taken off because the label has no fractions. At 10:00:05.7 the label may read
    // 10:00:05, which is earlier than the moment just taken but later than 10:00:04.7.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    whenModal<TfrmPicking>([&](TfrmPicking *picking) {
        // Read once before and once after the save in the same window, so the comparison shows
        // whether saving changes the displayed person or time.
        filled = shown(picking);
        picking->findChild<QAbstractButton *>(QStringLiteral("m_LBSave"))->click();
        saved = shown(picking);
        picking->reject();
    });
    MessageBoxRecorder boxes;
    click(*window, "m_LBNewPicking");
    QApplication::processEvents();
    // A single line has a single address, so no question is expected. A failure prints the
    // unexpected texts.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // Stops the test if the modal handler did not run, since reading positions of an empty list
    // would be out of range.
    ASSERT_EQ(filled.size(), 3);
    ASSERT_EQ(saved.size(), 3);
    EXPECT_EQ(filled.at(0), QStringLiteral("张三"));
    const QDateTime entry = QDateTime::fromString(filled.at(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(entry.isValid()) << filled.at(1).toStdString();
    EXPECT_GE(entry, before);
    EXPECT_LE(entry, QDateTime::currentDateTime());
    EXPECT_EQ(filled.at(2), QStringLiteral("新建"));
    EXPECT_EQ(saved.at(0), filled.at(0));
    EXPECT_EQ(saved.at(1), filled.at(1));
    EXPECT_EQ(saved.at(2), QStringLiteral("已存盘"));
}

TEST_P(TerminalTest, CancellingTheAddressQuestionMakesNoDocument)
{
    auto window = opened();
    showTab(*window, OrderLineQuery::NotPicked);
    select(*window, {QStringLiteral("O11"), QStringLiteral("O41")});
    MessageBoxRecorder boxes;
    // Applies to the next box only; without it the recorder answers OK and the document would be
    // made.
    boxes.answerNext(false);
    click(*window, "m_LBNewPicking");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("【收货地址】不同，是否生成到同一张拣货单中！")});
    EXPECT_EQ(scalar(Session::database(), QStringLiteral("select count(*) from zu_picking_master")).toInt(),
              0);
}

TEST_P(TerminalTest, TheBatchMakesOneDocumentPerAddressAndEmptiesTheTab)
{
    auto window = opened();
    showTab(*window, OrderLineQuery::NotPicked);
    MessageBoxRecorder boxes;
    click(*window, "dxBarLargeButton1");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的要批量生成【拣货单】吗？")});
    // Four lines give three documents: O11 and O12 share T1's address, while O21 and O41 each have
    // their own. Unlike the pick by selection, the batch also takes O21, whose SKU has no
    // commodity.
    EXPECT_EQ(scalar(Session::database(), QStringLiteral("select count(*) from zu_picking_master")).toInt(),
              3);
    EXPECT_TRUE(listed(*window).isEmpty());
    showTab(*window, OrderLineQuery::Picked);
    EXPECT_EQ(listed(*window), (QStringList{"O11", "O12", "O21", "O41"}));
}

// A clerk runs the batch from the terminal opened from the menu while another client (the
// mirror writing a page) holds O11. The list walks buyer0's lines O01 and O51 first; the batch
// marks in key order all the same, so it waits for O11 before it holds any later line (O51 above
// all), the other client can go on to those and finish, and then the batch picks every line.
TEST_P(TerminalTest, TheBatchWaitsForALineBeforeItHoldsAnyLaterOne)
{
    if (isSqlite())
        GTEST_SKIP() << "a SQLite writer holds the whole database, not rows";
    // Adds a trade whose lines lie at both ends of the key order, O01 before O11 and O51 after
    // O41, while the list shows them together.
    Trade first{QStringLiteral("T0"), QStringLiteral("buyer0"), QStringLiteral("周九"), QStringLiteral("深圳")};
    first.created = now();
    addTrade(Session::database(), first,
             {{QStringLiteral("O01"), QStringLiteral("501"), QStringLiteral("5011"), 1, 59},
              {QStringLiteral("O51"), QStringLiteral("502"), QStringLiteral("5021"), 1, 69}});
    const QString held = QStringLiteral("O11");
    // O01 is left out on purpose: it sorts before O11, so the batch may already hold it while it
    // waits.
    const QStringList later{QStringLiteral("O12"), QStringLiteral("O21"), QStringLiteral("O41"), QStringLiteral("O51")};

    MenuUser user(Session::database(), QStringLiteral("E01"), QStringLiteral("张三"));
    auto *window = user.open<TfrmSell>(QStringLiteral("TfrmSell"), QStringLiteral("销售发货终端"),
                                       {QStringLiteral("dxBarLargeButton1")});
    ASSERT_NE(window, nullptr);
    auto *tabs = window->findChild<QTabBar *>(QStringLiteral("cxTabControl1"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(OrderLineQuery::NotPicked).center());
    QApplication::processEvents();
    ASSERT_EQ(listed(*window), (QStringList{QStringLiteral("O01"), held} + later));
    // Confirms that buyer0 heads the list, so that list order and key order really differ. If they
    // agreed, the test would pass whichever order the batch used.
    ASSERT_EQ(window->orderQuery()->valueAt(0, QStringLiteral("buyer_nick")).toString(), QStringLiteral("buyer0"));

    // The other client on a connection of its own, in a thread of its own: the batch blocks this one.
    std::atomic<int> holding{0}; // 1 holding the line, -1 could not take it
    std::atomic<bool> waited{false};
    std::atomic<bool> laterFree{false};
    // The holder is made inside the thread function because a Qt database connection may be used
    // only in the thread that created it.
    std::unique_ptr<QThread> mirror(QThread::create([&] {
        RowHolder holder(database(), QStringLiteral("mirror"));
        if (!holder.take(QStringLiteral("tb_order"), QStringLiteral("oid"), {held})) {
            holding = -1;
            return;
        }
        holding = 1;
        // The order of these two steps carries the test. Trying the later lines before the batch
        // is seen waiting would succeed simply because the batch had not reached them yet.
        waited = holder.waitedFor();
        laterFree = holder.take(QStringLiteral("tb_order"), QStringLiteral("oid"), later);
    }));
    mirror->start();
    // The click must not come before O11 is held, or the batch could take the line first and never
    // wait. The loop also ends on -1, which the assertion then reports.
    while (holding == 0)
        QThread::msleep(10);
    ASSERT_EQ(holding, 1) << "the other client could not take " << held.toStdString();

    MessageBoxRecorder boxes;
    auto *button = window->findChild<QAbstractButton *>(QStringLiteral("dxBarLargeButton1"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    // Both flags have their final values only once the thread has ended, so they are read after
    // this.
    mirror->wait();

    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的要批量生成【拣货单】吗？")});
    EXPECT_TRUE(waited) << "the batch never waited for " << held.toStdString();
    EXPECT_TRUE(laterFree) << "the batch held a later line while it waited for " << held.toStdString();
    for (const QString &oid : QStringList{QStringLiteral("O01"), held} + later)
        EXPECT_EQ(mark(Session::database(), oid), PickingMarks::waitPicking) << oid.toStdString();
    // The three documents of the usual data plus one for T0, whose two lines share an address.
    EXPECT_EQ(scalar(Session::database(), QStringLiteral("select count(*) from zu_picking_master")).toInt(), 4);
    EXPECT_TRUE(listed(*window).isEmpty());
}

TEST_P(TerminalTest, TheDistributionTerminalListsPurchaseOrderLines)
{
    addPurchaseOrder(Session::database(), QStringLiteral("F1"), QStringLiteral("P100"),
                     QStringLiteral("杭州C路3号"), QStringLiteral("dist1"), 7,
                     {{QStringLiteral("S1"), QStringLiteral("TC1"), QStringLiteral("900"), QString(),
                       QStringLiteral("40")}});
    // The order is given the current time so that it counts as one of today's. The statement has
    // no condition, which is enough while the table holds this one order.
    Sql::exec(Session::database(), QStringLiteral("update fx_PurchaseOrder set created=:c"),
              {{QStringLiteral("c"), now()}});
    TfrmFxSell window;
    window.show();
    QApplication::processEvents();
    SqlDataSet *list = window.orderQuery();
    ASSERT_EQ(list->recordCount(), 1);
    // The list shows P100 as the order's number, not the F1 it was also added with.
    EXPECT_EQ(list->value(QStringLiteral("id")).toString(), QStringLiteral("P100"));
    EXPECT_EQ(list->value(QStringLiteral("trade_type_name")).toString(), QStringLiteral("代销"));
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("dxStatusBar1Panel2"))->text(),
              QStringLiteral("合计：40.00元"));
}

// Typing into a line's 货号 cell maps the line's SKU through the one mapping routine.
TEST_P(TerminalTest, ATypedBarCodeMapsTheLinesSkuAndAnUnknownOneChangesNothing)
{
    auto window = opened();
    SqlDataSet *list = window->orderQuery();
    // Makes O21 the current row. The setValue, post and value calls below act on the current row.
    ASSERT_TRUE(list->locate(QStringLiteral("oid"), QStringLiteral("O21")));
    const QSqlDatabase s = Session::database();
    // Queries the table at each call, so it tells what was stored and not what the row displays. A
    // missing code comes back as empty text.
    const auto mapped = [&s] {
        return scalar(s,
                      QStringLiteral("select coalesce(commodity_code,'') from tb_sku where num_iid='503'"))
            .toString();
    };

    MessageBoxRecorder boxes;
    // A bar code is typed into the commodity code field. After the mapping the field holds the
    // commodity's code, 10001002, and the typed 690002 is found in the bar field.
    list->setValue(QStringLiteral("commodity_code"), QStringLiteral("690002"));
    list->post();
    QApplication::processEvents();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的修改商品对应关系吗？")});
    EXPECT_EQ(mapped(), QStringLiteral("10001002"));
    EXPECT_EQ(list->value(QStringLiteral("commodity_code")).toString(), QStringLiteral("10001002"));
    EXPECT_EQ(list->value(QStringLiteral("bar")).toString(), QStringLiteral("690002"));
    EXPECT_DOUBLE_EQ(list->value(QStringLiteral("stock")).toDouble(), 5);

    boxes.clear();
    list->setValue(QStringLiteral("commodity_code"), QStringLiteral("NOPE"));
    list->post();
    QApplication::processEvents();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("此商品不存在！")});
    // An unknown code clears the row's display but leaves the stored mapping from the step before.
    EXPECT_EQ(mapped(), QStringLiteral("10001002"));
    EXPECT_TRUE(list->value(QStringLiteral("commodity_code")).toString().isEmpty());
    EXPECT_TRUE(list->value(QStringLiteral("bar")).toString().isEmpty());

    // Here a known commodity code is typed and the question is declined. The row was blank after
    // the previous step, so finding 10001002 in it again shows that the stored mapping is put
    // back, not just the typed text dropped.
    boxes.clear();
    boxes.answerNext(false);
    list->setValue(QStringLiteral("commodity_code"), QStringLiteral("10001001"));
    list->post();
    QApplication::processEvents();
    EXPECT_EQ(mapped(), QStringLiteral("10001002"));
    EXPECT_EQ(list->value(QStringLiteral("commodity_code")).toString(), QStringLiteral("10001002"));
}

TEST_P(TerminalTest, TheDistributionPickTakesThePurchaseOrderAndSubOrderNumbers)
{
    addPurchaseOrder(Session::database(), QStringLiteral("F1"), QStringLiteral("P100"),
                     QStringLiteral("杭州C路3号"), QStringLiteral("dist1"), 7,
                     {{QStringLiteral("S1"), QStringLiteral("TC1"), QStringLiteral("900"), QString(),
                       QStringLiteral("40")}});
    Sql::exec(Session::database(), QStringLiteral("update fx_PurchaseOrder set created=:c"),
              {{QStringLiteral("c"), now()}});
    TfrmFxSell window;
    window.show();
    QApplication::processEvents();
    window.findChild<QTabBar *>(QStringLiteral("cxTabControl1"))->setCurrentIndex(OrderLineQuery::NotPicked);
    QApplication::processEvents();
    ASSERT_EQ(window.orderQuery()->recordCount(), 1);
    // The pick works on selected lines, so the single row has to be selected first.
    window.orderGrid()->selectRow(0);
    MessageBoxRecorder boxes;
    whenModal<TfrmPicking>([](TfrmPicking *picking) {
        picking->findChild<QAbstractButton *>(QStringLiteral("m_LBSave"))->click();
        picking->reject();
    });
    click(window, "m_LBNewPicking");
    QApplication::processEvents();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    const QSqlDatabase s = Session::database();
    // The document line takes P100 and TC1, the numbers the order was added with beside F1 and S1.
    // The mark is then looked up by TC1 as well.
    EXPECT_EQ(scalar(s, QStringLiteral("select tid from zu_picking_detail")).toString(),
              QStringLiteral("P100"));
    EXPECT_EQ(scalar(s, QStringLiteral("select oid from zu_picking_detail")).toString(),
              QStringLiteral("TC1"));
    EXPECT_EQ(scalar(s, QStringLiteral("select order_type from zu_picking_master")).toInt(), 2);
    EXPECT_EQ(fxMark(s, QStringLiteral("TC1")), PickingMarks::waitPicking);
    EXPECT_EQ(window.orderQuery()->recordCount(), 0);
}

TEST_P(TerminalTest, TheTradeWindowSavesTheReceiverAndTheLinesCommodityAndPicksItsLines)
{
    TfrmSellItem window;
    // Set before the window is shown, so the master and line datasets read below are those of T2.
    window.FTradeID = QStringLiteral("T2");
    window.show();
    QApplication::processEvents();
    SqlDataSet *master = window.masterQuery();
    MessageBoxRecorder boxes;
    master->setValue(QStringLiteral("receiver_name"), QString());
    // Posting an empty receiver into the dataset goes through; it is the save that refuses it.
    master->post();
    click(window, "m_LBSave");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("收货人不能为空！")});

    boxes.clear();
    master->setValue(QStringLiteral("receiver_name"), QStringLiteral("赵六六"));
    master->post();
    SqlDataSet *lines = window.detailQuery();
    ASSERT_EQ(lines->recordCount(), 1);
    lines->setValue(QStringLiteral("commodity_code"), QStringLiteral("10001001"));
    lines->post();
    QApplication::processEvents();
    click(window, "m_LBSave");
    // One question covers the change of commodity, and the accepted save raises no further
    // message.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的修改商品对应关系吗？")});
    const QSqlDatabase s = Session::database();
    EXPECT_EQ(scalar(s, QStringLiteral("select receiver_name from tb_trade where tid='T2'")).toString(),
              QStringLiteral("赵六六"));
    // The new commodity reaches both the order line and the SKU mapping, so the check covers the
    // two tables.
    EXPECT_EQ(scalar(s, QStringLiteral("select commodity_code from tb_order where oid='O21'")).toString(),
              QStringLiteral("10001001"));
    EXPECT_EQ(scalar(s, QStringLiteral("select commodity_code from tb_sku where num_iid='503'")).toString(),
              QStringLiteral("10001001"));

    whenModal<TfrmPicking>([](TfrmPicking *picking) {
        picking->findChild<QAbstractButton *>(QStringLiteral("m_LBSave"))->click();
        picking->reject();
    });
    // The line now has a commodity, so the check that stops O21 in the terminal no longer applies.
    // The document must carry the receiver as just saved, and T2's freight of 6.
    click(window, "m_LBNewPicking");
    QApplication::processEvents();
    EXPECT_EQ(scalar(s, QStringLiteral("select receiver_name from zu_picking_master")).toString(),
              QStringLiteral("赵六六"));
    EXPECT_DOUBLE_EQ(scalar(s, QStringLiteral("select freight from zu_picking_master")).toDouble(), 6);
    EXPECT_EQ(mark(s, QStringLiteral("O21")), PickingMarks::waitPicking);
    // The picked line has left the window.
    EXPECT_EQ(lines->recordCount(), 0);
}

// Parameterised tests run only for the parameters they are instantiated with; this line supplies
// the backends.
ZU_INSTANTIATE_BACKENDS(TerminalTest);
