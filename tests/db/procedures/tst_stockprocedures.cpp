/*
 * Books adjustments, transfers, assemblies and price changes through their stored procedures and
 * compares the resulting stock and prices. SetUp creates the storages and commodities, each test
 * puts its own opening stock and documents, and expectStock compares quantity and both money sums
 * per storage. It also asks offTotals for commodities whose totals do not match their storages, so
 * a booking that updates one side alone is caught. Two tests go below the procedures and use
 * StockMovement directly, for its average expression and for applying a set of rows.
 */
#include "PurchaseFixture.h"
#include "StockFixture.h"
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"
#include "db/DbTransaction.h"
#include "db/procedures/AuditCompose.h"
#include "db/procedures/StockMovement.h"

using namespace PurchaseFixture;
using namespace StockFixture;

namespace {

// One expected stock row. The two money fields are sums for the whole quantity, not prices per
// piece.
struct Expected
{
    int storage;
    QString commodity;
    double stock;
    double cmoney;
    double smoney;
};

} // namespace

// The stock procedures of adjustments, transfers and assembly, and the four price procedures,
// each run as "exec NAME 'X'" inside a transaction as the audit runs them. After every case a
// commodity's totals must still be the sum over its storages.
class StockProceduresTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Seeding is pointless after a failed or skipped base SetUp, and the calls would run
        // without a usable database.
        if (HasFatalFailure() || IsSkipped())
            return;
        addStorage(db(), 3, QStringLiteral("分仓"));
        addGoods(db(), QStringLiteral("30001"), QStringLiteral("衬衫"));
        // A and B serve the adjustments, transfers and price changes. C is what gets assembled, S1
        // and S2 are its parts. All belong to goods 30001, which the goods price procedures
        // change.
        addCommodity(db(), QStringLiteral("A"), QStringLiteral("30001"), 10, 20, QStringLiteral("690001"));
        addCommodity(db(), QStringLiteral("B"), QStringLiteral("30001"), 12, 25);
        addCommodity(db(), QStringLiteral("C"), QStringLiteral("30001"), 50, 90);
        addCommodity(db(), QStringLiteral("S1"), QStringLiteral("30001"), 10, 15);
        addCommodity(db(), QStringLiteral("S2"), QStringLiteral("30001"), 20, 30);
    }

    // Rows that are not listed are not compared one by one. A missing stock row reads as 0, so an
    // expected 0 does not prove that a row exists.
    void expectStock(const QList<Expected> &rows)
    {
        for (const Expected &row : rows) {
            SCOPED_TRACE(QStringLiteral("storage %1 commodity %2").arg(row.storage).arg(row.commodity).toStdString());
            // Compared with a tolerance, since quantities and money may come back from the
            // database with small rounding differences.
            EXPECT_NEAR(stock(db(), row.storage, row.commodity).toDouble(), row.stock, 1e-6);
            EXPECT_NEAR(stock(db(), row.storage, row.commodity, QStringLiteral("stock_cmoney")).toDouble(),
                        row.cmoney, 1e-6);
            EXPECT_NEAR(stock(db(), row.storage, row.commodity, QStringLiteral("stock_smoney")).toDouble(),
                        row.smoney, 1e-6);
        }
        EXPECT_EQ(offTotals(db()), QStringList());
    }

    // An empty result means the procedure accepted the document.
    QString failureOf(const QString &procedure, const QString &id)
    {
        try {
            runProcedure(db(), procedure, id);
        } catch (const AppError &error) {
            return error.message();
        }
        return {};
    }
};

TEST_P(StockProceduresTest, AdjustmentAddsItsSignedQuantitiesInItsStorage)
{
    // A loses 3 pieces at 10 and 20, leaving 7, 100 - 30 = 70 and 200 - 60 = 140. B has no stock
    // row yet and gets one with 4 * 12 = 48 and 4 * 25 = 100. The five pieces of A in storage 3
    // must stay out of it.
    putStock(db(), 1, QStringLiteral("A"), 10, 100, 200);
    putStock(db(), 3, QStringLiteral("A"), 5, 50, 100);
    addAdjustment(db(), QStringLiteral("KC00000001"), 1, 2,
                  {{QStringLiteral("A"), -3, 10, 20}, {QStringLiteral("B"), 4, 12, 25}});

    runProcedure(db(), QStringLiteral("zu_audit_adjust_stock"), QStringLiteral("KC00000001"));

    expectStock({{1, QStringLiteral("A"), 7, 70, 140},
                 {1, QStringLiteral("B"), 4, 48, 100},
                 {3, QStringLiteral("A"), 5, 50, 100}});
    // 7 pieces in storage 1 and 5 in storage 3.
    EXPECT_DOUBLE_EQ(commodityValue(db(), QStringLiteral("A"), QStringLiteral("stock")).toDouble(), 12);
}

TEST_P(StockProceduresTest, TransferMovesAtTheRowsPricesAlsoWithinOneStorage)
{
    // Three of four pieces move at 7.5 and 15, taking 22.5 and 45 along and leaving 7.5 and 15.
    // Within one storage the outgoing and incoming parts cancel out, so the row must end as it
    // began, at 4, 30 and 60.
    const struct
    {
        const char *name;
        int output;
        int input;
        QList<Expected> expected;
    } cases[] = {
        {"to another storage", 1, 3, {{1, QStringLiteral("A"), 1, 7.5, 15}, {3, QStringLiteral("A"), 3, 22.5, 45}}},
        {"to the same storage", 1, 1, {{1, QStringLiteral("A"), 4, 30, 60}}},
    };
    // Numbers the documents. Those of an earlier case stay in the database, so each case needs an
    // id of its own.
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Stock rows and commodity totals are reset together. Clearing one alone would leave them
        // apart and make offTotals report the commodity.
        Sql::exec(db(), QStringLiteral("delete from zu_stock"));
        Sql::exec(db(), QStringLiteral("update zu_commodity set stock=0,stock_money=0"));
        putStock(db(), 1, QStringLiteral("A"), 4, 30, 60);
        // The window priced the row at the output storage's averages: 30 / 4 and 60 / 4.
        const QString id = QStringLiteral("DB0000000%1").arg(++n);
        // The row's prices differ from A's own 10 and 20, so booking at the commodity's prices
        // would give other sums.
        addTransfer(db(), id, c.output, c.input, 2, {{QStringLiteral("A"), 3, 7.5, 15}});
        runProcedure(db(), QStringLiteral("zu_audit_allot"), id);
        expectStock(c.expected);
        // A transfer takes out and puts in the same amount, so the commodity's total quantity and
        // cost money do not change.
        EXPECT_DOUBLE_EQ(commodityValue(db(), QStringLiteral("A"), QStringLiteral("stock")).toDouble(), 4);
        EXPECT_DOUBLE_EQ(commodityValue(db(), QStringLiteral("A"), QStringLiteral("stock_money")).toDouble(), 30);
    }
}

TEST_P(StockProceduresTest, AverageDividesIntegralValuesExactly)
{
    // 30 / 4 is 7.5, while a division of integers in SQL would cut it to 7. The second expression
    // divides by zero and must give null instead of an error.
    putStock(db(), 1, QStringLiteral("A"), 4, 30, 61);
    QSqlQuery query = Sql::exec(
        db(), QStringLiteral("select %1,%2 from zu_stock where storage_id=1 and commodity_code='A'")
                  .arg(StockMovement::average(QStringLiteral("stock_cmoney"), QStringLiteral("stock")),
                       StockMovement::average(QStringLiteral("0"), QStringLiteral("0"))));
    // A fatal check, because the values below can only be read from a row.
    ASSERT_TRUE(query.next());
    EXPECT_DOUBLE_EQ(Sql::value(query, 0).toDouble(), 7.5);
    EXPECT_TRUE(Sql::value(query, 1).isNull());
}

TEST_P(StockProceduresTest, AssemblyBuildsAndTakesApartInTheAssemblyStorage)
{
    // Taken from AuditCompose, so the test follows the storage the procedure uses.
    const int storage = AuditCompose::storageId;
    // The opening money matches the parts' prices: 10 pieces at 10 and 15, and 5 pieces at 20 and
    // 30.
    putStock(db(), storage, QStringLiteral("S1"), 10, 100, 150);
    putStock(db(), storage, QStringLiteral("S2"), 5, 100, 150);
    // Quantities are per assembled piece: two of S1 and one of S2 for each C.
    const QList<Line> subs{{QStringLiteral("S1"), 2, 10, 15}, {QStringLiteral("S2"), 1, 20, 30}};

    // Four C use 8 of S1 and 4 of S2, which leaves 2 and 1. C enters at the document's own prices,
    // 4 * 50 = 200 and 4 * 90 = 360, not at the 40 its parts cost.
    addAssembly(db(), QStringLiteral("ZC00000001"), QStringLiteral("C"), 4, 50, 90, 2, subs);
    // Written without a blank, as the assembly window runs it.
    {
        DbTransaction transaction(db());
        Sql::exec(db(), QStringLiteral("exec zu_audit_compose'ZC00000001'"));
        transaction.commit();
    }
    expectStock({{storage, QStringLiteral("C"), 4, 200, 360},
                 {storage, QStringLiteral("S1"), 2, 20, 30},
                 {storage, QStringLiteral("S2"), 1, 20, 30}});

    // A negative quantity takes apart. Starting from the stock booked above, two C go out and 4 of
    // S1 and 2 of S2 come back, each at the same prices as before.
    addAssembly(db(), QStringLiteral("ZC00000002"), QStringLiteral("C"), -2, 50, 90, 2, subs);
    runProcedure(db(), QStringLiteral("zu_audit_compose"), QStringLiteral("ZC00000002"));
    expectStock({{storage, QStringLiteral("C"), 2, 100, 180},
                 {storage, QStringLiteral("S1"), 6, 60, 90},
                 {storage, QStringLiteral("S2"), 3, 60, 90}});
}

TEST_P(StockProceduresTest, RefusesDocumentsThatCannotBeBooked)
{
    // Every document below fails for one reason. ZC1 has no commodity, ZC2 an empty and ZC3 a zero
    // quantity with the same message for both, ZC4 no parts. KC1 is in state 1 and DB1 in state
    // -1, KC2 names an unknown commodity, and DB9 is not added.
    const QList<Line> subs{{QStringLiteral("S1"), 2, 10, 15}};
    addAssembly(db(), QStringLiteral("ZC1"), QString(), 4, 0, 0, 2, subs);
    addAssembly(db(), QStringLiteral("ZC2"), QStringLiteral("C"), QVariant(), 50, 90, 2, subs);
    addAssembly(db(), QStringLiteral("ZC3"), QStringLiteral("C"), 0, 50, 90, 2, subs);
    addAssembly(db(), QStringLiteral("ZC4"), QStringLiteral("C"), 3, 50, 90, 2, {});
    addAdjustment(db(), QStringLiteral("KC1"), 1, 1, {{QStringLiteral("A"), 1, 10, 20}});
    addAdjustment(db(), QStringLiteral("KC2"), 1, 2, {{QStringLiteral("NOPE"), 1, 10, 20}});
    addTransfer(db(), QStringLiteral("DB1"), 1, 3, -1, {{QStringLiteral("A"), 1, 10, 20}});
    const struct
    {
        const char *procedure;
        const char *id;
        // A part of the message is enough, so the test does not depend on its full wording.
        const char *why;
    } cases[] = {
        {"zu_audit_compose", "ZC1", "没有选择商品"},
        {"zu_audit_compose", "ZC2", "组拆数量为空"},
        {"zu_audit_compose", "ZC3", "组拆数量为空"},
        {"zu_audit_compose", "ZC4", "没有子料明细"},
        {"zu_audit_adjust_stock", "KC1", "不是已审核状态"},
        {"zu_audit_adjust_stock", "KC2", "商品 NOPE 不存在"},
        {"zu_audit_allot", "DB1", "不是已审核状态"},
        {"zu_audit_allot", "DB9", "不存在"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(failureOf(QString::fromLatin1(c.procedure), QString::fromLatin1(c.id))
                        .contains(QString::fromUtf8(c.why)));
    }
    // The test puts no stock of its own, so a single row here would come from a refused document.
    EXPECT_EQ(count(db(), QStringLiteral("zu_stock")), 0);
    EXPECT_EQ(offTotals(db()), QStringList());
}

// Rows of several storages give more stock rows than commodity totals: that alone is no missing
// commodity, and a missing one among them is still named.
TEST_P(StockProceduresTest, RowsOfSeveralStoragesMoveAndAMissingCommodityAmongThemIsRefused)
{
    // The column names stand in the first select of each union, because a union takes its names
    // from there. An empty refusal marks a case that must be booked.
    const struct
    {
        const char *name;
        const char *rows; // storage, commodity, quantity
        const char *refusal;
    } cases[] = {
        {"one commodity, two storages", "select 1 s,'A' c,2 q union all select 3,'A',5", ""},
        {"two commodities, two storages", "select 1 s,'A' c,2 q union all select 3,'A',5 union all select 3,'B',1",
         ""},
        {"a missing one", "select 1 s,'A' c,2 q union all select 3,'A',5 union all select 3,'NOPE',1",
         "商品 NOPE 不存在"},
        {"only missing ones", "select 1 s,'NOPE' c,2 q union all select 3,'NOPE',5", "商品 NOPE 不存在"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A booked case leaves stock and totals behind, so each case clears both before it starts.
        Sql::exec(db(), QStringLiteral("delete from zu_stock"));
        Sql::exec(db(), QStringLiteral("update zu_commodity set stock=0,stock_money=0"));
        QString refusal;
        try {
            DbTransaction transaction(db());
            // The query has to deliver storage, commodity, quantity and both money sums under
            // these names. The bound value is there to show that parameters reach the statements
            // built from the query; no quantity in the cases is 0, so the condition drops no row.
            StockMovement::applyRows(
                db(),
                QStringLiteral("select r.s storage_id,r.c commodity_code,r.q quantity,r.q*10 cmoney,r.q*20 smoney "
                               "from (%1) r where r.q<>:none")
                    .arg(QString::fromUtf8(c.rows)),
                {{QStringLiteral("none"), 0}});
            transaction.commit();
        } catch (const AppError &error) {
            refusal = error.message();
        }
        // Tests whether the text has a first character, that is, whether a refusal is expected.
        if (*c.refusal) {
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << refusal.toStdString();
            // In the mixed case the two rows of A could be booked by themselves, yet nothing of
            // them may remain.
            EXPECT_EQ(count(db(), QStringLiteral("zu_stock")), 0);
            EXPECT_EQ(commodityValue(db(), QStringLiteral("A"), QStringLiteral("stock")).toDouble(), 0);
        } else {
            EXPECT_EQ(refusal, QString());
            EXPECT_EQ(stock(db(), 1, QStringLiteral("A")).toDouble(), 2);
            EXPECT_EQ(stock(db(), 3, QStringLiteral("A")).toDouble(), 5);
            // The two rows of A add up to one commodity total, 2 + 5 = 7, while each storage keeps
            // its own quantity.
            EXPECT_EQ(commodityValue(db(), QStringLiteral("A"), QStringLiteral("stock")).toDouble(), 7);
            EXPECT_EQ(offTotals(db()), QStringList());
        }
    }
}

TEST_P(StockProceduresTest, PriceProceduresWriteTheNewPrices)
{
    // Two procedures write to a commodity and two to the goods above it. The word selects the kind
    // of document for addPriceAdjustment, and the last two fields say where the new price must
    // arrive.
    const struct
    {
        const char *word;
        const char *procedure;
        const char *codeColumn;
        const char *newColumn;
        const char *code;
        const char *target;
        const char *targetColumn;
    } kinds[] = {
        {"adjust_cprice", "zu_audit_adjust_cprice", "commodity_code", "newcost_price", "A", "zu_commodity",
         "cost_price"},
        {"adjust_sprice", "zu_audit_adjust_sprice", "commodity_code", "newsales_price", "A", "zu_commodity",
         "sales_price"},
        {"adjust_price", "zu_audit_adjust_price", "goods_code", "newsales_price", "30001", "zu_goods", "price"},
        {"adjust_cost", "zu_audit_adjust_cost", "goods_code", "newcost_price", "30001", "zu_goods", "cost"},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.word);
        const QString word = QString::fromLatin1(k.word);
        const QString code = QString::fromLatin1(k.code);
        const QString key = QString::fromLatin1(k.codeColumn);
        // Queries the database anew on each call, so it shows the price as it stands at that
        // moment.
        auto price = [&] {
            return Sql::scalar(db(), QStringLiteral("select %1 from %2 where %3=:c")
                                         .arg(QString::fromLatin1(k.targetColumn), QString::fromLatin1(k.target), key),
                               {{QStringLiteral("c"), code}})
                .toDouble();
        };
        // Kept to compare with after the refusals, since the starting price differs between the
        // four kinds.
        const double before = price();
        // A row left at 0 and an empty row are refused, naming the row; nothing changes.
        addPriceAdjustment(db(), word, key, QString::fromLatin1(k.newColumn), QStringLiteral("T1"), 2,
                           {{code, 11.5}, {code, 0}});
        addPriceAdjustment(db(), word, key, QString::fromLatin1(k.newColumn), QStringLiteral("T2"), 2,
                           {{code, QVariant()}});
        // Row 1 of T1 holds a valid 11.5, but the price must not change when row 2 is refused.
        EXPECT_TRUE(failureOf(QString::fromLatin1(k.procedure), QStringLiteral("T1")).contains(QStringLiteral("第 2 行")));
        EXPECT_TRUE(failureOf(QString::fromLatin1(k.procedure), QStringLiteral("T2")).contains(QStringLiteral("第 1 行")));
        EXPECT_DOUBLE_EQ(price(), before);
        // When an article stands twice the last row holds.
        addPriceAdjustment(db(), word, key, QString::fromLatin1(k.newColumn), QStringLiteral("T3"), 2,
                           {{code, 11.5}, {code, 12.25}});
        // The expected 12.25 is from the second row; 11.5 would mean that the first one had won.
        runProcedure(db(), QString::fromLatin1(k.procedure), QStringLiteral("T3"));
        EXPECT_DOUBLE_EQ(price(), 12.25);
        // Saved but not audited: refused.
        addPriceAdjustment(db(), word, key, QString::fromLatin1(k.newColumn), QStringLiteral("T4"), 1, {{code, 9}});
        EXPECT_TRUE(failureOf(QString::fromLatin1(k.procedure), QStringLiteral("T4")).contains(QStringLiteral("不是已审核")));
        EXPECT_DOUBLE_EQ(price(), 12.25);
    }
    // The other commodity is not touched.
    EXPECT_DOUBLE_EQ(commodityValue(db(), QStringLiteral("B"), QStringLiteral("cost_price")).toDouble(), 12);
}

// Has the whole suite run for each parameter the macro supplies.
ZU_INSTANTIATE_BACKENDS(StockProceduresTest);
