/*
 * Checks which receipts the list's search statement returns for given conditions. SetUp stores
 * five receipts whose suppliers, storages, states, times and commodities differ just enough to
 * tell the conditions apart. A table of cases fills in a fresh set of conditions, found() turns it
 * into a statement, runs it with its bound values and returns the last digits of the numbers
 * found. Changing one stored receipt can change the expected result of several cases, so the two
 * tables must be kept in step.
 */
#include "PurchaseFixture.h"
#include "TestDatabase.h"

#include "db/SqlStatement.h"
#include "framework/document/DocumentSearch.h"
#include "modules/stock/PurchaseReceipt.h"

#include <QSqlQuery>

using namespace PurchaseFixture;

// The receipt list's statement for the search conditions, run on both backends.
class PurchSearchTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The base SetUp may have failed or skipped without ending this one, and then there is no
        // database to fill.
        if (HasFatalFailure() || IsSkipped())
            return;
        addSupplier(db(), QStringLiteral("000001"), QStringLiteral("甲"));
        addSupplier(db(), QStringLiteral("000002"), QStringLiteral("乙"));
        addStorage(db(), 3, QStringLiteral("分仓"));
        addGoods(db(), QStringLiteral("20001"), QStringLiteral("衬衫"), QStringLiteral("000001"));
        addCommodity(db(), QStringLiteral("20001001"), QStringLiteral("20001"), 10, 20,
                     QStringLiteral("690001"));
        addCommodity(db(), QStringLiteral("20001002"), QStringLiteral("20001"), 10, 20,
                     QStringLiteral("690002"));
        // number, supplier, storage, state, entry time, audit time, commodity
        receipt("JH00000001", "000001", 1, 1, "2026-03-04 23:59:59", nullptr, "20001001");
        // Entry times sit on the edges of 5 March: receipt 1 is one second before the day, 2 on
        // its first second, 3 on its last and 4 on the first second of the next day.
        receipt("JH00000002", "000001", 1, 2, "2026-03-05 00:00:00", "2026-03-06 08:00:00", "20001002");
        receipt("JH00000003", "000002", 3, -1, "2026-03-05 23:59:59", nullptr, "20001001");
        receipt("JH00000004", "000002", 1, 3, "2026-03-06 00:00:00", "2026-03-06 23:59:59", "20001002");
        // The audit at midnight on 7 March lies just past the day that receipt 4 closes at
        // 23:59:59, so a search for audits of 6 March must find 4 but not 5.
        receipt("JH00000005", "000001", 3, 4, "2026-03-05 12:00:00", "2026-03-07 00:00:00", "20001001");
    }

    void receipt(const char *id, const char *supplier, int storage, int state, const char *input,
                 const char *audit, const char *commodity)
    {
        addReceipt(db(), QString::fromLatin1(id), QString::fromLatin1(supplier), storage, state,
                   {{QString::fromLatin1(commodity), 1, 10, 20}});
        // Times and persons are not among the arguments of addReceipt(), so they are written
        // afterwards. Without an audit time both audit columns are bound as null. The entry person
        // differs only for the number ending in 3, which lets a search by person find exactly one
        // receipt.
        Sql::exec(db(),
                  QStringLiteral(
                      "update zu_purch_master set input_time=:i,audit_time=:a,audit_ren=:ar,input_ren=:ir "
                      "where purch_id=:id"),
                  {{QStringLiteral("i"), QString::fromLatin1(input)},
                   {QStringLiteral("a"), audit ? QVariant(QString::fromLatin1(audit)) : QVariant()},
                   {QStringLiteral("ar"), audit ? QVariant(QStringLiteral("李四")) : QVariant()},
                   {QStringLiteral("ir"), QString::fromLatin1(id).endsWith(QLatin1Char('3'))
                                              ? QStringLiteral("王五")
                                              : QStringLiteral("张三")},
                   {QStringLiteral("id"), QString::fromLatin1(id)}});
    }

    QStringList found(const DocumentSearchConditions &conditions)
    {
        const DocumentSearch search(PurchaseReceipt::kind(), PurchaseReceipt::listSelect());
        const DocumentSearch::Statement statement = search.statement(conditions);
        // The order is appended here so that the result can be compared as a list. The values
        // travel separately in params and are bound, not written into the text.
        QSqlQuery query = Sql::exec(
            db(), statement.sql + QStringLiteral(" order by zu_purch_master.purch_id"), statement.params);
        QStringList ids;
        // The five numbers differ only in their last digit, so that digit is enough to identify a
        // receipt.
        while (query.next())
            ids.append(Sql::value(query, QStringLiteral("purch_id")).toString().right(1));
        return ids;
    }
};

TEST_P(PurchSearchTest, EachConditionFindsWhatItSays)
{
    const QDate day(2026, 3, 5);
    struct Case
    {
        // Shown by SCOPED_TRACE when the case fails.
        const char *name;
        // Changes only the fields the case is about; the others keep their defaults and must not
        // narrow the search.
        std::function<void(DocumentSearchConditions &)> set;
        QStringList expected; // last digit of the numbers
    };
    // The cases only read, so all of them share the receipts from SetUp. Lambdas that use the day
    // capture it by reference, which holds because it lives in the same function as the list.
    const QList<Case> cases = {
        {"no conditions", [](DocumentSearchConditions &) {}, {"1", "2", "3", "4", "5"}},
        {"audited and cancelled",
         [](DocumentSearchConditions &c) {
             // Several states are alternatives: a receipt matches if it has one of them, here 2 or
             // -1.
             c.states = {2, -1};
         },
         {"2", "3"}},
        {"saved, settled and paid",
         [](DocumentSearchConditions &c) {
             c.states = {1, 3, 4};
         },
         {"1", "4", "5"}},
        {"one entry day",
         [&](DocumentSearchConditions &c) { c.inputFrom = c.inputTo = day; },
         {"2", "3", "5"}},
        {"entry from a day on",
         [&](DocumentSearchConditions &c) { c.inputFrom = day; },
         {"2", "3", "4", "5"}},
        {"entry up to a day", [&](DocumentSearchConditions &c) { c.inputTo = day; }, {"1", "2", "3", "5"}},
        {"one audit day",
         [&](DocumentSearchConditions &c) { c.auditFrom = c.auditTo = day.addDays(1); },
         {"2", "4"}},
        {"number", [](DocumentSearchConditions &c) { c.number = QStringLiteral("JH00000004"); }, {"4"}},
        {"order number",
         [](DocumentSearchConditions &c) {
             // A column and the value it must equal. No receipt above is given an order number, so
             // nothing is found.
             c.masterEquals = {{QStringLiteral("order_id"), QStringLiteral("DH1")}};
         },
         {}},
        {"commodity",
         [](DocumentSearchConditions &c) { c.commodityCode = QStringLiteral("20001002"); },
         {"2", "4"}},
        {"bar code", [](DocumentSearchConditions &c) { c.bar = QStringLiteral("690001"); }, {"1", "3", "5"}},
        {"brand", [](DocumentSearchConditions &c) { c.brandId = 1; }, {"1", "2", "3", "4", "5"}},
        {"other brand", [](DocumentSearchConditions &c) { c.brandId = 2; }, {}},
        {"storage", [](DocumentSearchConditions &c) { c.storageId = 3; }, {"3", "5"}},
        {"supplier",
         [](DocumentSearchConditions &c) { c.supplierCode = QStringLiteral("000002"); },
         {"3", "4"}},
        {"entry person", [](DocumentSearchConditions &c) { c.inputRen = QStringLiteral("王五"); }, {"3"}},
        {"audit person",
         [](DocumentSearchConditions &c) { c.auditRen = QStringLiteral("李四"); },
         {"2", "4", "5"}},
        {"several",
         [&](DocumentSearchConditions &c) {
             // Different conditions must all hold. The supplier alone gives 1, 2, 5 and the
             // storage alone 1, 2, 4; together they leave 1 and 2, whose states 1 and 2 are both
             // asked for.
             c.supplierCode = QStringLiteral("000001");
             c.storageId = 1;
             c.states = {1, 2};
         },
         {"1", "2"}},
        // A quote is a character of the value and nothing else.
        {"quote in the number",
         [](DocumentSearchConditions &c) { c.number = QStringLiteral("JH' or '1'='1"); },
         {}},
        {"quote in the person",
         [](DocumentSearchConditions &c) { c.inputRen = QStringLiteral("x' or 1=1 --"); },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for every case keeps one case's conditions out of the next.
        DocumentSearchConditions conditions;
        c.set(conditions);
        // EXPECT instead of ASSERT lets the remaining cases run after a mismatch.
        EXPECT_EQ(found(conditions), c.expected);
    }
}

TEST_P(PurchSearchTest, TheListOpensEmpty)
{
    const DocumentSearch search(PurchaseReceipt::kind(), PurchaseReceipt::listSelect());
    // Five receipts are stored at this point, so getting no row is the doing of the statement and
    // not of an empty table.
    EXPECT_FALSE(Sql::exists(db(), search.emptyStatement()));
}

// Instantiates both tests of the class; without it their bodies would not run.
ZU_INSTANTIATE_BACKENDS(PurchSearchTest);
