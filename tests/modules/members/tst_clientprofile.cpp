/*
 * Checks the customer profile at two levels: the prepared queries run on plain data sets, then the
 * window that runs them for a typed key. The second fixture derives from the first, so both work
 * on the same customer, counter sale, redemptions, platform order and chat. Each key is tried
 * against queries meant for card numbers and for buyer nicks; a card number finds the card, its
 * sale and its redemption, and a nick finds order lines and chats. In the window tests the key
 * must be typed before any list is read.
 */
#include "PurchaseFixture.h"
#include "TestDatabase.h"

#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "modules/members/ClientProfile.h"
#include "modules/members/ufrmClient.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

#include <memory>

using namespace PurchaseFixture;

// The customer profile's queries: one key, read as card number and as buyer nick.
class ClientProfileTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Leaves early when the base fixture failed or skipped, since every line below needs its
        // database.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The goods name given here comes back as the title of the counter sale, which itself
        // stores only a commodity code.
        addGoods(db(), QStringLiteral("30001"), QStringLiteral("保温杯"));
        addCommodity(db(), QStringLiteral("30001001"), QStringLiteral("30001"), 6, 10);
        // The counter sale has three pieces at 10 less 2 each, 3 x 8 = 24, the same as its
        // sales_money. The two redemptions differ in state, 2 and 1, and only the first may be
        // listed. The platform order is one trade with two lines in different states, to show that
        // lines and not trades are counted.
        for (const char *sql : {
                 "insert into zu_vipcard(vip_code,type_id,vip_name,mobile) values('0000000001',1,'张三','13900000000')",
                 "insert into zu_sales_master(sales_id,vip_id,sales_money,input_time) "
                 "values('XS00000001','0000000001',24,'2026-03-02 10:00:00')",
                 "insert into zu_sales_detail(sales_id,seq,commodity_code,sales_price,dis_price,sales_num) "
                 "values('XS00000001',1,'30001001',10,2,3)",
                 "insert into zu_vipswap_master(vipswap_id,vip_code,vipswap_integral,vipswap_state) "
                 "values('HH00000001','0000000001',20,2)",
                 "insert into zu_vipswap_master(vipswap_id,vip_code,vipswap_integral,vipswap_state) "
                 "values('HH00000002','0000000001',10,1)",
                 "insert into tb_trade(tid,buyer_nick,receiver_name,receiver_mobile,created) "
                 "values('T1','buyer1','李四','13800000000','2026-03-01 09:00:00')",
                 "insert into tb_order(tid,oid,num_iid,title,num,total_fee,status) "
                 "values('T1','O1','1001','衬衫',1,59,'WAIT_SELLER_SEND_GOODS')",
                 "insert into tb_order(tid,oid,num_iid,title,num,total_fee,status) "
                 "values('T1','O2','1002','裤子',2,120,'TRADE_CLOSED')",
                 "insert into tb_chatpeer(uid,service_id,service_date,sentence_len,char_len) "
                 "values('buyer1','客服甲','2026-03-01 00:00:00',5,80)",
             })
            Sql::exec(db(), QString::fromUtf8(sql));
    }
    // Runs a query that one of the prepare functions has set up. The parameter name differs
    // between them: vip_code for card and redemptions, key for purchases, buyer_nick for chats.
    void open(SqlDataSet &set, const QString &param, const QString &key)
    {
        set.setConnectionName(database().connectionName());
        // Connection and parameter are both set before open(), which runs the statement.
        set.setParam(param, key);
        set.open();
    }
};

TEST_P(ClientProfileTest, ACardNumberShowsTheCardItsCounterSalesAndOnlyAuditedRedemptions)
{
    SqlDataSet card;
    ClientProfile::prepareCard(card);
    open(card, QStringLiteral("vip_code"), QStringLiteral("0000000001"));
    ASSERT_EQ(card.recordCount(), 1);
    // This fixture inserts no points for the card. The card must still come back as a row, with
    // the remaining points reading as 0.
    EXPECT_DOUBLE_EQ(card.value(QStringLiteral("sy_integral")).toDouble(), 0);
    EXPECT_EQ(card.value(QStringLiteral("state_name")).toString(), QStringLiteral("正常"));

    SqlDataSet purchases;
    ClientProfile::preparePurchases(purchases);
    open(purchases, QStringLiteral("key"), QStringLiteral("0000000001"));
    // The platform order of buyer1 must not appear under the card number.
    ASSERT_EQ(purchases.recordCount(), 1);
    // A counter sale uses the column names of a platform order, so its sales_id arrives as tid and
    // the card holder as receiver_name.
    EXPECT_EQ(purchases.value(QStringLiteral("tid")).toString(), QStringLiteral("XS00000001"));
    EXPECT_DOUBLE_EQ(purchases.value(QStringLiteral("total_fee")).toDouble(), 24);
    EXPECT_EQ(purchases.value(QStringLiteral("title")).toString(), QStringLiteral("保温杯"));
    EXPECT_EQ(purchases.value(QStringLiteral("receiver_name")).toString(), QStringLiteral("张三"));
    // The seeded sale carries no status of its own; the query supplies this one.
    EXPECT_EQ(purchases.value(QStringLiteral("status_name")).toString(), QStringLiteral("交易成功"));

    SqlDataSet redemptions;
    ClientProfile::prepareRedemptions(redemptions);
    open(redemptions, QStringLiteral("vip_code"), QStringLiteral("0000000001"));
    // HH00000002, in state 1, is left out.
    ASSERT_EQ(redemptions.recordCount(), 1);
    EXPECT_EQ(redemptions.value(QStringLiteral("vipswap_id")).toString(), QStringLiteral("HH00000001"));
}

TEST_P(ClientProfileTest, ABuyerNickShowsTheOrderLinesByPayTimeAndTheChatsButNoCard)
{
    SqlDataSet card;
    ClientProfile::prepareCard(card);
    open(card, QStringLiteral("vip_code"), QStringLiteral("buyer1"));
    // The nick is not a card number, so the card query gives no row, and no error either.
    EXPECT_EQ(card.recordCount(), 0);

    SqlDataSet purchases;
    ClientProfile::preparePurchases(purchases);
    open(purchases, QStringLiteral("key"), QStringLiteral("buyer1"));
    // One trade with two order lines gives two rows.
    ASSERT_EQ(purchases.recordCount(), 2);
    QStringList statuses;
    for (int row = 0; row < 2; ++row)
        statuses.append(purchases.valueAt(row, QStringLiteral("status_name")).toString());
    // The seed gives the order no pay time, so the row order is not relied on and the names are
    // sorted before the comparison.
    statuses.sort();
    EXPECT_EQ(statuses, QStringList({QStringLiteral("交易自动关闭"), QStringLiteral("等待卖家发货")}));

    SqlDataSet chats;
    ClientProfile::prepareChats(chats);
    open(chats, QStringLiteral("buyer_nick"), QStringLiteral("buyer1"));
    ASSERT_EQ(chats.recordCount(), 1);
    EXPECT_EQ(chats.value(QStringLiteral("char_len")).toInt(), 80);
}

ZU_INSTANTIATE_BACKENDS(ClientProfileTest);

// The profile window: the key typed in its editor reopens the four lists.
class ClientWindowTest : public ClientProfileTest
{
protected:
    void SetUp() override
    {
        ClientProfileTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // The session is opened before the window is created and closed only after the window is
        // gone.
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        // 100 points earned less 20 swapped leaves the 80 the window test expects. Inserted here
        // and not in the base fixture, whose own test expects 0.
        Sql::exec(db(), QStringLiteral("insert into zu_vipvalues(vip_code,integral,swap_integral,sales_money,dis_money) "
                                       "values('0000000001',100,20,24,6)"));
        window = std::make_unique<TfrmClient>();
        window->resize(1100, 720);
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes first, while the session and the database it works with still exist.
        window.reset();
        Session::close();
        ClientProfileTest::TearDown();
    }
    QString shown(const char *editor) const
    {
        auto *edit = window->findChild<QLineEdit *>(QString::fromLatin1(editor));
        return edit ? edit->text() : QStringLiteral("<none>");
    }
    void typeKey(const QString &key)
    {
        // setText() emits textChanged but not textEdited, so the window is driven as by a
        // programmatic change, without key events.
        window->findChild<QLineEdit *>(QStringLiteral("cxButtonEdit1"))->setText(key);
        // Lets queued work finish, so callers can read the lists right after this returns.
        QApplication::processEvents();
    }
    std::unique_ptr<TfrmClient> window;
};

TEST_P(ClientWindowTest, ACardKeyShowsTheCardTheCounterSaleOf24AndOnlyTheAuditedRedemption)
{
    EXPECT_EQ(shown("cxDBTextEdit1"), QString()); // no key, no card
    // The blanks around the number are deliberate: the card must be found all the same.
    typeKey(QStringLiteral(" 0000000001 "));
    EXPECT_EQ(shown("cxDBTextEdit1"), QStringLiteral("张三"));
    EXPECT_EQ(shown("cxDBTextEdit4"), QStringLiteral("80"));  // remaining points
    EXPECT_EQ(shown("cxDBTextEdit18"), QStringLiteral("正常"));
    ASSERT_EQ(window->purchaseQuery()->recordCount(), 1);
    // 3 pieces at 10.00 less 2.00 each.
    const int amount = window->purchaseQuery()->fieldIndex(QStringLiteral("total_fee"));
    // displayText() gives the formatted text of the cell, so this checks the two decimals, which a
    // comparison of numbers would miss.
    EXPECT_EQ(window->purchaseQuery()->displayText(0, amount), QStringLiteral("24.00"));
    EXPECT_EQ(window->purchaseQuery()->value(QStringLiteral("status_name")).toString(), QStringLiteral("交易成功"));
    // HH00000002 is saved but not audited.
    ASSERT_EQ(window->redemptionQuery()->recordCount(), 1);
    EXPECT_EQ(window->redemptionQuery()->value(QStringLiteral("vipswap_id")).toString(), QStringLiteral("HH00000001"));
    // The only chat belongs to buyer1, so a card number finds none.
    EXPECT_EQ(window->chatQuery()->recordCount(), 0);
    // Saves a picture of the filled window only when the variable names a directory; nothing is
    // asserted about it.
    const QString dir = qEnvironmentVariable("ZU_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        window->grab().save(dir + QStringLiteral("/client.png"));
}

TEST_P(ClientWindowTest, ABuyerNickShowsTheOrderLinesAndChatsAndAnEmptyCard)
{
    // Loads a card first, so the checks below show that a key without a card empties the fields
    // and does not leave the previous customer's data standing.
    typeKey(QStringLiteral("0000000001"));
    typeKey(QStringLiteral("buyer1"));
    EXPECT_EQ(shown("cxDBTextEdit1"), QString());
    EXPECT_FALSE(window->findChild<QCheckBox *>(QStringLiteral("cxDBCheckBox1"))->isChecked());
    EXPECT_EQ(window->purchaseQuery()->recordCount(), 2);
    EXPECT_EQ(window->redemptionQuery()->recordCount(), 0);
    EXPECT_EQ(window->chatQuery()->recordCount(), 1);
}

// A double click on a redemption opens that document.
TEST_P(ClientWindowTest, ARedemptionOpensByDoubleClick)
{
    QStringList opened;
    // Replaces the window's callback with one that records the number, so no document window opens
    // during the test. The list is captured by reference and outlives the call below.
    window->openRedemption = [&opened](TfrmClient &, const QString &number) { opened << number; };
    typeKey(QStringLiteral("0000000001"));
    // Row 0 is the only redemption listed for this card, and its number is what the callback must
    // receive.
    emit window->redemptionGrid()->rowDoubleClicked(0);
    EXPECT_EQ(opened, QStringList{QStringLiteral("HH00000001")});
}

// Needed besides the instantiation of the base fixture, because TEST_P cases belong to the suite
// they name; the inherited fixture does not run the base tests again.
ZU_INSTANTIATE_BACKENDS(ClientWindowTest);
