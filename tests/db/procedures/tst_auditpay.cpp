/*
 * Plays the audit of payment FK00000001 through five situations and compares the refusal text, the
 * document states and the supplier account with what each should leave. The helpers insert rows
 * with the states they are given, so a document can start in a state that must be refused. Each
 * case clears the tables, builds the same payment over three settlements and four receipts, and
 * varies one value at most. An AppError skips the commit, and the checks then read what the
 * database still holds.
 */
#include "PurchaseFixture.h"
#include "StockFixture.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"

using namespace PurchaseFixture;

// zu_audit_pay as the audit runs it: a payment in state 2 pays its settlements (2 -> 3) and their
// vouchers (3 -> 4) and books the money; a settlement or voucher another payment or window moved
// first is refused by name, and the refusal leaves every document and the account as they were.
class AuditPayTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        // A failure or skip in the base SetUp merely returns from it, so the check below keeps the
        // inserts from running without a usable database.
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        addSupplier(db(), QStringLiteral("000001"), QStringLiteral("甲供应商"));
        addSupplier(db(), QStringLiteral("000002"), QStringLiteral("乙供应商"));
    }

    // The settlement's 100 is fixed and matches two receipts of 50; a settlement with an empty
    // list still carries 100.
    void addSettlement(const QString &id, const QString &supplier, int state, const QStringList &receipts)
    {
        Sql::exec(db(),
                  QStringLiteral("insert into zu_settle_master(settle_id,supplier_code,settle_money,settle_state) "
                                 "values(:id,:s,100,:st)"),
                  {{QStringLiteral("id"), id}, {QStringLiteral("s"), supplier}, {QStringLiteral("st"), state}});
        for (const QString &receipt : receipts) {
            Sql::exec(db(),
                      QStringLiteral("insert into zu_settle_detail(settle_id,voucher_id,voucher_type,voucher_money) "
                                     "values(:id,:v,1,50)"),
                      {{QStringLiteral("id"), id}, {QStringLiteral("v"), receipt}});
        }
    }

    // The 80 stored here is the amount the account must show once paid; it is unrelated to the
    // settlements' total of 300.
    void addPayment(const QString &id, int state, const QStringList &settlements)
    {
        Sql::exec(db(),
                  QStringLiteral("insert into zu_pay_master(pay_id,supplier_code,receive_money,pay_state) "
                                 "values(:id,'000001',80,:st)"),
                  {{QStringLiteral("id"), id}, {QStringLiteral("st"), state}});
        for (const QString &settlement : settlements) {
            Sql::exec(db(), QStringLiteral("insert into zu_pay_detail(pay_id,settle_id) values(:id,:s)"),
                      {{QStringLiteral("id"), id}, {QStringLiteral("s"), settlement}});
        }
    }

    // Table and column names cannot be bound as SQL values, so they go into the text; only the id
    // is bound. The placeholders take column, table, key, which is not the parameter order.
    int stateOf(const QString &table, const QString &key, const QString &column, const QString &id)
    {
        return Sql::scalar(db(), QStringLiteral("select %1 from %2 where %3=:id").arg(column, table, key),
                           {{QStringLiteral("id"), id}})
            .toInt();
    }
};

TEST_P(AuditPayTest, PaysTheSettlementsAndTheirVouchersOrRefusesNamingTheFirstItCannotMove)
{
    const struct
    {
        const char *name;
        int payState;
        const char *otherSupplier; // the second settlement's supplier
        int receiptState;          // of the second settlement's second receipt
        const char *refusal;       // empty: paid
    } cases[] = {
        {"paid", 2, "000001", 3, ""},
        {"a voucher paid already", 2, "000001", 4, "进货单 JH00000004 不是已结算状态"},
        {"a voucher not settled", 2, "000001", 2, "进货单 JH00000004 不是已结算状态"},
        {"a settlement of another supplier", 2, "000002", 3, "结算单 JS00000002 不是此供应商的已审核结算单"},
        {"a payment not audited", 1, "000001", 3, "付款单 FK00000001 不是已审核状态"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the account row has to go too: the 80 booked by the
        // paid case would otherwise break the zero count expected in the next.
        for (const char *table : {"zu_pay_detail", "zu_pay_master", "zu_settle_detail", "zu_settle_master",
                                  "zu_purch_master", "zu_supplier_account"})
            Sql::exec(db(), QStringLiteral("delete from ") + QString::fromLatin1(table));
        for (int n = 1; n <= 4; ++n) {
            // Only the fourth receipt varies. It belongs to the second settlement, so its refusal
            // must also undo anything already moved for the first.
            addReceipt(db(), QStringLiteral("JH0000000%1").arg(n), QStringLiteral("000001"), 1,
                       n == 4 ? c.receiptState : 3, {});
        }
        addSettlement(QStringLiteral("JS00000001"), QStringLiteral("000001"), 2,
                      {QStringLiteral("JH00000001"), QStringLiteral("JH00000002")});
        addSettlement(QStringLiteral("JS00000002"), QString::fromLatin1(c.otherSupplier), 2,
                      {QStringLiteral("JH00000003"), QStringLiteral("JH00000004")});
        // A settlement without vouchers is paid as well.
        addSettlement(QStringLiteral("JS00000003"), QStringLiteral("000001"), 2, {});
        addPayment(QStringLiteral("FK00000001"), c.payState,
                   {QStringLiteral("JS00000001"), QStringLiteral("JS00000002"), QStringLiteral("JS00000003")});

        QString refusal;
        try {
            DbTransaction transaction(db());
            StockFixture::runProcedure(db(), QStringLiteral("zu_audit_pay"), QStringLiteral("FK00000001"));
            transaction.commit();
        } catch (const AppError &error) {
            refusal = error.message();
        }
        // An empty refusal starts with the terminating zero, which makes this true. The paid case
        // needs an exact comparison, since contains() with an empty text accepts every message.
        const bool paid = !*c.refusal;
        if (paid)
            EXPECT_EQ(refusal, QString());
        else
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << refusal.toStdString();
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(stateOf(QStringLiteral("zu_settle_master"), QStringLiteral("settle_id"),
                              QStringLiteral("settle_state"), QStringLiteral("JS0000000%1").arg(n)),
                      paid ? 3 : 2)
                << n;
        }
        for (int n = 1; n <= 4; ++n) {
            // A refused receipt keeps its own starting state: number 4 stays 2 in the unsettled
            // case and 4 in the one paid already.
            const int before = n == 4 ? c.receiptState : 3;
            EXPECT_EQ(stateOf(QStringLiteral("zu_purch_master"), QStringLiteral("purch_id"),
                              QStringLiteral("purch_state"), QStringLiteral("JH0000000%1").arg(n)),
                      paid ? 4 : before)
                << n;
        }
        if (paid)
            EXPECT_DOUBLE_EQ(accountValue(db(), QStringLiteral("000001"), QStringLiteral("pay_money")).toDouble(), 80);
        else
            EXPECT_EQ(count(db(), QStringLiteral("zu_supplier_account")), 0);
    }
}

ZU_INSTANTIATE_BACKENDS(AuditPayTest);
