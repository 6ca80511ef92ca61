/*
 * Seeds ten pieces of one commodity in storage 1, writes refund documents and checks what
 * zu_audit_refund does to stock quantity, stock money and commodity totals. A test first builds a
 * header and its rows, then runs audit, which executes the procedure in its own transaction. For
 * refusals it goes through failure, which turns the thrown AppError into text that can be
 * compared. The stock row and the commodity row hold the same quantities separately, so the tests
 * read both back after an audit.
 */
#include "PurchaseFixture.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"

using namespace PurchaseFixture;

// zu_audit_refund as the refund audit runs it, on the caller's connection inside its transaction.
class AuditRefundTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skip in the base SetUp merely returns from that function. Without
        // this check the seeding would go on with a database that was not set up.
        if (HasFatalFailure() || IsSkipped())
            return;
        addGoods(db(), QStringLiteral("40001"), QStringLiteral("围巾"));
        addCommodity(db(), QStringLiteral("40001001"), QStringLiteral("40001"), 8, 20);
        // Stock row and commodity totals start in step: 10 pieces at cost 8 are 80, at sales price
        // 20 they are 200.
        Sql::exec(db(), QStringLiteral("insert into zu_stock(storage_id,commodity_code,stock,stock_cmoney,"
                                       "stock_smoney) values(1,'40001001',10,80,200)"));
        Sql::exec(db(), QStringLiteral("update zu_commodity set stock=10,stock_money=80 "
                                       "where commodity_code='40001001'"));
    }

    void addRefund(const QString &id, int state)
    {
        Sql::exec(db(),
                  QStringLiteral("insert into zu_refund_master(refund_id,buyer_nick,refund_fee,refund_state) "
                                 "values(:id,'买家甲',0,:state)"),
                  {{QStringLiteral("id"), id}, {QStringLiteral("state"), state}});
    }
    // One platform refund in the document; cost is the line's cost as the terminal stores it.
    void addRow(const QString &id, int seq, const QString &refund, const QString &commodity, double returned,
                double fee, double cost)
    {
        Sql::exec(db(),
                  QStringLiteral("insert into zu_refund_detail(refund_id,seq,refund,tid,oid,commodity_code,"
                                 "refund_num,refund_fee,cost_price) values(:id,:seq,:refund,'T1','O1',:c,:n,"
                                 ":fee,:cost)"),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("seq"), seq},
                   {QStringLiteral("refund"), refund},
                   {QStringLiteral("c"), commodity},
                   {QStringLiteral("n"), returned},
                   {QStringLiteral("fee"), fee},
                   {QStringLiteral("cost"), cost}});
    }
    void audit(const QString &id)
    {
        DbTransaction transaction(db());
        Sql::exec(db(), QStringLiteral("exec zu_audit_refund '") + id + QLatin1Char('\''));
        transaction.commit();
    }
    // An empty result means the audit went through. Exceptions other than AppError pass on and
    // fail the test.
    QString failure(const QString &id)
    {
        try {
            audit(id);
        } catch (const AppError &error) {
            return error.message();
        }
        return {};
    }
    double mainStock(const QString &column = QStringLiteral("stock"))
    {
        return stock(db(), 1, QStringLiteral("40001001"), column).toDouble();
    }
};

TEST_P(AuditRefundTest, ReturnedGoodsGoBackIntoTheShippingStorageAndMoneyRefundsMoveNothing)
{
    addRefund(QStringLiteral("RE00000001"), 2);
    addRow(QStringLiteral("RE00000001"), 1, QStringLiteral("R100"), QStringLiteral("40001001"), 2, 30, 16);
    // No goods returned: the row keeps the line's cost but needs no commodity and moves nothing.
    addRow(QStringLiteral("RE00000001"), 2, QStringLiteral("R101"), QString(), 0, 12, 24);

    // Read before the audit, so the later comparison holds whatever last cost price the fixture
    // gave the commodity.
    const QVariant lastCost = commodityValue(db(), QStringLiteral("40001001"), QStringLiteral("last_cost_price"));
    audit(QStringLiteral("RE00000001"));

    // Two pieces return to the ten. The row's cost of 16 already covers both pieces, so cost money
    // grows by 16 and not by 32. Sales money grows by two sales prices, 40, and not by the
    // refunded fee of 30.
    EXPECT_DOUBLE_EQ(mainStock(), 12);
    EXPECT_DOUBLE_EQ(mainStock(QStringLiteral("stock_cmoney")), 80 + 2 * 8);
    EXPECT_DOUBLE_EQ(mainStock(QStringLiteral("stock_smoney")), 200 + 2 * 20);
    EXPECT_DOUBLE_EQ(commodityValue(db(), QStringLiteral("40001001"), QStringLiteral("stock")).toDouble(), 12);
    EXPECT_DOUBLE_EQ(commodityValue(db(), QStringLiteral("40001001"), QStringLiteral("stock_money")).toDouble(),
                     96);
    // A refund audit is no purchase: the last cost price stays as it was.
    EXPECT_EQ(commodityValue(db(), QStringLiteral("40001001"), QStringLiteral("last_cost_price")).toDouble(),
              lastCost.toDouble());
    // The return was added to the existing stock row, and the row without a commodity created
    // none.
    EXPECT_EQ(count(db(), QStringLiteral("zu_stock")), 1);
}

TEST_P(AuditRefundTest, RefusesWhatItCannotBookAndLeavesTheStockAlone)
{
    // RE1 fails by its state 1. RE2 and RE3 each start with a row that could be booked and fail on
    // the second, so an unchanged stock shows that the first row does not stay booked. R3 lacks a
    // commodity like the money refund in the test above, but has a quantity of 1, and that makes
    // it an error. RE9 is not added at all.
    addRefund(QStringLiteral("RE1"), 1);
    addRow(QStringLiteral("RE1"), 1, QStringLiteral("R1"), QStringLiteral("40001001"), 1, 20, 8);
    addRefund(QStringLiteral("RE2"), 2);
    addRow(QStringLiteral("RE2"), 1, QStringLiteral("R2"), QStringLiteral("40001001"), 1, 20, 8);
    addRow(QStringLiteral("RE2"), 2, QStringLiteral("R3"), QString(), 1, 20, 8);
    addRefund(QStringLiteral("RE3"), 2);
    addRow(QStringLiteral("RE3"), 1, QStringLiteral("R4"), QStringLiteral("40001001"), 1, 20, 8);
    addRow(QStringLiteral("RE3"), 2, QStringLiteral("R5"), QStringLiteral("49999999"), 1, 20, 8);
    const struct
    {
        const char *id;
        QString message;
    } cases[] = {
        {"RE1", QStringLiteral("退款单 RE1 不是已审核状态,不能加库存！")},
        {"RE2", QStringLiteral("退款单 RE2 第 2 行(退款编号 R3)没有对应的商品,不能加库存！")},
        {"RE3", QStringLiteral("商品 49999999 不存在,不能记入库存！")},
        {"RE9", QStringLiteral("退款单 RE9 不存在！")},
    };
    // The cases share one database, so each must leave the stock at 10 for the next one to start
    // from.
    for (const auto &c : cases) {
        EXPECT_EQ(failure(QString::fromLatin1(c.id)), c.message) << c.id;
        EXPECT_DOUBLE_EQ(mainStock(), 10) << c.id;
        EXPECT_DOUBLE_EQ(commodityValue(db(), QStringLiteral("40001001"), QStringLiteral("stock")).toDouble(), 10)
            << c.id;
    }
}

// The TEST_P bodies are patterns until the suite is instantiated with parameters.
ZU_INSTANTIATE_BACKENDS(AuditRefundTest);
