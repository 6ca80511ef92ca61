/*
 * Redeems card points for gifts through zu_audit_vipswap and checks the card's swapped points and
 * the stock of storage 1. What a card can still spend is its integral minus its swap_integral in
 * zu_vipvalues. A test sets these with setValues, adds a swap with addSwap and runs audit, or
 * failure when it expects a refusal. Swaps audited one after another on the same card build on
 * each other, so their order matters.
 */
#include "PurchaseFixture.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"

using namespace PurchaseFixture;

// zu_audit_vipswap as the audit runs it, on the caller's connection inside its transaction.
class AuditVipSwapTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Leaves before seeding when the base class could not provide a database or skipped the
        // test.
        if (HasFatalFailure() || IsSkipped())
            return;
        addGoods(db(), QStringLiteral("30001"), QStringLiteral("保温杯"));
        addCommodity(db(), QStringLiteral("30001001"), QStringLiteral("30001"), 8, 20);
        // Ten gifts at cost 8 and sales price 20: 80 and 200, with the commodity totals below to
        // match.
        Sql::exec(db(), QStringLiteral("insert into zu_stock(storage_id,commodity_code,stock,stock_cmoney,"
                                       "stock_smoney) values(1,'30001001',10,80,200)"));
        Sql::exec(db(), QStringLiteral("update zu_commodity set stock=10,stock_money=80 "
                                       "where commodity_code='30001001'"));
        // The card gets no totals row here. Tests that need points call setValues, and one relies
        // on the row being absent.
        addCard(QStringLiteral("0000000001"));
    }

    void addCard(const QString &code)
    {
        Sql::exec(db(), QStringLiteral("insert into zu_vipcard(vip_code,type_id,vip_name) values(:c,1,'张三')"),
                  {{QStringLiteral("c"), code}});
    }
    void setValues(const QString &code, double integral, double swapped)
    {
        Sql::exec(db(),
                  QStringLiteral("insert into zu_vipvalues(vip_code,integral,swap_integral,sales_money,"
                                 "dis_money) values(:c,:i,:s,0,0)"),
                  {{QStringLiteral("c"), code}, {QStringLiteral("i"), integral}, {QStringLiteral("s"), swapped}});
    }
    // The header's vip_integral is stored as 0 throughout, yet swaps of 50 and 70 points pass, so
    // the limit comes from zu_vipvalues and not from the header.
    void addSwap(const QString &id, const QString &card, double points, int state, double gifts)
    {
        Sql::exec(db(),
                  QStringLiteral("insert into zu_vipswap_master(vipswap_id,vip_code,vip_integral,vipswap_integral,"
                                 "vipswap_state) values(:id,:card,0,:points,:state)"),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("card"), card},
                   {QStringLiteral("points"), points},
                   {QStringLiteral("state"), state}});
        // With no gifts the swap has a header and no detail rows, which the audit accepts as well.
        if (gifts > 0)
            Sql::exec(db(),
                      QStringLiteral("insert into zu_vipswap_detail(vipswap_id,seq,commodity_code,vipswap_num,"
                                     "cost_price,sales_price) values(:id,1,'30001001',:n,8,20)"),
                      {{QStringLiteral("id"), id}, {QStringLiteral("n"), gifts}});
    }
    void audit(const QString &id)
    {
        DbTransaction transaction(db());
        Sql::exec(db(), QStringLiteral("exec zu_audit_vipswap '") + id + QLatin1Char('\''));
        transaction.commit();
    }
    QVariant swapped(const QString &card)
    {
        return Sql::scalar(db(), QStringLiteral("select swap_integral from zu_vipvalues where vip_code=:c"),
                           {{QStringLiteral("c"), card}});
    }
    // Returns the refusal text, or an empty string when the audit was committed.
    QString failure(const QString &id)
    {
        try {
            audit(id);
        } catch (const AppError &error) {
            return error.message();
        }
        return {};
    }
};

TEST_P(AuditVipSwapTest, BooksThePointsAndTakesTheGiftsOutOfTheMainStorage)
{
    setValues(QStringLiteral("0000000001"), 100, 30);
    addSwap(QStringLiteral("HH00000001"), QStringLiteral("0000000001"), 50, 2, 2);

    audit(QStringLiteral("HH00000001"));

    // Swapped points go from 30 to 80 of the 100 earned. Two gifts leave 8 pieces, and 80 - 2 * 8
    // = 64 of cost money.
    EXPECT_DOUBLE_EQ(swapped(QStringLiteral("0000000001")).toDouble(), 80);
    EXPECT_DOUBLE_EQ(stock(db(), 1, QStringLiteral("30001001")).toDouble(), 8);
    EXPECT_DOUBLE_EQ(commodityValue(db(), QStringLiteral("30001001"), QStringLiteral("stock")).toDouble(), 8);
    EXPECT_DOUBLE_EQ(commodityValue(db(), QStringLiteral("30001001"), QStringLiteral("stock_money")).toDouble(),
                     64);
}

TEST_P(AuditVipSwapTest, GiftsLeaveTheShippingStorageWhateverStorageTheHeaderNames)
{
    setValues(QStringLiteral("0000000001"), 100, 0);
    addSwap(QStringLiteral("HH00000002"), QStringLiteral("0000000001"), 10, 2, 3);
    // addSwap does not set a storage, so the header is pointed at storage 2 afterwards.
    Sql::exec(db(), QStringLiteral("update zu_vipswap_master set storage_id=2 where vipswap_id='HH00000002'"));

    audit(QStringLiteral("HH00000002"));

    EXPECT_DOUBLE_EQ(stock(db(), 1, QStringLiteral("30001001")).toDouble(), 7);
    // Null means that storage 2 has no stock row at all, where a plain 0 could also be a row that
    // was booked and emptied.
    EXPECT_TRUE(stock(db(), 2, QStringLiteral("30001001")).isNull());
}

TEST_P(AuditVipSwapTest, ACardWithoutTotalsGetsItsRowAndCannotSpendPointsItNeverEarned)
{
    addCard(QStringLiteral("0000000002"));
    // A swap of 0 points passes even without totals and creates the card's row. The second swap
    // asks for 1 point against 0 earned.
    addSwap(QStringLiteral("HH00000001"), QStringLiteral("0000000002"), 0, 2, 1);
    addSwap(QStringLiteral("HH00000002"), QStringLiteral("0000000002"), 1, 2, 0);

    audit(QStringLiteral("HH00000001"));
    EXPECT_DOUBLE_EQ(swapped(QStringLiteral("0000000002")).toDouble(), 0);
    // setValues was not called here, so the single row is the one the audit created.
    EXPECT_EQ(count(db(), QStringLiteral("zu_vipvalues")), 1);

    EXPECT_EQ(failure(QStringLiteral("HH00000002")), QStringLiteral("【兑换积分数】不能大于剩余积分！"));
    EXPECT_DOUBLE_EQ(swapped(QStringLiteral("0000000002")).toDouble(), 0);
}

// Refusals leave the totals and the stock as they were.
TEST_P(AuditVipSwapTest, RefusesWhatWouldSpendPointsWronglyAndBooksNothing)
{
    // 100 earned and 30 swapped leave 70. HH1 asks for one more than that, HH2 would hand points
    // back, HH3 is in state 1 and HH4 names an unknown card. HH5 is not added. The first four each
    // carry a gift, so a partial booking would show in the stock.
    setValues(QStringLiteral("0000000001"), 100, 30);
    addSwap(QStringLiteral("HH1"), QStringLiteral("0000000001"), 71, 2, 1);
    addSwap(QStringLiteral("HH2"), QStringLiteral("0000000001"), -5, 2, 1);
    addSwap(QStringLiteral("HH3"), QStringLiteral("0000000001"), 10, 1, 1);
    addSwap(QStringLiteral("HH4"), QStringLiteral("9999999999"), 10, 2, 1);
    const struct
    {
        const char *id;
        QString message;
    } cases[] = {
        {"HH1", QStringLiteral("【兑换积分数】不能大于剩余积分！")},
        {"HH2", QStringLiteral("【兑换积分数】不能为负数！")},
        {"HH3", QStringLiteral("积分兑换单 HH3 不是已审核状态,不能记入积分！")},
        {"HH4", QStringLiteral("没有此会员！")},
        {"HH5", QStringLiteral("积分兑换单 HH5 不存在！")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(failure(QString::fromLatin1(c.id)), c.message) << c.id;
        EXPECT_DOUBLE_EQ(swapped(QStringLiteral("0000000001")).toDouble(), 30) << c.id;
        EXPECT_DOUBLE_EQ(stock(db(), 1, QStringLiteral("30001001")).toDouble(), 10) << c.id;
    }
}

TEST_P(AuditVipSwapTest, ExactlyTheRemainingPointsCanBeRedeemed)
{
    setValues(QStringLiteral("0000000001"), 100, 30);
    // The first swap takes the whole remainder, 100 - 30 = 70, which shows that the limit itself
    // is allowed. It has to run first: only then is nothing left and half a point too much, which
    // also shows that fractions are not rounded away.
    addSwap(QStringLiteral("HH00000001"), QStringLiteral("0000000001"), 70, 2, 0);
    addSwap(QStringLiteral("HH00000002"), QStringLiteral("0000000001"), 0.5, 2, 0);

    audit(QStringLiteral("HH00000001"));
    EXPECT_DOUBLE_EQ(swapped(QStringLiteral("0000000001")).toDouble(), 100);
    EXPECT_EQ(failure(QStringLiteral("HH00000002")), QStringLiteral("【兑换积分数】不能大于剩余积分！"));
}

// Runs the suite for the parameters the macro supplies.
ZU_INSTANTIATE_BACKENDS(AuditVipSwapTest);
