/*
 * Drives the counter sale window offscreen through its named controls and checks both what it
 * displays and what it stores. Most tests follow one path: open the window, enter a member's card,
 * add lines, add payments, then click the save button and read the sales, payment, card and stock
 * tables. Prices, discounts and points come from the goods and cards that the fixture seeds, so
 * the expected figures can be worked out from SetUp. One message box recorder serves a whole test,
 * which is why tests clear it between steps. The last test repeats the path with keystrokes sent
 * to whatever widget has the focus.
 */
#include "EditorInput.h"
#include "MenuUser.h"
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "PurchaseFixture.h"
#include "StockFixture.h"
#include "TestDatabase.h"

#include "common/AppPaths.h"
#include "db/SqlStatement.h"
#include "dialogs/ufrmCommoditySelected.h"
#include "dialogs/ufrmVipCardSelected.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "modules/fulfilment/ufrmPos.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Handling one event may post another, so a single pass could leave the window half updated. Three
// passes are made, and the helpers below call this after each action they take.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The ASSERT leaves only this helper; the calling test goes on with its failure recorded. click()
// has no effect on a disabled button, so such a button shows up in the checks that follow.
void click(QWidget &window, const char *name)
{
    auto *button = window.findChild<QAbstractButton *>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
    settle();
}

// Writes through the grid's model with the edit role, the way a cell editor hands over its value,
// so the window reacts as it does to typing. A value the model rejects fails here with the field's
// name.
void typeCell(DataGrid *grid, int row, const QString &field, const QVariant &value)
{
    const QModelIndex index = grid->model()->index(row, grid->columnOfField(field));
    ASSERT_TRUE(grid->model()->setData(index, value, Qt::EditRole)) << field.toStdString();
    settle();
}

// A label that does not exist yields a text such as "<no Lintegral>", so the comparison fails with
// the name in it instead of crashing on a null pointer.
QString label(QWidget &window, const char *name)
{
    auto *shown = window.findChild<QLabel *>(QString::fromLatin1(name));
    return shown ? shown->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

// Turns a result set into one string per row with the columns joined by slashes, which lets a test
// compare whole rows at once. Without an "order by" in the SQL the order of several rows is up to
// the database.
QStringList rows(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query = Sql::exec(db, sql);
    QStringList result;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i) {
            const QVariant value = Sql::value(query, i);
            // Anything that reads as a number is rewritten in its shortest form, so 90, 90.0 and
            // "90.00" all become "90" whatever type the backend returns. QString::number keeps six
            // significant digits, and a code made of digits alone would lose its leading zeros.
            // Codes such as V001 are no numbers and pass unchanged.
            bool number = false;
            const double d = value.toDouble(&number);
            values.append(number ? QString::number(d) : value.toString());
        }
        result.append(values.join(QLatin1Char('/')));
    }
    return result;
}

} // namespace

// The counter sale offscreen, driven by its controls' names, on either backend.
class PosWindowTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or skip in the base SetUp does not stop this function by itself, so the
        // seeding must not start then.
        if (HasFatalFailure() || IsSkipped())
            return;
        // G1 is on sale; G2 gets the extra argument 1, which makes it inactive, so its commodity
        // OLD cannot be sold.
        PurchaseFixture::addGoods(db(), QStringLiteral("G1"), QStringLiteral("衬衫"));
        PurchaseFixture::addGoods(db(), QStringLiteral("G2"), QStringLiteral("旧款"), {}, 1);
        // Sells at 100 and can also be entered by its bar code 690100.
        PurchaseFixture::addCommodity(db(), QStringLiteral("C100"), QStringLiteral("G1"), 60, 100,
                                      QStringLiteral("690100"));
        PurchaseFixture::addCommodity(db(), QStringLiteral("C50"), QStringLiteral("G1"), 30, 50);
        // The price has a third decimal on purpose: it tells a comparison in cents from one on the
        // exact amount. No stock is put in for this commodity, and its sale is still expected to
        // settle.
        PurchaseFixture::addCommodity(db(), QStringLiteral("C10"), QStringLiteral("G1"), 5, 10.004);
        PurchaseFixture::addCommodity(db(), QStringLiteral("OLD"), QStringLiteral("G2"), 5, 10);
        // Ten pieces in storage 1, with totals that match the prices: 10 x 60 = 600 and 10 x 100 =
        // 1000.
        StockFixture::putStock(db(), 1, QStringLiteral("C100"), 10, 600, 1000);
        StockFixture::putStock(db(), 1, QStringLiteral("C50"), 10, 300, 500);
        // The card type shared by all four cards: one point per unit of money and a discount of
        // 0.1, so 100 becomes 90 and earns 90 points.
        Sql::exec(db(),
                  QStringLiteral("insert into zu_viptype(type_id,viptype_name,integral_tax,discount_tax) "
                                 "values(1,'金卡',1,0.1)"));
        // The numbers are state, points switch and discount switch. V001 has everything on, V002
        // has a state of 1 and is not in use, V003 gives no discount and V004 earns no points.
        addCard(QStringLiteral("V001"), QStringLiteral("王五"), 0, 1, 1);
        addCard(QStringLiteral("V002"), QStringLiteral("停用卡"), 1, 1, 1);
        addCard(QStringLiteral("V003"), QStringLiteral("不打折"), 0, 1, 0);
        addCard(QStringLiteral("V004"), QStringLiteral("不积分"), 0, 0, 1);
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        // Points the program directory at a folder of this test's own. TearDown sets it back,
        // because the setting is static and would otherwise name a folder that is gone.
        AppPaths::setProgramDir(programDir.path());
    }
    void TearDown() override
    {
        AppPaths::setProgramDir(QString());
        Session::close();
        DatabaseTest::TearDown();
    }
    // Adds a card of type 1. The state comes first among the three numbers here but last in the
    // SQL; the named parameters keep them apart.
    void addCard(const QString &code, const QString &name, int state, int integral, int discount)
    {
        Sql::exec(db(),
                  QStringLiteral(
                      "insert into zu_vipcard(vip_code,type_id,vip_name,isintegral,isdiscount,vip_state) "
                      "values(:code,1,:name,:integral,:discount,:state)"),
                  {{QStringLiteral("code"), code},
                   {QStringLiteral("name"), name},
                   {QStringLiteral("integral"), integral},
                   {QStringLiteral("discount"), discount},
                   {QStringLiteral("state"), state}});
    }
    std::unique_ptr<TfrmPos> openPos()
    {
        auto window = std::make_unique<TfrmPos>();
        window->show();
        settle();
        return window;
    }
    // setText() alone does not count as an entry; the Return key is what makes the window look the
    // card up. The text replaces what the box held before.
    void enterMember(TfrmPos &window, const QString &code)
    {
        auto *box = window.findChild<QLineEdit *>(QStringLiteral("bEditvip_code"));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        box->setText(code);
        QTest::keyClick(box, Qt::Key_Return);
        settle();
    }
    // "添加明细" and the code typed into the new line.
    void addLine(TfrmPos &window, const QString &code)
    {
        click(window, "m_LBNewItem");
        // The new line is the last one, so its row is the record count minus one, read after the
        // click. The code may be a commodity code or a bar code.
        typeCell(window.grid(), window.detailQuery()->recordCount() - 1, QStringLiteral("commodity_code"),
                 code);
    }
    // Appends a payment and fills the last row, the type before the amount. The type is written as
    // its number, and whether it is a known one is not checked here.
    void addPayment(TfrmPos &window, int type, double amount)
    {
        auto *append = window.findChild<QAction *>(QStringLiteral("cxGrid2NavigatorAppend"));
        ASSERT_NE(append, nullptr);
        append->trigger();
        settle();
        const int row = window.paymentsQuery()->recordCount() - 1;
        typeCell(window.paymentsGrid(), row, QStringLiteral("pay_id"), type);
        typeCell(window.paymentsGrid(), row, QStringLiteral("pay_money"), amount);
    }
    int count(const char *table) const { return PurchaseFixture::count(db(), QString::fromLatin1(table)); }
    // Joins the displayed texts, so the figures have the grid's formatting: a C100 line at a
    // discount of 10 reads "C100/100.00/10.00/1/90.00". The discount is per piece, while the last
    // figure is the sum of the line.
    QString lineValues(TfrmPos &window, int row) const
    {
        const SqlDataSet &lines = *window.detailQuery();
        QStringList values;
        for (const char *field : {"commodity_code", "sales_price", "dis_price", "sales_num", "sum_money"})
            values.append(lines.displayText(row, lines.fieldIndex(QString::fromLatin1(field))));
        return values.join(QLatin1Char('/'));
    }

    // A member, so it records from before SetUp until the test ends. Texts pile up until clear()
    // is called, and a test that expects a single message has to clear it first.
    MessageBoxRecorder boxes;
    QTemporaryDir programDir;
};

TEST_P(PosWindowTest, AMembersSaleIsStoredWithDiscountPointsPaymentsAndStockOut)
{
    auto window = openPos();
    enterMember(*window, QStringLiteral("V001"));
    EXPECT_EQ(label(*window, "Lvip_name"), QStringLiteral("王五"));
    EXPECT_EQ(label(*window, "Lviptype_name"), QStringLiteral("金卡"));
    EXPECT_EQ(label(*window, "Lintegral_tax"), QStringLiteral("1.00"));
    EXPECT_EQ(label(*window, "Ldiscount_tax"), QStringLiteral("0.10"));

    addLine(*window, QStringLiteral("690100")); // by bar code
    // The line shows the commodity's own code although the bar code was typed. 100 x 0.1 gives the
    // discount of 10 and leaves 90.
    EXPECT_EQ(lineValues(*window, 0), QStringLiteral("C100/100.00/10.00/1/90.00"));
    EXPECT_EQ(window->detailQuery()->valueAt(0, QStringLiteral("goods_name")).toString(),
              QStringLiteral("衬衫"));
    EXPECT_EQ(label(*window, "Lsum_money"), QStringLiteral("90.00"));
    // The points follow from the discounted total: 90 x 1.00 = 90.
    EXPECT_EQ(label(*window, "Lintegral"), QStringLiteral("90.00"));
    EXPECT_EQ(window->findChild<QStatusBar *>()->currentMessage(),
              QStringLiteral(" 销售明细，共 1 条记录！"));
    addPayment(*window, 1, 50);
    addPayment(*window, 2, 40);
    EXPECT_EQ(label(*window, "Lpay_money"), QStringLiteral("90.00"));
    EXPECT_EQ(window->paymentsQuery()->valueAt(1, QStringLiteral("pay_name")).toString(),
              QStringLiteral("银行卡"));
    // Takes a picture only when the environment variable names a folder, and only on SQLite, so
    // the other backend does not overwrite it. No check depends on it.
    if (const QByteArray dir = qgetenv("ZU_SCREENSHOT_DIR"); !dir.isEmpty() && isSqlite())
        window->grab().save(
            QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("pos_two_payments.png")));

    click(*window, "m_LBSave");

    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('\n').toStdString();
    // After settling, the number of the stored sale stays in the box while the document id, the
    // lines, the payments and the card are emptied for the next customer. The totals remain on
    // screen for the cashier to read.
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("cxTextEdit1"))->text(),
              QStringLiteral("XS00000001"));
    EXPECT_TRUE(window->FDocID.isEmpty());
    EXPECT_EQ(window->detailQuery()->recordCount(), 0);
    EXPECT_EQ(window->paymentsQuery()->recordCount(), 0);
    EXPECT_EQ(label(*window, "Lsum_money"), QStringLiteral("90.00"));
    EXPECT_EQ(label(*window, "Lpay_money"), QStringLiteral("90.00"));
    // The payments of 50 and 40 match the total of 90 exactly, so there is no change to give.
    EXPECT_EQ(label(*window, "Lrefund_money"), QStringLiteral("0.00"));
    EXPECT_EQ(label(*window, "Lintegral"), QStringLiteral("90.00"));
    EXPECT_TRUE(window->findChild<QLineEdit *>(QStringLiteral("bEditvip_code"))->text().isEmpty());

    // Sale total 90, discount 10 and points 90, stored with the name the session was opened under.
    EXPECT_EQ(rows(db(), QStringLiteral("select sales_id,vip_id,sales_money,dis_money,integral,input_ren "
                                        "from zu_sales_master")),
              QStringList{QStringLiteral("XS00000001/V001/90/10/90/张三")});
    // The time differs from run to run, so the test only makes sure that one was stored.
    EXPECT_EQ(
        Sql::scalar(db(), QStringLiteral("select count(*) from zu_sales_master where input_time is null"))
            .toInt(),
        0);
    EXPECT_EQ(rows(db(), QStringLiteral("select sales_id,seq,commodity_code,sales_price,dis_price,sales_num "
                                        "from zu_sales_detail")),
              QStringList{QStringLiteral("XS00000001/1/C100/100/10/1")});
    EXPECT_EQ(
        rows(db(), QStringLiteral("select sales_id,pay_id,pay_money from zu_sales_pay order by pay_id")),
        (QStringList{QStringLiteral("XS00000001/1/50"), QStringLiteral("XS00000001/2/40")}));
    // The card had no row in this table before, so its first sale must create one.
    EXPECT_EQ(rows(db(), QStringLiteral("select vip_code,integral,sales_money,dis_money from zu_vipvalues")),
              QStringList{QStringLiteral("V001/90/90/10")});
    // The goods left the shop's storage once.
    EXPECT_EQ(PurchaseFixture::stock(db(), 1, QStringLiteral("C100")).toDouble(), 9);
    // The commodity's own stock figure has to agree with the one of the storage.
    EXPECT_EQ(
        PurchaseFixture::commodityValue(db(), QStringLiteral("C100"), QStringLiteral("stock")).toDouble(),
        9);
}

TEST_P(PosWindowTest, ASaleIsSettledOnlyWhenThePaymentsCoverItsTotalInCents)
{
    // One attempt to settle a single line with the given payments; settles tells whether the sale
    // must be stored.
    struct Case
    {
        const char *name;
        const char *commodity;
        QList<QPair<int, double>> payments;
        bool settles;
    };
    // The limit is exact to the cent: 60 + 39.99 = 99.99 is refused for 100, with no tolerance. A
    // price of 10.004 counts as 10.00, so 10 settles it and 9.99 does not. Having no payments is
    // refused with the same message as paying too little.
    const QList<Case> cases{
        {"50 against 100", "C100", {{1, 50}}, false},
        {"99.99 against 100", "C100", {{1, 60}, {2, 39.99}}, false},
        {"60 + 40 against 100", "C100", {{1, 60}, {2, 40}}, true},
        {"10.00 against 10.004", "C10", {{1, 10}}, true},
        {"9.99 against 10.004", "C10", {{1, 9.99}}, false},
        {"no payment", "C50", {}, false},
    };
    // All cases share one database, so this running count gives both the rows expected in the
    // tables and the next sale number.
    int settled = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        auto window = openPos();
        addLine(*window, QString::fromLatin1(c.commodity));
        for (const auto &payment : c.payments)
            addPayment(*window, payment.first, payment.second);
        click(*window, "m_LBSave");
        if (c.settles) {
            ++settled;
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('\n').toStdString();
            // A refused attempt used no number.
            EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("cxTextEdit1"))->text(),
                      QStringLiteral("XS%1").arg(settled, 8, 10, QLatin1Char('0')));
        } else {
            EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("付款金额不足")});
            // The sale stays on screen for correction.
            EXPECT_EQ(window->detailQuery()->recordCount(), 1);
            EXPECT_EQ(window->paymentsQuery()->recordCount(), c.payments.size());
        }
        // Every sale here has one line, which is why both tables hold the same number of rows.
        EXPECT_EQ(count("zu_sales_master"), settled);
        EXPECT_EQ(count("zu_sales_detail"), settled);
    }
    // The stored counter stands at 2 after six attempts, four of which were refused.
    EXPECT_EQ(
        Sql::scalar(db(), QStringLiteral("select num from zu_tables where table_name='zu_sales_master'"))
            .toInt(),
        settled);
}

TEST_P(PosWindowTest, OnlyACardInUseGivesItsRatesAndItsSwitchesTurnThemOff)
{
    struct Case
    {
        const char *code;
        // Whether the entry is accepted, not whether the card exists: V002 exists but is not in
        // use, while blanks are accepted and mean a sale without a member.
        bool known;
        QString name;
        QString pointsRate;
        QString discountRate;
        QString line; // commodity/price/discount/quantity/sum
        // Empty means that no member is stored with the sale and no points row is written. That
        // differs from "0", where a row with zero points is expected.
        QString integral;
    };
    const QList<Case> cases{
        {"V001", true, QStringLiteral("王五"), "1.00", "0.10", "C100/100.00/10.00/1/90.00", "90"},
        {"V003", true, QStringLiteral("不打折"), "1.00", "0.00", "C100/100.00/0.00/1/100.00", "100"},
        {"V004", true, QStringLiteral("不积分"), "0.00", "0.10", "C100/100.00/10.00/1/90.00", "0"},
        // Blanks name no member: the sale is stored without one.
        {"   ", true, QString(), "0.00", "0.00", "C100/100.00/0.00/1/100.00", ""},
        {"V002", false, QString(), "0.00", "0.00", "C100/100.00/0.00/1/100.00", ""},
        {"V999", false, QString(), "0.00", "0.00", "C100/100.00/0.00/1/100.00", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        boxes.clear();
        // Emptied for each case, so the points query further down can do without a card code and
        // still see this case's row alone.
        Sql::exec(db(), QStringLiteral("delete from zu_vipvalues"));
        auto window = openPos();
        enterMember(*window, QString::fromLatin1(c.code));
        EXPECT_EQ(boxes.texts(), c.known ? QStringList() : QStringList{QStringLiteral("没有此会员信息！")});
        EXPECT_EQ(label(*window, "Lvip_name"), c.name);
        EXPECT_EQ(label(*window, "Lintegral_tax"), c.pointsRate);
        EXPECT_EQ(label(*window, "Ldiscount_tax"), c.discountRate);
        addLine(*window, QStringLiteral("C100"));
        EXPECT_EQ(lineValues(*window, 0), c.line);
        // 100 covers both the discounted 90 and the full 100, so a refusal in this test can only
        // come from the card.
        addPayment(*window, 1, 100);
        const int before = count("zu_sales_master");
        // An unknown card has already been reported on entry; clearing here shows that the save
        // reports it again.
        boxes.clear();
        click(*window, "m_LBSave");
        if (c.known) {
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('\n').toStdString();
            EXPECT_EQ(count("zu_sales_master"), before + 1);
            EXPECT_EQ(rows(db(), QStringLiteral("select integral from zu_vipvalues")),
                      c.integral.isEmpty() ? QStringList() : QStringList{c.integral});
            // The newest sale is the one with the highest number, and padded numbers sort
            // correctly as text. coalesce makes a null member and an empty one read the same.
            EXPECT_EQ(rows(db(), QStringLiteral("select coalesce(vip_id,'') from zu_sales_master "
                                                "order by sales_id desc limit 1")),
                      QStringList{c.integral.isEmpty() ? QString() : QString::fromLatin1(c.code)});
        } else {
            // A code that names no card in use is not settled with.
            EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("没有此会员信息！")});
            EXPECT_EQ(count("zu_sales_master"), before);
            EXPECT_EQ(window->detailQuery()->recordCount(), 1);
        }
    }
    // Four cases settle with one payment each; the two refused ones leave none behind.
    EXPECT_EQ(count("zu_sales_pay"), 4);
}

// The discount is fixed when a line gets its commodity. The first two lines stay at 100 and 50,
// and the third costs 50 - 5 = 45, giving 195. Points are still earned on the whole 195, including
// the lines entered before the card.
TEST_P(PosWindowTest, AMemberEnteredAfterTwoLinesDiscountsOnlyTheLinesThatFollow)
{
    auto window = openPos();
    addLine(*window, QStringLiteral("C100"));
    addLine(*window, QStringLiteral("C50"));
    enterMember(*window, QStringLiteral("V001"));
    addLine(*window, QStringLiteral("C50"));
    EXPECT_EQ(lineValues(*window, 0), QStringLiteral("C100/100.00/0.00/1/100.00"));
    EXPECT_EQ(lineValues(*window, 1), QStringLiteral("C50/50.00/0.00/1/50.00"));
    EXPECT_EQ(lineValues(*window, 2), QStringLiteral("C50/50.00/5.00/1/45.00"));
    EXPECT_EQ(label(*window, "Lsum_money"), QStringLiteral("195.00"));
    EXPECT_EQ(label(*window, "Lintegral"), QStringLiteral("195.00"));
    addPayment(*window, 1, 200);
    click(*window, "m_LBSave");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('\n').toStdString();
    // 200 paid against 195 leaves 5 to give back. The sale stores the 195, not the amount handed
    // over.
    EXPECT_EQ(label(*window, "Lrefund_money"), QStringLiteral("5.00"));
    EXPECT_EQ(rows(db(), QStringLiteral("select sales_money,dis_money,integral from zu_sales_master")),
              QStringList{QStringLiteral("195/5/195")});
    EXPECT_EQ(
        rows(db(), QStringLiteral("select seq,commodity_code,dis_price from zu_sales_detail order by seq")),
        (QStringList{QStringLiteral("1/C100/0"), QStringLiteral("2/C50/0"), QStringLiteral("3/C50/5")}));
}

TEST_P(PosWindowTest, LinesThatCannotBeSoldAreRefusedOrLeftOut)
{
    auto window = openPos();
    click(*window, "m_LBSave");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("无商品销售数据，不用结帐！")});
    boxes.clear();
    // An inactive goods' commodity and an unknown code are not found; the line is left empty.
    for (const char *code : {"OLD", "NOPE"}) {
        // Both attempts leave a line without a commodity in the grid, and the save below must
        // still find nothing to sell.
        addLine(*window, QString::fromLatin1(code));
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("此商品不存在！")}) << code;
        boxes.clear();
    }
    click(*window, "m_LBSave");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("无商品销售数据，不用结帐！")});
    EXPECT_EQ(count("zu_sales_master"), 0);
    // A line deleted before settling leaves no gap and no second line of one number.
    boxes.clear();
    addLine(*window, QStringLiteral("C100"));
    addLine(*window, QStringLiteral("C50"));
    // The line is looked up by its code because the two empty lines stand before it. Making it
    // current matters, as the delete button is given no row.
    window->detailQuery()->setCurrentRow(
        window->detailQuery()->find({QStringLiteral("commodity_code")}, {QStringLiteral("C100")}));
    click(*window, "m_LBDelItem");
    addLine(*window, QStringLiteral("C50"));
    addPayment(*window, 1, 100);
    click(*window, "m_LBSave");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('\n').toStdString();
    // Of the lines entered, two of C50 remain, paid by 50 + 50 = 100. They are numbered 1 and 2:
    // neither the deleted line nor the empty ones take a number.
    EXPECT_EQ(rows(db(), QStringLiteral("select seq,commodity_code from zu_sales_detail order by seq")),
              (QStringList{QStringLiteral("1/C50"), QStringLiteral("2/C50")}));
}

TEST_P(PosWindowTest, AStoredSaleReloadsByItsNumberAndRefusesChanges)
{
    auto window = openPos();
    enterMember(*window, QStringLiteral("V001"));
    addLine(*window, QStringLiteral("C100"));
    // Pays 100 for a sale of 90, so that the change can be checked again after the reload.
    addPayment(*window, 1, 50);
    addPayment(*window, 2, 50);
    click(*window, "m_LBSave");
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('\n').toStdString();

    auto *number = window->findChild<QLineEdit *>(QStringLiteral("cxTextEdit1"));
    number->setFocus();
    // The box still holds the number of the sale just stored, so Return alone is enough to load it
    // back.
    QTest::keyClick(number, Qt::Key_Return);
    settle();
    EXPECT_EQ(window->FDocID, QStringLiteral("XS00000001"));
    EXPECT_EQ(lineValues(*window, 0), QStringLiteral("C100/100.00/10.00/1/90.00"));
    EXPECT_EQ(window->paymentsQuery()->recordCount(), 2);
    EXPECT_EQ(label(*window, "Lsum_money"), QStringLiteral("90.00"));
    EXPECT_EQ(label(*window, "Lpay_money"), QStringLiteral("100.00"));
    // The change comes back with the sale: 100 - 90 = 10.
    EXPECT_EQ(label(*window, "Lrefund_money"), QStringLiteral("10.00"));
    EXPECT_EQ(label(*window, "Lintegral"), QStringLiteral("90.00"));
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("bEditvip_code"))->text(),
              QStringLiteral("V001"));
    EXPECT_EQ(label(*window, "Lvip_name"), QStringLiteral("王五"));

    // Saving, adding and deleting are all refused with the same text once a settled sale is
    // loaded.
    for (const char *button : {"m_LBSave", "m_LBNewItem", "m_LBDelItem"}) {
        boxes.clear();
        click(*window, button);
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("已经结帐的单据不能再修改！")}) << button;
    }
    // The refused clicks must not leave a change waiting in the grid that a later save could
    // write.
    EXPECT_FALSE(window->detailQuery()->hasPendingUpdates());
    EXPECT_EQ(window->detailQuery()->recordCount(), 1);
    EXPECT_EQ(count("zu_sales_master"), 1);
    EXPECT_EQ(count("zu_sales_detail"), 1);
    // Still 10 - 1 = 9: neither the reload nor the refused save takes the goods out a second time.
    EXPECT_EQ(PurchaseFixture::stock(db(), 1, QStringLiteral("C100")).toDouble(), 9);

    // "新建" starts the next sale.
    boxes.clear();
    click(*window, "m_LBNew");
    EXPECT_TRUE(window->FDocID.isEmpty());
    addLine(*window, QStringLiteral("C50"));
    addPayment(*window, 1, 50);
    click(*window, "m_LBSave");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('\n').toStdString();
    // The refused save used no number, so the next sale follows directly.
    EXPECT_EQ(number->text(), QStringLiteral("XS00000002"));
}

TEST_P(PosWindowTest, TwoSalesAddUpOnTheCardAndTwoPaymentsOfOneTypeAreStoredAsTheirSum)
{
    // Gives the card earlier values, so the test can tell adding up from overwriting.
    Sql::exec(db(), QStringLiteral(
                        "insert into zu_vipvalues(vip_code,integral,swap_integral,sales_money,dis_money) "
                        "values('V001',5,3,20,1)"));
    auto window = openPos();
    enterMember(*window, QStringLiteral("V001"));
    addLine(*window, QStringLiteral("C100"));
    addPayment(*window, 1, 50);
    addPayment(*window, 1, 40);
    click(*window, "m_LBSave");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('\n').toStdString();
    // Two payments of type 1, 50 and 40, become one row of 90. No filter is needed, as this is the
    // only sale so far.
    EXPECT_EQ(rows(db(), QStringLiteral("select pay_id,pay_money from zu_sales_pay")),
              QStringList{QStringLiteral("1/90")});

    // The card has to be entered again because the save emptied the box.
    enterMember(*window, QStringLiteral("V001"));
    addLine(*window, QStringLiteral("C50"));
    addLine(*window, QStringLiteral("C50"));
    addPayment(*window, 2, 90);
    click(*window, "m_LBSave");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('\n').toStdString();
    // Both sales come to 90 with a discount of 10, the second as 2 x 45. So the points are 5 + 90
    // + 90 = 185, the sales 20 + 90 + 90 = 200 and the discounts 1 + 10 + 10 = 21. swap_integral
    // keeps its 3.
    EXPECT_EQ(
        rows(db(), QStringLiteral("select integral,swap_integral,sales_money,dis_money from zu_vipvalues "
                                  "where vip_code='V001'")),
        QStringList{QStringLiteral("185/3/200/21")});
    EXPECT_EQ(PurchaseFixture::stock(db(), 1, QStringLiteral("C50")).toDouble(), 8);
}

TEST_P(PosWindowTest, APaymentWithoutAKnownTypeIsRefused)
{
    auto window = openPos();
    addLine(*window, QStringLiteral("C50"));
    // The amount covers the line in full, so the refusal is due to type 9 alone. The grid accepts
    // the number, and it is the save that rejects it.
    addPayment(*window, 9, 50);
    click(*window, "m_LBSave");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("【收款项目】不能为空！")});
    EXPECT_EQ(count("zu_sales_master"), 0);
    EXPECT_EQ(count("zu_sales_pay"), 0);
}

TEST_P(PosWindowTest, PickedCardAndCommoditiesFillTheSaleWithTheCardsDiscount)
{
    auto window = openPos();
    // Registered before the action is triggered, because a modal dialog holds up the test until it
    // closes. The callback does the user's part while the dialog is open.
    whenModal<TfrmVipCardSelected>([](TfrmVipCardSelected *picker) {
        // Only cards in use are offered.
        QStringList offered;
        for (int row = 0; row < picker->mainQuery()->recordCount(); ++row)
            offered.append(picker->mainQuery()->valueAt(row, QStringLiteral("vip_code")).toString());
        EXPECT_FALSE(offered.contains(QStringLiteral("V002")));
        // The picker takes the current row, so the card is located first and then confirmed.
        picker->mainQuery()->locate(QStringLiteral("vip_code"), QStringLiteral("V001"));
        picker->selectedClick();
    });
    auto *pick = window->findChild<QAction *>(QStringLiteral("bEditvip_codeButton"));
    ASSERT_NE(pick, nullptr);
    pick->trigger();
    settle();
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("bEditvip_code"))->text(),
              QStringLiteral("V001"));
    EXPECT_EQ(label(*window, "Ldiscount_tax"), QStringLiteral("0.10"));

    whenModal<TfrmCommoditySelected>([](TfrmCommoditySelected *picker) {
        auto *grid = picker->findChild<DataGrid *>(QStringLiteral("cxGrid1"));
        const int column = grid->columnOfField(QStringLiteral("selected"));
        for (const char *code : {"C100", "C50"}) {
            const int row =
                picker->mainQuery()->find({QStringLiteral("commodity_code")}, {QString::fromLatin1(code)});
            ASSERT_GE(row, 0) << code;
            // Ticks the row's check box through the model. Several rows can be ticked before the
            // choice is confirmed once.
            grid->model()->setData(grid->model()->index(row, column), Qt::Checked, Qt::CheckStateRole);
        }
        picker->selectedClick();
    });
    // Emits the grid's own signal in place of a click in the cell. The sale has no lines yet, and
    // the two ticked commodities must become two.
    emit window->grid()->pickRequested(0, QStringLiteral("commodity_code"));
    settle();
    ASSERT_EQ(window->detailQuery()->recordCount(), 2);
    QStringList lines{lineValues(*window, 0), lineValues(*window, 1)};
    // Sorted because the test does not lay down in which order the picked commodities arrive.
    lines.sort();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("C100/100.00/10.00/1/90.00"),
                                  QStringLiteral("C50/50.00/5.00/1/45.00")}));
    // The card's discount applies to picked lines as it does to typed ones: 90 + 45 = 135.
    EXPECT_EQ(label(*window, "Lsum_money"), QStringLiteral("135.00"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('\n').toStdString();
}

// A cashier (no administrator) opens the counter sale from the menu and works it with the keyboard
// only: the card's code, each line's bar or commodity code and quantity ended with Enter, the
// payment's type and amount typed into their grid, then "保存并结算".
TEST_P(PosWindowTest, ACashierEntersASaleWithTheKeyboardOnly)
{
    MenuUser cashier(Session::database(), QStringLiteral("E01"), QStringLiteral("张三"));
    TfrmPos *window = cashier.open<TfrmPos>(QStringLiteral("TfrmPos"), QStringLiteral("Pos销售"),
                                            {QStringLiteral("m_LBNew"), QStringLiteral("m_LBNewItem"),
                                             QStringLiteral("m_LBDelItem"), QStringLiteral("m_LBSave")});
    ASSERT_NE(window, nullptr);
    // Sends the text to whatever has the focus instead of to a named widget, so a cursor that did
    // not move on makes the test fail, as it would fail the cashier.
    auto keys = [](const QString &text) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << text.toStdString();
        QTest::keyClicks(focus, text);
    };
    // Settles after the key, because Return may move the focus and the next keystroke looks the
    // focus widget up anew.
    auto key = [](Qt::Key k) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, k);
        settle();
    };
    // F2 opens the cell under the cursor (its text selected), the text replaces it, Enter ends it.
    auto cell = [&](const QString &text) {
        key(Qt::Key_F2);
        keys(text);
        key(Qt::Key_Return);
    };

    auto *card = window->findChild<QLineEdit *>(QStringLiteral("bEditvip_code"));
    ASSERT_NE(card, nullptr);
    // The one place where the focus is set by hand; from here on it has to move by itself between
    // the cells.
    QTest::mouseClick(card, Qt::LeftButton);
    keys(QStringLiteral("V001"));
    key(Qt::Key_Return);
    EXPECT_EQ(label(*window, "Lvip_name"), QStringLiteral("王五"));

    click(*window, "m_LBNewItem");
    cell(QStringLiteral("690100")); // the bar code; the cursor moves on to the quantity
    cell(QStringLiteral("2"));      // Enter after the quantity starts the next line
    cell(QStringLiteral("C50"));
    key(Qt::Key_Return); // the quantity of 1 kept
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // The discount stays 10 per piece and the sum covers both pieces: 2 x (100 - 10) = 180. With
    // the 45 of the second line the total is 225.
    EXPECT_EQ(lineValues(*window, 0), QStringLiteral("C100/100.00/10.00/2/180.00"));
    EXPECT_EQ(lineValues(*window, 1), QStringLiteral("C50/50.00/5.00/1/45.00"));
    EXPECT_EQ(label(*window, "Lsum_money"), QStringLiteral("225.00"));

    auto *append = window->findChild<QAction *>(QStringLiteral("cxGrid2NavigatorAppend"));
    ASSERT_NE(append, nullptr);
    // The test sets no focus after this, so appending a payment must itself put the cursor on the
    // type cell, and Enter there must lead to the amount.
    append->trigger();
    settle();
    cell(QStringLiteral("1"));
    cell(QStringLiteral("230"));
    EXPECT_EQ(label(*window, "Lpay_money"), QStringLiteral("230.00"));

    boxes.clear();
    click(*window, "m_LBSave");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // Exactly two lines are stored, so a further line begun by the last Enter but never filled is
    // left out.
    EXPECT_EQ(rows(db(), QStringLiteral("select commodity_code,dis_price,sales_num from zu_sales_detail order by seq")),
              (QStringList{QStringLiteral("C100/10/2"), QStringLiteral("C50/5/1")}));
    EXPECT_EQ(rows(db(), QStringLiteral("select pay_id,pay_money from zu_sales_pay")), QStringList{QStringLiteral("1/230")});
    EXPECT_EQ(rows(db(), QStringLiteral("select vip_id,sales_money from zu_sales_master")),
              QStringList{QStringLiteral("V001/225")});
    // 230 - 225 = 5.
    EXPECT_EQ(label(*window, "Lrefund_money"), QStringLiteral("5.00"));
}

// Instantiates the parameterised tests above for the backends; without it they would not run.
ZU_INSTANTIATE_BACKENDS(PosWindowTest);
