#include "PurchaseFixture.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "db/procedures/DocumentStates.h"

using namespace PurchaseFixture;

// A later document moving the documents it takes in by their numbers: all of them or none, more
// of them than one statement takes among them, the refusal naming the first that could not move
// (by number), whatever else the supplier has open.
class DocumentStatesTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        addSupplier(db(), QStringLiteral("000001"), QStringLiteral("甲供应商"));
        addSupplier(db(), QStringLiteral("000002"), QStringLiteral("乙供应商"));
    }

    static QString receiptId(int n) { return QStringLiteral("JH%1").arg(n, 8, 10, QLatin1Char('0')); }

    int inState(int state)
    {
        return Sql::scalar(db(), QStringLiteral("select count(*) from zu_purch_master where purch_state=:s"),
                           {{QStringLiteral("s"), state}})
            .toInt();
    }
};

TEST_P(DocumentStatesTest, MovesEveryKeyOrNoneNamingTheFirstItCannotMove)
{
    const DocumentStates::Table receipts{QStringLiteral("zu_purch_master"), QStringLiteral("purch_id"),
                                         QStringLiteral("purch_state")};
    const QString refusal = QStringLiteral("进货单 %1 不能结算");
    const struct
    {
        const char *name;
        int keys;        // receipts asked for: 1..keys
        int otherState;  // receipt `odd` is in this state
        const char *oddSupplier;
        int odd;         // 0: none
    } cases[] = {
        {"one", 1, 2, "000001", 0},
        {"ten", 10, 2, "000001", 0},
        {"more than one statement takes", 300, 2, "000001", 0},
        {"one settled already, in the second statement", 300, 3, "000001", 280},
        {"one of another supplier", 10, 2, "000002", 7},
        {"one not audited, the first", 300, 1, "000001", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Sql::exec(db(), QStringLiteral("delete from zu_purch_master"));
        {
            DbTransaction transaction(db());
            // The supplier's other open receipts, which the move must leave alone.
            for (int n = 1; n <= 400; ++n) {
                const bool odd = n == c.odd;
                addReceipt(db(), receiptId(n), QString::fromLatin1(odd ? c.oddSupplier : "000001"), 1,
                           odd ? c.otherState : 2, {});
            }
            transaction.commit();
        }
        QStringList keys;
        for (int n = c.keys; n >= 1; --n) // in any order, one twice
            keys.append(receiptId(n));
        keys.append(receiptId(1));
        QString refused;
        try {
            DbTransaction transaction(db());
            DocumentStates::move(db(), receipts, 2, 3, keys, {{QStringLiteral("supplier"), QStringLiteral("000001")}},
                                 QStringLiteral(" and zu_purch_master.supplier_code=:supplier"), refusal);
            transaction.commit();
        } catch (const AppError &error) {
            refused = error.message();
        }
        if (c.odd == 0) {
            EXPECT_EQ(refused, QString());
            EXPECT_EQ(inState(3), c.keys);
            EXPECT_EQ(inState(2), 400 - c.keys);
        } else {
            EXPECT_EQ(refused, refusal.arg(receiptId(c.odd)));
            // Nothing moved: the odd one stands where it was, every other one in state 2.
            EXPECT_EQ(inState(3), c.otherState == 3 ? 1 : 0);
            EXPECT_EQ(inState(2), c.otherState == 2 ? 400 : 399);
        }
    }
}

ZU_INSTANTIATE_BACKENDS(DocumentStatesTest);
