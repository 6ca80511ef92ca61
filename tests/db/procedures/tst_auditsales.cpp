/*
 * Settles counter sales through zu_audit_sales and checks the two places they are booked: the
 * stock of storage 1 with the commodity totals, and the running totals of the member card. addSale
 * stores the header with sums worked out from its lines, then settle executes the procedure and
 * commits. The card starts without a row in zu_vipvalues, so the first sale has to create it and
 * later ones add to it. Refusals are read through failure and must leave both stock and card
 * totals as they were.
 */
#include "PurchaseFixture.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"

using namespace PurchaseFixture;

// zu_audit_sales as settling a counter sale runs it, inside the sale's transaction.
class AuditSalesTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The inserts below need the database the base class prepares, so nothing is seeded after
        // a failure or a skip.
        if (HasFatalFailure() || IsSkipped())
            return;
        addGoods(db(), QStringLiteral("50001"), QStringLiteral("茶杯"));
        addCommodity(db(), QStringLiteral("50001001"), QStringLiteral("50001"), 30, 50);
        addCommodity(db(), QStringLiteral("50001002"), QStringLiteral("50001"), 10, 40);
        // Five pieces of each: 5 * 30 = 150 and 5 * 50 = 250 for the first, 5 * 10 = 50 and 5 * 40
        // = 200 for the second. The updates below give the commodity totals the same pieces and
        // cost money.
        Sql::exec(db(), QStringLiteral("insert into zu_stock(storage_id,commodity_code,stock,stock_cmoney,"
                                       "stock_smoney) values(1,'50001001',5,150,250),(1,'50001002',5,50,200)"));
        Sql::exec(db(), QStringLiteral("update zu_commodity set stock=5,stock_money=150 "
                                       "where commodity_code='50001001'"));
        Sql::exec(db(), QStringLiteral("update zu_commodity set stock=5,stock_money=50 "
                                       "where commodity_code='50001002'"));
        // Just the card itself is inserted. Its totals row is left out on purpose of the tests
        // that count zu_vipvalues from zero.
        Sql::exec(db(),
                  QStringLiteral("insert into zu_vipcard(vip_code,type_id,vip_name) values('0000000007',1,'李四')"));
    }

    // Price and discount are per piece, and the discount is an amount, not a rate.
    struct Line
    {
        QString commodity;
        double price;
        double discount;
        double quantity;
    };

    // A sale as the counter window stores it: totals computed from the lines.
    void addSale(const QString &id, const QString &card, const QList<Line> &lines, double pointsRate)
    {
        double money = 0;
        double discount = 0;
        for (const Line &line : lines) {
            // Price 50 with discount 5 and quantity 2 gives money 90 and discount 10.
            money += (line.price - line.discount) * line.quantity;
            discount += line.discount * line.quantity;
        }
        // The points are stored in the header as money times the rate, so the expected card points
        // follow from this value: 86 at a rate of 0.5 gives 43.
        Sql::exec(db(),
                  QStringLiteral("insert into zu_sales_master(sales_id,vip_id,sales_money,dis_money,integral,"
                                 "input_ren) values(:id,:card,:money,:dis,:points,'收银员')"),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("card"), card},
                   {QStringLiteral("money"), money},
                   {QStringLiteral("dis"), discount},
                   {QStringLiteral("points"), money * pointsRate}});
        int seq = 0;
        for (const Line &line : lines) {
            Sql::exec(db(),
                      QStringLiteral("insert into zu_sales_detail(sales_id,seq,commodity_code,sales_price,"
                                     "dis_price,sales_num) values(:id,:seq,:c,:p,:d,:n)"),
                      {{QStringLiteral("id"), id},
                       {QStringLiteral("seq"), ++seq},
                       {QStringLiteral("c"), line.commodity},
                       {QStringLiteral("p"), line.price},
                       {QStringLiteral("d"), line.discount},
                       {QStringLiteral("n"), line.quantity}});
        }
    }
    // When the procedure throws, commit is not reached and the exception goes on to the caller.
    void settle(const QString &id)
    {
        DbTransaction transaction(db());
        Sql::exec(db(), QStringLiteral("exec zu_audit_sales '") + id + QLatin1Char('\''));
        transaction.commit();
    }
    QString failure(const QString &id)
    {
        try {
            settle(id);
        } catch (const AppError &error) {
            return error.message();
        }
        return {};
    }
    // The column is put into the text because a bound parameter can stand for a value but not for
    // a column name.
    double cardValue(const QString &column)
    {
        return Sql::scalar(db(), QStringLiteral("select %1 from zu_vipvalues where vip_code='0000000007'")
                                     .arg(column))
            .toDouble();
    }
    double mainStock(const QString &commodity, const QString &column = QStringLiteral("stock"))
    {
        return stock(db(), 1, commodity, column).toDouble();
    }
};

TEST_P(AuditSalesTest, GoodsLeaveTheMainStorageAndTheCardCollectsTwoSales)
{
    // Discount 0.1 and points 1: a line at 100 sells for 90 and earns 90 points.
    addSale(QStringLiteral("XS00000001"), QStringLiteral("0000000007"),
            {{QStringLiteral("50001001"), 50, 5, 2}}, 1);
    // The second sale is worth 50 + 36 = 86 with a discount of 4. It takes one more piece of the
    // first commodity, so both settlements work on the same stock row.
    addSale(QStringLiteral("XS00000002"), QStringLiteral("0000000007"),
            {{QStringLiteral("50001001"), 50, 0, 1}, {QStringLiteral("50001002"), 40, 4, 1}}, 0.5);

    settle(QStringLiteral("XS00000001"));
    EXPECT_DOUBLE_EQ(cardValue(QStringLiteral("integral")), 90);
    EXPECT_DOUBLE_EQ(cardValue(QStringLiteral("sales_money")), 90);
    EXPECT_DOUBLE_EQ(cardValue(QStringLiteral("dis_money")), 10);
    // Redeemed points are set between the two settlements, so a second one that rewrote the whole
    // card row instead of adding to it would lose the 20.
    Sql::exec(db(), QStringLiteral("update zu_vipvalues set swap_integral=20 where vip_code='0000000007'"));

    settle(QStringLiteral("XS00000002"));
    EXPECT_DOUBLE_EQ(cardValue(QStringLiteral("integral")), 90 + 43);
    EXPECT_DOUBLE_EQ(cardValue(QStringLiteral("sales_money")), 90 + 86);
    EXPECT_DOUBLE_EQ(cardValue(QStringLiteral("dis_money")), 10 + 4);
    EXPECT_DOUBLE_EQ(cardValue(QStringLiteral("swap_integral")), 20);
    EXPECT_EQ(count(db(), QStringLiteral("zu_vipvalues")), 1);

    // Three pieces left in two sales, 5 - 2 - 1 = 2. The stock's sales money falls by the full
    // price of 50 per piece, although two of them sold for 45: discounts count on the card, not in
    // the stock.
    EXPECT_DOUBLE_EQ(mainStock(QStringLiteral("50001001")), 2);
    EXPECT_DOUBLE_EQ(mainStock(QStringLiteral("50001001"), QStringLiteral("stock_cmoney")), 150 - 3 * 30);
    EXPECT_DOUBLE_EQ(mainStock(QStringLiteral("50001001"), QStringLiteral("stock_smoney")), 250 - 3 * 50);
    EXPECT_DOUBLE_EQ(mainStock(QStringLiteral("50001002")), 4);
    EXPECT_DOUBLE_EQ(commodityValue(db(), QStringLiteral("50001001"), QStringLiteral("stock")).toDouble(), 2);
    EXPECT_DOUBLE_EQ(commodityValue(db(), QStringLiteral("50001001"), QStringLiteral("stock_money")).toDouble(),
                     60);
}

TEST_P(AuditSalesTest, ASaleWithoutMemberTouchesNoCard)
{
    addSale(QStringLiteral("XS00000003"), QString(), {{QStringLiteral("50001002"), 40, 0, 2}}, 0);
    settle(QStringLiteral("XS00000003"));
    EXPECT_DOUBLE_EQ(mainStock(QStringLiteral("50001002")), 3);
    // A sale with an empty card must not create a totals row either.
    EXPECT_EQ(count(db(), QStringLiteral("zu_vipvalues")), 0);
}

TEST_P(AuditSalesTest, RefusesAndBooksNothing)
{
    // XS1 names a card that is not in zu_vipcard. XS2 has a valid card and a bookable first line,
    // and fails on its second.
    addSale(QStringLiteral("XS1"), QStringLiteral("0000009999"), {{QStringLiteral("50001001"), 50, 0, 1}}, 1);
    addSale(QStringLiteral("XS2"), QStringLiteral("0000000007"),
            {{QStringLiteral("50001001"), 50, 0, 1}, {QStringLiteral("59999999"), 10, 0, 1}}, 1);
    const struct
    {
        const char *id;
        QString message;
    } cases[] = {
        {"XS1", QStringLiteral("没有此会员信息！")},
        {"XS2", QStringLiteral("商品 59999999 不存在,不能记入库存！")},
        {"XS9", QStringLiteral("销售单 XS9 不存在！")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(failure(QString::fromLatin1(c.id)), c.message) << c.id;
        // For XS2 these two checks show that neither the good first line nor the card's points
        // remain after the refusal.
        EXPECT_DOUBLE_EQ(mainStock(QStringLiteral("50001001")), 5) << c.id;
        EXPECT_EQ(count(db(), QStringLiteral("zu_vipvalues")), 0) << c.id;
    }
}

// Runs the three tests above for each backend parameter the macro supplies.
ZU_INSTANTIATE_BACKENDS(AuditSalesTest);
