/*
 * Inserts receipts in chosen states, has zu_audit_purch book them, and reads the storage stock,
 * commodity totals and supplier account back. The booking tests work out the expected amounts from
 * quantity times price, on top of rows that exist beforehand or are missing. The refusal suite
 * runs eight receipts that must raise and leave those tables untouched. The last test calls the
 * procedure without an outer transaction and expects the same all-or-nothing result.
 */
#include "PurchaseFixture.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"

using namespace PurchaseFixture;

// zu_audit_purch as the audit runs it: "exec zu_audit_purch 'X'" on the caller's connection,
// inside the caller's transaction.
class AuditPurchTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        addSupplier(db(), QStringLiteral("000001"), QStringLiteral("甲供应商"));
        addStorage(db(), 3, QStringLiteral("分仓"));
        addGoods(db(), QStringLiteral("20001"), QStringLiteral("衬衫"), QStringLiteral("000001"));
        // The 10 is the purchase price that must still be in cost_price after a receipt at 11.
        addCommodity(db(), QStringLiteral("20001001"), QStringLiteral("20001"), 10, 20);
        addCommodity(db(), QStringLiteral("20001002"), QStringLiteral("20001"), 12, 25);
    }

    // The id becomes part of the statement as a literal, so each quote is doubled: JH'1 is sent as
    // 'JH''1'. If the procedure raises, commit is never reached and the AppError goes on to the
    // test.
    void audit(const QString &id)
    {
        DbTransaction transaction(db());
        QString quoted = id;
        quoted.replace(QLatin1Char('\''), QLatin1String("''"));
        Sql::exec(db(), QStringLiteral("exec zu_audit_purch '") + quoted + QLatin1Char('\''));
        transaction.commit();
    }

    // A null value also converts to 0, so a test that must tell a missing row from a zero stock
    // checks isNull() instead.
    double number(const QVariant &value) { return value.toDouble(); }
};

TEST_P(AuditPurchTest, MovesTheReceivedQuantitiesIntoTheReceiptsStorage)
{
    // Storage 1 already holds some of the first commodity; storage 3 holds some that must stay.
    Sql::exec(db(), QStringLiteral(
                        "insert into zu_stock(storage_id,commodity_code,stock,stock_cmoney,stock_smoney) "
                        "values(1,'20001001',2,18,40),(3,'20001001',7,70,140)"));
    // The commodity's totals agree with the two storage rows: 2 + 7 = 9 pieces and 18 + 70 = 88 in
    // money.
    Sql::exec(db(), QStringLiteral(
                        "update zu_commodity set stock=9,stock_money=88 where commodity_code='20001001'"));
    // The rows give quantity, purchase price and sale price: 5 x 11 = 55 and 3 x 12.5 = 37.5 at
    // cost, 5 x 20 = 100 at sale price for the first.
    addReceipt(db(), QStringLiteral("JH00000001"), QStringLiteral("000001"), 1, 2,
               {{QStringLiteral("20001001"), 5, 11, 20}, {QStringLiteral("20001002"), 3, 12.5, 25}});

    audit(QStringLiteral("JH00000001"));

    EXPECT_DOUBLE_EQ(number(stock(db(), 1, QStringLiteral("20001001"))), 7);
    EXPECT_DOUBLE_EQ(number(stock(db(), 1, QStringLiteral("20001001"), QStringLiteral("stock_cmoney"))),
                     18 + 55);
    EXPECT_DOUBLE_EQ(number(stock(db(), 1, QStringLiteral("20001001"), QStringLiteral("stock_smoney"))),
                     40 + 100);
    // Storage 1 had no row for this commodity, so the audit has to create one rather than only
    // update.
    EXPECT_DOUBLE_EQ(number(stock(db(), 1, QStringLiteral("20001002"))), 3);
    EXPECT_DOUBLE_EQ(number(stock(db(), 1, QStringLiteral("20001002"), QStringLiteral("stock_cmoney"))),
                     37.5);
    EXPECT_DOUBLE_EQ(number(stock(db(), 3, QStringLiteral("20001001"))), 7);
    EXPECT_TRUE(stock(db(), 3, QStringLiteral("20001002")).isNull());

    // The commodity's totals span the storages: 9 + 5 = 14 pieces and 88 + 55 = 143.
    EXPECT_DOUBLE_EQ(number(commodityValue(db(), QStringLiteral("20001001"), QStringLiteral("stock"))), 14);
    EXPECT_DOUBLE_EQ(number(commodityValue(db(), QStringLiteral("20001001"), QStringLiteral("stock_money"))),
                     143);
    EXPECT_DOUBLE_EQ(
        number(commodityValue(db(), QStringLiteral("20001001"), QStringLiteral("last_cost_price"))), 11);
    EXPECT_DOUBLE_EQ(
        number(commodityValue(db(), QStringLiteral("20001002"), QStringLiteral("last_cost_price"))), 12.5);
    // The commodity's default purchase price is the master data's, not the receipt's.
    EXPECT_DOUBLE_EQ(number(commodityValue(db(), QStringLiteral("20001001"), QStringLiteral("cost_price"))),
                     10);

    // No account existed, so one is created with the receipt's total, 55 + 37.5 = 92.5, and a zero
    // opening balance.
    EXPECT_DOUBLE_EQ(number(accountValue(db(), QStringLiteral("000001"), QStringLiteral("add_money"))),
                     92.5);
    EXPECT_DOUBLE_EQ(number(accountValue(db(), QStringLiteral("000001"), QStringLiteral("begin_money"))), 0);
}

TEST_P(AuditPurchTest, AddsToAnExistingSupplierAccount)
{
    Sql::exec(db(),
              QStringLiteral("insert into zu_supplier_account(supplier_code,begin_money,add_money,del_money,"
                             "settle_money,outlay_money,pay_money) values('000001',100,50,5,0,0,0)"));
    addReceipt(db(), QStringLiteral("JH00000001"), QStringLiteral("000001"), 1, 2,
               {{QStringLiteral("20001001"), 2, 10, 20}});
    addReceipt(db(), QStringLiteral("JH00000002"), QStringLiteral("000001"), 1, 2,
               {{QStringLiteral("20001001"), 1, 30, 20}});

    // The order matters for the last purchase price: the second receipt's 30 must replace the
    // first one's 10.
    audit(QStringLiteral("JH00000001"));
    audit(QStringLiteral("JH00000002"));

    // 50 already there plus 2 x 10 and 1 x 30.
    EXPECT_DOUBLE_EQ(number(accountValue(db(), QStringLiteral("000001"), QStringLiteral("add_money"))), 100);
    EXPECT_DOUBLE_EQ(number(accountValue(db(), QStringLiteral("000001"), QStringLiteral("begin_money"))),
                     100);
    EXPECT_EQ(count(db(), QStringLiteral("zu_supplier_account")), 1);
    EXPECT_DOUBLE_EQ(number(stock(db(), 1, QStringLiteral("20001001"))), 3);
    EXPECT_DOUBLE_EQ(
        number(commodityValue(db(), QStringLiteral("20001001"), QStringLiteral("last_cost_price"))), 30);
}

TEST_P(AuditPurchTest, ANumberWithAQuoteReachesTheProcedureAsItIs)
{
    addReceipt(db(), QStringLiteral("JH'1"), QStringLiteral("000001"), 1, 2,
               {{QStringLiteral("20001001"), 4, 10, 20}});
    audit(QStringLiteral("JH'1"));
    EXPECT_DOUBLE_EQ(number(stock(db(), 1, QStringLiteral("20001001"))), 4);
}

// Refused receipts: the procedure raises and its caller's transaction leaves nothing behind.
struct RefusalCase
{
    const char *name;
    int state;             // stored state; -100: no such receipt
    const char *commodity; // the second row's commodity
    const char *supplier;
    const char *why;       // in the refusal
};

// A suite of its own that reuses the fixture's SetUp and audit(); the tests of the base suite are
// not run again under it.
class AuditPurchRefusalTest : public AuditPurchTest
{
};

TEST_P(AuditPurchRefusalTest, RaisesAndChangesNothing)
{
    // Only state 2 passes the state check, so the cases aimed at a later failure start from it.
    const RefusalCase cases[] = {
        {"saved", 1, "20001001", "000001", "进货单 JH00000001 不是已审核状态"},
        {"cancelled", -1, "20001001", "000001", "进货单 JH00000001 不是已审核状态"},
        {"settled", 3, "20001001", "000001", "进货单 JH00000001 不是已审核状态"},
        {"paid", 4, "20001001", "000001", "进货单 JH00000001 不是已审核状态"},
        {"missing", -100, "20001001", "000001", "进货单 JH00000001 不存在"},
        {"unknown commodity", 2, "99999999", "000001", "商品 99999999 不存在"},
        // The state is checked before the commodities, as the statements book nothing then.
        {"saved, unknown commodity", 1, "99999999", "000001", "进货单 JH00000001 不是已审核状态"},
        // Fails at the supplier account, after the stock was moved: the move must go too.
        {"no supplier", 2, "20001001", "", "单据没有供应商"},
    };
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Stock and account are deliberately not cleared between cases: whatever a refused audit
        // left there would fail the counts below.
        Sql::exec(db(), QStringLiteral("delete from zu_purch_detail"));
        Sql::exec(db(), QStringLiteral("delete from zu_purch_master"));
        if (c.state != -100) {
            // The first row is always valid, so with an unknown commodity in the second there is a
            // good row whose booking must not survive.
            addReceipt(
                db(), QStringLiteral("JH00000001"), QString::fromLatin1(c.supplier), 1, c.state,
                {{QStringLiteral("20001002"), 5, 10, 20}, {QString::fromLatin1(c.commodity), 5, 10, 20}});
        }
        // Stays empty if nothing is raised, and the text check then fails, so an audit that
        // wrongly succeeds is noticed.
        QString refusal;
        try {
            audit(QStringLiteral("JH00000001"));
        } catch (const AppError &error) {
            refusal = error.message();
        }
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.why))) << refusal.toStdString();
        EXPECT_EQ(count(db(), QStringLiteral("zu_stock")), 0);
        EXPECT_EQ(count(db(), QStringLiteral("zu_supplier_account")), 0);
        EXPECT_DOUBLE_EQ(number(commodityValue(db(), QStringLiteral("20001002"), QStringLiteral("stock"))),
                         0);
    }
}

TEST_P(AuditPurchTest, CalledWithoutATransactionStillBooksAllOrNothing)
{
    addReceipt(db(), QStringLiteral("JH00000001"), QStringLiteral("000001"), 1, 2,
               {{QStringLiteral("20001001"), 5, 10, 20}, {QStringLiteral("99999999"), 1, 1, 1}});
    // Run directly, not through audit(), so no outer transaction can undo the valid first row; the
    // procedure has to do that itself.
    EXPECT_THROW(Sql::exec(db(), QStringLiteral("exec zu_audit_purch 'JH00000001'")), AppError);
    EXPECT_EQ(count(db(), QStringLiteral("zu_stock")), 0);
    // A transaction left open by the failed call would take in later statements on this
    // connection.
    EXPECT_FALSE(DbTransaction::isActive(db()));
}

ZU_INSTANTIATE_BACKENDS(AuditPurchTest);
ZU_INSTANTIATE_BACKENDS(AuditPurchRefusalTest);
