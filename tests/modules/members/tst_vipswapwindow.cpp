/*
 * Runs the redemption window, its pickers and its search list offscreen, finding controls by their
 * object names and feeding them key presses, clicks and cell edits. Message boxes are recorded
 * instead of shown, so a test sets the answer to a question before the click that raises it and
 * compares the texts afterwards. Results are checked in three places: the window's labels, its
 * datasets and the tables. A redemption is entered as card, points and gifts, in that order, then
 * saved and audited; the last test searches stored documents and opens one from the list.
 */
#include "EditorInput.h"
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "PurchaseFixture.h"
#include "TestDatabase.h"

#include "db/SqlStatement.h"
#include "db/procedures/SalesStorage.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "dialogs/ufrmCommoditySelected.h"
#include "dialogs/ufrmVipCardSelected.h"
#include "framework/find/FindEditorText.h"
#include "modules/members/ufrmVipSwap.h"
#include "modules/members/ufrmVipSwapFind.h"
#include "modules/members/ufrmVipSwapList.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace PurchaseFixture;

namespace {

const QString card = QStringLiteral("0000000001");
const QString cup = QStringLiteral("30001001"); // stock 10
const QString pen = QStringLiteral("30001002"); // stock 3, bar 6930002
// This is a message and not a number: the text with which a save or an audit refuses points above
// the card's remainder.
const QString points = QStringLiteral("【兑换积分数】不能大于剩余积分！");

void settle()
{
    // Handling an event can post further ones, so a single pass might leave work undone; three
    // passes let such follow-ups run too.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void click(QWidget &window, const char *name)
{
    auto *button = window.findChild<QAbstractButton *>(QString::fromLatin1(name));
    // The streamed name tells which control is missing, as the failing line is the same for every
    // caller.
    ASSERT_NE(button, nullptr) << name;
    button->click();
    settle();
}

void screenshot(QWidget &window, const char *file, bool sqlite)
{
    // Pictures are taken only when the environment variable names a folder, and on SQLite alone,
    // so runs on other backends do not overwrite the same file.
    if (const QByteArray dir = qgetenv("ZU_SCREENSHOT_DIR"); !dir.isEmpty() && sqlite) {
        settle();
        window.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(file)));
    }
}

// What the user types into a header editor, ended with Enter.
void typeHeader(QWidget &window, const char *editor, const QString &text)
{
    auto *edit = window.findChild<QLineEdit *>(QString::fromLatin1(editor));
    ASSERT_NE(edit, nullptr) << editor;
    // Focus and selection come first, so the typed keys replace the old text instead of adding to
    // it. Real key events are sent because setText() would not count as user editing, and Enter
    // ends the input.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
}

// Types into a cell as the grid's editor writes it.
void typeCell(TfrmVipSwap &window, int row, const char *field, const QVariant &value)
{
    DataGrid *grid = window.grid();
    const QModelIndex index = grid->model()->index(row, grid->columnOfField(QString::fromLatin1(field)));
    // True is expected even for a code or quantity the window objects to: the tests see such
    // refusals as a recorded message, not as a failed setData().
    ASSERT_TRUE(grid->model()->setData(index, value, Qt::EditRole)) << field;
    settle();
}

QString label(QWidget &window, const char *name)
{
    auto *l = window.findChild<QLabel *>(QString::fromLatin1(name));
    // A missing label gives a text that names it, so the comparison fails with a readable message
    // and nothing is dereferenced.
    return l ? l->text() : QStringLiteral("<no label %1>").arg(QString::fromLatin1(name));
}

QStringList column(SqlDataSet &set, const QString &field)
{
    QStringList values;
    for (int row = 0; row < set.recordCount(); ++row)
        values << set.valueAt(row, field).toString();
    // Sorted so that the order of a search result does not matter; expected lists have to be
    // written in ascending order.
    std::sort(values.begin(), values.end());
    return values;
}

} // namespace

// The redemption window offscreen, driven by its controls' names, on either backend.
class VipSwapWindowTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // The name given here is the one a saved document is later expected to carry in input_ren.
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        const QSqlDatabase db = Session::database();
        addGoods(db, QStringLiteral("30001"), QStringLiteral("保温杯"));
        addCommodity(db, cup, QStringLiteral("30001"), 8, 20);
        addCommodity(db, pen, QStringLiteral("30001"), 2, 5, QStringLiteral("6930002"));
        // The stock is put into the storage whose number the sales code uses, since the audit
        // tests look for the change there.
        const int storage = SalesStorage::id;
        // Each quantity goes to two places, the storage's stock row and the commodity's total, so
        // that both start out equal: 10 cups and 3 pens.
        for (const auto &[code, quantity] : {std::pair{cup, 10}, std::pair{pen, 3}}) {
            Sql::exec(db,
                      QStringLiteral("insert into zu_stock(storage_id,commodity_code,stock,stock_cmoney,"
                                     "stock_smoney) values(:s,:c,:q,0,0)"),
                      {{QStringLiteral("s"), storage},
                       {QStringLiteral("c"), code},
                       {QStringLiteral("q"), quantity}});
            Sql::exec(db, QStringLiteral("update zu_commodity set stock=:q where commodity_code=:c"),
                      {{QStringLiteral("c"), code}, {QStringLiteral("q"), quantity}});
        }
        // Three kinds of card: the first has 100 - 30 = 70 points left, the second has no totals
        // row at all, and the third has state 1 with 500 points that must not be usable.
        for (const char *sql :
             {"insert into zu_viptype(type_id,viptype_name,integral_tax,discount_tax) values(1,'金卡',2,0.8)",
              "insert into zu_viptype(type_id,viptype_name,integral_tax,discount_tax) values(2,'银卡',1,0.9)",
              "insert into zu_vipcard(vip_code,type_id,vip_name,vip_state) values('0000000001',1,'张三',0)",
              "insert into zu_vipcard(vip_code,type_id,vip_name,vip_state) values('0000000002',2,'李四',0)",
              "insert into zu_vipcard(vip_code,type_id,vip_name,vip_state) values('0000000009',1,'停用',1)",
              "insert into zu_vipvalues(vip_code,integral,swap_integral,sales_money,dis_money) "
              "values('0000000001',100,30,0,0)",
              "insert into zu_vipvalues(vip_code,integral,swap_integral,sales_money,dis_money) "
              "values('0000000009',500,0,0,0)"})
            Sql::exec(db, QString::fromUtf8(sql));
    }
    void TearDown() override
    {
        // The windows are locals of the test bodies, so they are already destroyed when the
        // session closes here.
        Session::close();
        DatabaseTest::TearDown();
    }

    // The caller owns the window. Every call gives a fresh one, and two may be open at once, as
    // the competing audits need.
    std::unique_ptr<TfrmVipSwap> openWindow()
    {
        auto window = std::make_unique<TfrmVipSwap>();
        window->resize(1100, 480);
        window->show();
        settle();
        return window;
    }
    // Card, points and gifts typed as the user enters them.
    void enter(TfrmVipSwap &window, const QString &vipCode, const QString &typedPoints,
               const QList<std::pair<QString, double>> &gifts)
    {
        // The card and the points have to come before the gifts, because the window refuses a new
        // row until both are filled.
        typeHeader(window, "cxDBButtonEdit1", vipCode);
        typeHeader(window, "cxDBTextEdit2", typedPoints);
        for (const auto &[code, quantity] : gifts) {
            click(window, "m_LBNewItem");
            // The new row is taken to be the last one. The code is typed before the quantity,
            // since a typed code sets the quantity to one unit and so would overwrite it.
            const int row = window.detailQuery()->recordCount() - 1;
            typeCell(window, row, "commodity_code", code);
            typeCell(window, row, "vipswap_num", quantity);
        }
    }
    double swapped()
    {
        return Sql::scalar(db(), QStringLiteral("select swap_integral from zu_vipvalues where vip_code=:c"),
                           {{QStringLiteral("c"), card}})
            .toDouble();
    }
    QVariant masterValue(const QString &id, const char *column)
    {
        // The column name is put into the text because SQL cannot bind an identifier; the document
        // number is bound as a value.
        return Sql::scalar(db(),
                           QStringLiteral("select %1 from zu_vipswap_master where vipswap_id=:i")
                               .arg(QString::fromLatin1(column)),
                           {{QStringLiteral("i"), id}});
    }

    // Texts pile up until clear() is called, so a step that compares the whole list clears it
    // first.
    MessageBoxRecorder boxes;
};

// The card typed into the header brings its name, type and remaining points (earned minus
// redeemed); typed points above them are cut back with a message.
TEST_P(VipSwapWindowTest, TheCardBringsItsRemainingPointsAndTypedPointsAreCutToThem)
{
    // Each case gives the input and then everything expected from it. An empty "typed" means that
    // no points are entered, which is how the two refused cards are tested.
    const struct
    {
        const char *name;
        const char *code;
        const char *typed;
        QString vipName;
        QString typeName;
        double remaining;
        // What the header holds at the end: 80 typed against 70 left keeps 70, and 1 typed for the
        // card without totals keeps 0.
        double kept;
        QStringList messages;
    } cases[] = {
        {"within the card", "0000000001", "30", QStringLiteral("张三"), QStringLiteral("金卡"), 70, 30, {}},
        {"above the card",
         "0000000001",
         "80",
         QStringLiteral("张三"),
         QStringLiteral("金卡"),
         70,
         70,
         {QStringLiteral("兑换积分大于剩余积分！")}},
        {"a card without totals",
         "0000000002",
         "1",
         QStringLiteral("李四"),
         QStringLiteral("银卡"),
         0,
         0,
         {QStringLiteral("兑换积分大于剩余积分！")}},
        {"a disabled card", "0000000009", "", QString(), QString(), 0, 0, {QStringLiteral("没有此会员！")}},
        {"an unknown card", "0000000404", "", QString(), QString(), 0, 0, {QStringLiteral("没有此会员！")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // A new window for each case, so no card or points carry over from the one before.
        auto window = openWindow();
        typeHeader(*window, "cxDBButtonEdit1", QString::fromLatin1(c.code));
        // Tests the first character, so an empty string skips the points editor.
        if (*c.typed)
            typeHeader(*window, "cxDBTextEdit2", QString::fromLatin1(c.typed));
        SqlDataSet *master = window->masterQuery();
        EXPECT_EQ(boxes.texts(), c.messages);
        EXPECT_EQ(label(*window, "lbVipName"), c.vipName);
        EXPECT_EQ(label(*window, "lbTypeName"), c.typeName);
        EXPECT_DOUBLE_EQ(master->value(QStringLiteral("vip_integral")).toDouble(), c.remaining);
        // The label always shows two decimals, so 70 is expected as "70.00" and a card that was
        // not found as "0.00".
        EXPECT_EQ(label(*window, "lbVipIntegral"), QString::number(c.remaining, 'f', 2));
        EXPECT_DOUBLE_EQ(master->value(QStringLiteral("vipswap_integral")).toDouble(), c.kept);
    }
}

// The member button offers the cards in use; the chosen card fills the header as a typed one does.
TEST_P(VipSwapWindowTest, ThePickedCardFillsTheHeader)
{
    auto window = openWindow();
    QStringList offered;
    // Registered before the trigger, because the picker is modal and can only be worked from
    // within this callback.
    whenModal<TfrmVipCardSelected>([&offered](TfrmVipCardSelected *picker) {
        settle();
        SqlDataSet *cards = picker->mainQuery();
        for (int row = 0; row < cards->recordCount(); ++row)
            offered.append(cards->valueAt(row, QStringLiteral("vip_code")).toString());
        // Makes the wanted card the current row, which is the one the select button hands back.
        EXPECT_TRUE(cards->locate(QStringLiteral("vip_code"), card));
        picker->findChild<QAbstractButton *>(QStringLiteral("m_LBSelected"))->click();
    });
    auto *button = window->findChild<QAction *>(QStringLiteral("cxDBButtonEdit1Button"));
    ASSERT_NE(button, nullptr);
    button->trigger();
    settle();
    offered.sort();
    // The card with state 1 is missing from the offer. The list was sorted first, so the picker's
    // own order is left open.
    EXPECT_EQ(offered, (QStringList{card, QStringLiteral("0000000002")}));
    EXPECT_EQ(window->masterQuery()->value(QStringLiteral("vip_code")).toString(), card);
    EXPECT_EQ(label(*window, "lbVipName"), QStringLiteral("张三"));
    // The remainder has to arrive as well, or later points could not be cut to it.
    EXPECT_DOUBLE_EQ(window->masterQuery()->value(QStringLiteral("vip_integral")).toDouble(), 70);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
}

TEST_P(VipSwapWindowTest, GiftRowsNeedTheCardAndThePointsFirst)
{
    auto window = openWindow();
    // On a blank document the card is asked for first, and the focus moves to its editor so the
    // user can type at once.
    click(*window, "m_LBNewItem");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("【会员】不能为空！")});
    EXPECT_TRUE(window->findChild<QWidget *>(QStringLiteral("cxDBButtonEdit1"))->hasFocus());
    boxes.clear();
    typeHeader(*window, "cxDBButtonEdit1", card);
    // With the card in, the next missing thing is the points. No row may have been added by either
    // attempt.
    click(*window, "m_LBNewItem");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("【兑换积分数】不能为空！")});
    EXPECT_EQ(window->detailQuery()->recordCount(), 0);
    boxes.clear();
    // Saving makes the same demand as adding a row, and nothing may reach the table.
    click(*window, "m_LBSave");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("【兑换积分数】不能为空！")});
    EXPECT_EQ(count(db(), QStringLiteral("zu_vipswap_master")), 0);
}

// A typed code (or bar code) adds its commodity with one unit; a quantity above the stock is cut
// to it; a code twice or a code that is no commodity is refused; the card cannot change once
// gifts are in.
TEST_P(VipSwapWindowTest, TypedGiftsTakeOneUnitAndNeverMoreThanTheStock)
{
    auto window = openWindow();
    enter(*window, card, QStringLiteral("20"), {});
    click(*window, "m_LBNewItem");
    // The text typed is the pen's bar code; the row has to end up with the commodity code, the
    // goods name, one unit and the price.
    typeCell(*window, 0, "commodity_code", QStringLiteral("6930002"));
    SqlDataSet *rows = window->detailQuery();
    EXPECT_EQ(rows->valueAt(0, QStringLiteral("commodity_code")).toString(), pen);
    EXPECT_EQ(rows->valueAt(0, QStringLiteral("goods_name")).toString(), QStringLiteral("保温杯"));
    EXPECT_DOUBLE_EQ(rows->valueAt(0, QStringLiteral("vipswap_num")).toDouble(), 1);
    EXPECT_DOUBLE_EQ(rows->valueAt(0, QStringLiteral("sales_price")).toDouble(), 5);
    EXPECT_TRUE(boxes.texts().isEmpty());

    // The quantities are typed into the same row one after another against a stock of 3. Only 5 is
    // cut, with a message. The last entry leaves 2 units, on which the sum checked after the loop
    // depends.
    const struct
    {
        double typed;
        double kept;
        QStringList messages;
    } quantities[] = {{5, 3, {QStringLiteral("兑换数量不能大于库存数量！")}},
                      {3, 3, {}},
                      {3.5, 3.5, {}}, // whole units are compared: 3 of 3
                      {2, 2, {}}};
    for (const auto &q : quantities) {
        SCOPED_TRACE(q.typed);
        boxes.clear();
        typeCell(*window, 0, "vipswap_num", q.typed);
        EXPECT_EQ(boxes.texts(), q.messages);
        EXPECT_DOUBLE_EQ(rows->valueAt(0, QStringLiteral("vipswap_num")).toDouble(), q.kept);
    }
    // Two units at price 5.
    EXPECT_DOUBLE_EQ(rows->valueAt(0, QStringLiteral("sum_sales_price")).toDouble(), 10);

    const struct
    {
        QString code;
        QString message;
    } refused[] = {{pen, QStringLiteral("此商品已存在,不能重复！")},
                   {QStringLiteral("nothing"), QStringLiteral("此商品不存在！")}};
    for (const auto &r : refused) {
        boxes.clear();
        // A refused code needs a row to be typed into, and that row is deleted again afterwards,
        // so the next code starts from the single pen row.
        click(*window, "m_LBNewItem");
        typeCell(*window, rows->recordCount() - 1, "commodity_code", r.code);
        EXPECT_EQ(boxes.texts(), QStringList{r.message});
        click(*window, "m_LBDelItem");
    }
    EXPECT_EQ(rows->recordCount(), 1);

    boxes.clear();
    // The new card exists and is in use, so it is refused only because a gift is already entered;
    // the header has to go back to the first card.
    typeHeader(*window, "cxDBButtonEdit1", QStringLiteral("0000000002"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("添加明细后，不能更改再【会员信息】！")});
    EXPECT_EQ(window->masterQuery()->value(QStringLiteral("vip_code")).toString(), card);
}

// The commodity button offers every enabled commodity; the picked ones fill the row whose button
// was pressed and appended rows, one unit each, a commodity already in the document passed over.
TEST_P(VipSwapWindowTest, PickedGiftsFillTheRowAndNewOnesWithOneUnitButNeverTwice)
{
    // A third commodity that must not be offered: the list expected from the picker holds only the
    // cup and the pen.
    addCommodity(db(), QStringLiteral("30001009"), QStringLiteral("30001"), 1, 1, {}, 1);
    auto window = openWindow();
    enter(*window, card, QStringLiteral("20"), {{cup, 2}});
    // The blank row becomes row 1, below the two cups. The picker is asked for on this row.
    click(*window, "m_LBNewItem");
    QStringList offered;
    whenModal<TfrmCommoditySelected>([&offered](TfrmCommoditySelected *picker) {
        for (int row = 0; row < picker->mainQuery()->recordCount(); ++row)
            offered.append(picker->mainQuery()->valueAt(row, QStringLiteral("commodity_code")).toString());
        auto *grid = picker->findChild<DataGrid *>(QStringLiteral("cxGrid1"));
        const int column = grid->columnOfField(QStringLiteral("selected"));
        // Ticks everything on offer, including the cup that the document already has, so that one
        // duplicate and one new gift arrive together.
        for (int row = 0; row < picker->mainQuery()->recordCount(); ++row)
            grid->model()->setData(grid->model()->index(row, column), Qt::Checked, Qt::CheckStateRole);
        picker->selectedClick();
    });
    // Sends the signal the grid gives for a pressed cell button. The call returns after the picker
    // has closed.
    emit window->grid()->pickRequested(1, QStringLiteral("commodity_code"));
    settle();
    offered.sort();
    EXPECT_EQ(offered, (QStringList{cup, pen}));
    SqlDataSet *rows = window->detailQuery();
    // The cup is passed over with a message and the pen takes the blank row, so there are two rows
    // and not three.
    ASSERT_EQ(rows->recordCount(), 2);
    EXPECT_EQ(rows->valueAt(0, QStringLiteral("commodity_code")).toString(), cup);
    // The cup keeps its two units: picking it again neither adds to the quantity nor resets it to
    // one.
    EXPECT_DOUBLE_EQ(rows->valueAt(0, QStringLiteral("vipswap_num")).toDouble(), 2);
    EXPECT_EQ(rows->valueAt(1, QStringLiteral("commodity_code")).toString(), pen);
    EXPECT_DOUBLE_EQ(rows->valueAt(1, QStringLiteral("vipswap_num")).toDouble(), 1);
    EXPECT_DOUBLE_EQ(rows->valueAt(1, QStringLiteral("stock")).toDouble(), 3);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("此商品已存在,不能重复！")});
}

// Card 70 points left: 50 points for a cup and two pens are saved and audited; the card and the
// stock move once.
TEST_P(VipSwapWindowTest, ARedemptionWithTwoGiftsIsSavedAndAudited)
{
    auto window = openWindow();
    enter(*window, card, QStringLiteral("50"), {{cup, 1}, {pen, 2}});
    // Stops here if the rows were not entered, as everything after this rests on them.
    ASSERT_EQ(window->detailQuery()->recordCount(), 2);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    screenshot(*window, "TfrmVipSwap.png", isSqlite());
    click(*window, "m_LBSave");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // The window holds the number after saving; the checks below use it to read the stored header.
    const QString id = window->FDocID;
    EXPECT_EQ(id, QStringLiteral("HH00000001"));
    EXPECT_EQ(masterValue(id, "vipswap_state").toInt(), 1);
    // The remainder is stored with the document as it stood at entry, before these 50 points are
    // taken.
    EXPECT_DOUBLE_EQ(masterValue(id, "vip_integral").toDouble(), 70);
    EXPECT_EQ(masterValue(id, "input_ren").toString(), QStringLiteral("张三"));
    EXPECT_EQ(label(*window, "lbState"), QStringLiteral("已存盘"));
    EXPECT_EQ(window->findChild<QStatusBar *>(QStringLiteral("dxStatusBar1"))->currentMessage(),
              QStringLiteral(" 兑换商品明细，共 2 条记录！"));

    // The audit asks for confirmation inside the click, so the answer has to be set beforehand.
    boxes.answerNext(true);
    click(*window, "m_LBAudit");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的要审核此【积分兑换单】吗？")});
    EXPECT_EQ(masterValue(id, "vipswap_state").toInt(), 2);
    EXPECT_EQ(label(*window, "lbState"), QStringLiteral("已审核"));
    // Points go from 30 to 80, cups from 10 to 9 and pens from 3 to 1.
    EXPECT_DOUBLE_EQ(swapped(), 80);
    EXPECT_DOUBLE_EQ(stock(db(), SalesStorage::id, cup).toDouble(), 9);
    EXPECT_DOUBLE_EQ(stock(db(), SalesStorage::id, pen).toDouble(), 1);

    // A second audit is refused and moves nothing.
    boxes.clear();
    boxes.answerNext(true);
    click(*window, "m_LBAudit");
    // Index 0 is the confirmation question and index 1 the refusal. value() gives an empty string
    // when there is no second box, so the check fails without an out-of-range access.
    EXPECT_EQ(boxes.texts().value(1), QStringLiteral("此【积分兑换单】已审核,不能再审核！"));
    EXPECT_DOUBLE_EQ(swapped(), 80);
    EXPECT_DOUBLE_EQ(stock(db(), SalesStorage::id, cup).toDouble(), 9);

    // "新建" asks nothing and starts an empty document.
    boxes.clear();
    // A new document has to drop everything of the old one: the number, the rows, the state and
    // the member's name.
    click(*window, "m_LBNew");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(window->FDocID.isEmpty());
    EXPECT_EQ(window->detailQuery()->recordCount(), 0);
    EXPECT_EQ(label(*window, "lbState"), QStringLiteral("新建"));
    EXPECT_TRUE(label(*window, "lbVipName").isEmpty());
}

TEST_P(VipSwapWindowTest, PointsAboveTheCardAreNotSaved)
{
    auto window = openWindow();
    // The typed 50 is within the limit, so the window accepts it and no message is raised yet.
    enter(*window, card, QStringLiteral("50"), {{cup, 1}});
    // The points as they stood when the card was chosen: the card has since been spent down.
    window->masterQuery()->setValue(QStringLiteral("vipswap_integral"), 71);
    boxes.clear();
    // The 71 was written to the dataset and not typed, so the editor did not cut it to 70. The
    // save itself has to refuse it, and neither the header nor the detail may be stored.
    click(*window, "m_LBSave");
    EXPECT_EQ(boxes.texts(), QStringList{points});
    EXPECT_EQ(count(db(), QStringLiteral("zu_vipswap_master")), 0);
    EXPECT_EQ(count(db(), QStringLiteral("zu_vipswap_detail")), 0);
}

// Two windows each save 50 of the card's 70 points: both were right when saved, together they
// exceed the card. The first audit wins; the second is refused and leaves its document saved
// with every total as typed; the card and the stock moved once.
TEST_P(VipSwapWindowTest, TwoWindowsRedeemingFiftyEachOnlyOneAuditPasses)
{
    auto first = openWindow();
    auto second = openWindow();
    // Both headers are filled before either save, so both windows hold 70 as the remainder. The
    // cup counts differ, 1 and 2, so the stock shows which audit went through.
    enter(*first, card, QStringLiteral("50"), {{cup, 1}});
    enter(*second, card, QStringLiteral("50"), {{cup, 2}});
    click(*first, "m_LBSave");
    click(*second, "m_LBSave");
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    const QString a = first->FDocID;
    const QString b = second->FDocID;
    // Numbers are given in the order of saving.
    ASSERT_EQ(QStringList({a, b}), QStringList({QStringLiteral("HH00000001"), QStringLiteral("HH00000002")}));

    boxes.answerNext(true);
    click(*first, "m_LBAudit");
    // Clears the first window's question, so that in the next check index 0 is the second window's
    // question and index 1 its refusal.
    boxes.clear();
    boxes.answerNext(true);
    click(*second, "m_LBAudit");
    // The first audit left 70 - 50 = 20 points, and the second document wants 50.
    EXPECT_EQ(boxes.texts().value(1), points);

    EXPECT_EQ(masterValue(a, "vipswap_state").toInt(), 2);
    EXPECT_EQ(masterValue(b, "vipswap_state").toInt(), 1);
    // The refused window has to go on showing the document as saved, in line with its row in the
    // table.
    EXPECT_EQ(label(*second, "lbState"), QStringLiteral("已存盘"));
    EXPECT_DOUBLE_EQ(masterValue(b, "vipswap_integral").toDouble(), 50);
    EXPECT_DOUBLE_EQ(masterValue(b, "vip_integral").toDouble(), 70);
    // No auditor may be recorded for an audit that was refused.
    EXPECT_TRUE(masterValue(b, "audit_ren").toString().isEmpty());
    EXPECT_DOUBLE_EQ(Sql::scalar(db(),
                                 QStringLiteral("select vipswap_num from zu_vipswap_detail "
                                                "where vipswap_id=:i"),
                                 {{QStringLiteral("i"), b}})
                         .toDouble(),
                     2);
    EXPECT_DOUBLE_EQ(swapped(), 80);
    // Only the first window's cup is gone, 10 - 1 = 9; the second document's two cups stay in
    // stock.
    EXPECT_DOUBLE_EQ(stock(db(), SalesStorage::id, cup).toDouble(), 9);
    EXPECT_DOUBLE_EQ(commodityValue(db(), cup, QStringLiteral("stock")).toDouble(), 9);
}

// The list finds redemptions by card, dates (both days included), gift, member name and type,
// number and state; a double click opens the document.
TEST_P(VipSwapWindowTest, TheListFindsRedemptionsByItsConditions)
{
    // The three documents differ in card, entry day, gift and state (1, 2 and -1), so each
    // condition below picks out its own subset. Only the second has an auditor and an audit time.
    for (
        const char *sql : {
            "insert into "
            "zu_vipswap_master(vipswap_id,vip_code,vip_integral,vipswap_integral,input_ren,input_time,"
            "audit_ren,audit_time,vipswap_state) values('HH00000001','0000000001',70,10,'张三','2026-03-01 "
            "10:00:00',"
            "null,null,1)",
            "insert into "
            "zu_vipswap_master(vipswap_id,vip_code,vip_integral,vipswap_integral,input_ren,input_time,"
            "audit_ren,audit_time,vipswap_state) values('HH00000002','0000000002',50,20,'李四','2026-03-05 "
            "18:30:00',"
            "'张三','2026-03-06 09:00:00',2)",
            "insert into "
            "zu_vipswap_master(vipswap_id,vip_code,vip_integral,vipswap_integral,input_ren,input_time,"
            "audit_ren,audit_time,vipswap_state) values('HH00000003','0000000001',70,5,'张三','2026-03-10 "
            "09:00:00',"
            "null,null,-1)",
            "insert into zu_vipswap_detail(vipswap_id,seq,commodity_code,vipswap_num,cost_price,sales_price) "
            "values('HH00000001',1,'30001001',1,8,20)",
            "insert into zu_vipswap_detail(vipswap_id,seq,commodity_code,vipswap_num,cost_price,sales_price) "
            "values('HH00000002',1,'30001002',1,2,5)",
            "insert into zu_vipswap_detail(vipswap_id,seq,commodity_code,vipswap_num,cost_price,sales_price) "
            "values('HH00000003',1,'30001002',1,2,5)",
        })
        Sql::exec(db(), QString::fromUtf8(sql));
    // Each case lists the editors to fill, the boxes to tick and the numbers to be found. Two
    // ticked states widen the result to either of them, while a card together with a state narrows
    // it to documents that meet both.
    const struct
    {
        const char *name;
        QList<std::pair<const char *, QString>> editors;
        QStringList checks;
        QStringList found;
    } cases[] = {
        {"card", {{"cxTextEdit2", card}}, {}, {"HH00000001", "HH00000003"}},
        {"entry days, the last included",
         {{"cxDateEdit1", QStringLiteral("2026-03-01")}, {"cxDateEdit2", QStringLiteral("2026-03-05")}},
         {},
         {"HH00000001", "HH00000002"}},
        {"audit day",
         {{"cxDateEdit3", QStringLiteral("2026-03-06")}, {"cxDateEdit4", QStringLiteral("2026-03-06")}},
         {},
         {"HH00000002"}},
        {"gift", {{"cxButtonEdit1", pen}}, {}, {"HH00000002", "HH00000003"}},
        {"member name", {{"cxTextEdit3", QStringLiteral("李四")}}, {}, {"HH00000002"}},
        {"member type", {{"cxLookupComboBox2", QStringLiteral("1")}}, {}, {"HH00000001", "HH00000003"}},
        {"number", {{"cxTextEdit1", QStringLiteral("HH00000003")}}, {}, {"HH00000003"}},
        {"entry person", {{"cxComboBox1", QStringLiteral("李四")}}, {}, {"HH00000002"}},
        {"audited", {}, {"cxCheckBox2"}, {"HH00000002"}},
        {"saved or cancelled", {}, {"cxCheckBox1", "cxCheckBox3"}, {"HH00000001", "HH00000003"}},
        {"card and state", {{"cxTextEdit2", card}}, {"cxCheckBox3"}, {"HH00000003"}},
        {"nothing given", {}, {}, {"HH00000001", "HH00000002", "HH00000003"}},
    };
    // Added before the list window is made; the entry person case searches by this name.
    Sql::exec(db(), QStringLiteral("insert into zu_employe(emp_code,emp_name) values('E02','李四')"));
    TfrmVipSwapList list;
    // Each search below is asked for by the test, not by the first activation.
    list.setSearchOnActivate(false);
    list.show();
    settle();
    // All cases share one list window, so a search must not keep conditions from the one before.
    // The last case gives none and expects all three documents.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Shows that the find dialog really came up; otherwise the checks inside the callback
        // would be skipped unnoticed.
        bool asked = false;
        whenModal<TfrmVipSwapFind>([&](TfrmVipSwapFind *find) {
            asked = true;
            EXPECT_EQ(find->windowTitle(), QStringLiteral("会员积分换礼查询"));
            for (const auto &[name, value] : c.editors) {
                // The editors are of different kinds, so they are looked up as plain widgets and
                // FindEditorText writes the value in the way each one needs.
                QWidget *editor = find->findChild<QWidget *>(QString::fromLatin1(name));
                ASSERT_NE(editor, nullptr) << name;
                EXPECT_TRUE(FindEditorText::setText(editor, value)) << name;
            }
            for (const QString &box : c.checks)
                find->findChild<QCheckBox *>(box)->setChecked(true);
            find->findChild<QPushButton *>(QStringLiteral("cxButton1"))->click();
        });
        // Opens the find dialog and returns when the callback has pressed its button, so the
        // result can be read at once. The second document was entered at 18:30 on the last day
        // asked for and has to be found, so that day counts in full.
        list.m_LBFindClick();
        EXPECT_TRUE(asked);
        EXPECT_EQ(column(*list.masterQuery(), QStringLiteral("vipswap_id")), c.found);
    }
    // The double click opens the current row, so the document is located first.
    ASSERT_TRUE(list.masterQuery()->locate(QStringLiteral("vipswap_id"), QStringLiteral("HH00000002")));
    EXPECT_EQ(list.masterQuery()->value(QStringLiteral("vip_name")).toString(), QStringLiteral("李四"));
    QString opened;
    whenModal<TfrmVipSwap>([&](TfrmVipSwap *document) {
        settle();
        // The number and the row count are joined into one text, so a single comparison shows that
        // the header and its one gift were both loaded.
        opened = document->masterQuery()->value(QStringLiteral("vipswap_id")).toString() + QLatin1Char(' ') +
                 QString::number(document->detailQuery()->recordCount());
        // The document window is modal here; closing it lets the double click below return.
        document->close();
    });
    list.cxGrid1DBTableView1DblClick();
    EXPECT_EQ(opened, QStringLiteral("HH00000002 1"));
}

// Runs the parameterised tests above; GoogleTest does not run them without an instantiation.
ZU_INSTANTIATE_BACKENDS(VipSwapWindowTest);
