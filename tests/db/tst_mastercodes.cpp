/*
 * Checks how codes for goods, suppliers, commodities and plain ids are made from counter values.
 * The first tests cover the pure rules from number to code without a database. The fixture's tests
 * then draw from the counters in zu_tables, where a code already in use is passed over and the
 * next number is tried.
 */
#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/MasterCodes.h"
#include "db/SqlStatement.h"

#include <gtest/gtest.h>

namespace {

struct CodeCase
{
    int number;
    const char *code;
};

class GoodsCodeRule : public ::testing::TestWithParam<CodeCase>
{
};

TEST_P(GoodsCodeRule, GivesTheCodeOfTheCounterValue)
{
    EXPECT_EQ(MasterCodes::goodsCode(GetParam().number), QString::fromLatin1(GetParam().code));
}

// 1 and 10001 both give 20001, so different counter values can share a code. A code made from a
// new number may therefore be taken already.
INSTANTIATE_TEST_SUITE_P(Values, GoodsCodeRule,
                         ::testing::Values(CodeCase{1, "20001"}, CodeCase{9999, "29999"}, CodeCase{10001, "20001"},
                                           CodeCase{29999, "29999"}, CodeCase{30000, "30000"},
                                           CodeCase{123456, "23456"}));

class SupplierCodeRule : public ::testing::TestWithParam<CodeCase>
{
};

TEST_P(SupplierCodeRule, KeepsTheLastSixDigits)
{
    EXPECT_EQ(MasterCodes::supplierCode(GetParam().number), QString::fromLatin1(GetParam().code));
}

// Short numbers are padded with zeros and long ones lose their leading digits: 1234567 becomes
// 234567, and 1000000 becomes 000000.
INSTANTIATE_TEST_SUITE_P(Values, SupplierCodeRule,
                         ::testing::Values(CodeCase{1, "000001"}, CodeCase{123, "000123"},
                                           CodeCase{999999, "999999"}, CodeCase{1000000, "000000"},
                                           CodeCase{1234567, "234567"}));

TEST(CommodityCodeRule, AppendsTheLastThreeDigitsToTheGoodsCode)
{
    EXPECT_EQ(MasterCodes::commodityCode(QStringLiteral("20001"), 1), QStringLiteral("20001001"));
    EXPECT_EQ(MasterCodes::commodityCode(QStringLiteral("20001"), 999), QStringLiteral("20001999"));
    // 1000 has 000 as its last three digits, so the suffix starts over and does not grow to four
    // digits.
    EXPECT_EQ(MasterCodes::commodityCode(QStringLiteral("20001"), 1000), QStringLiteral("20001000"));
}

class MasterCodesTest : public DatabaseTest
{
protected:
    int counter(const QString &key) const
    {
        return Sql::scalar(db(), QStringLiteral("select num from zu_tables where table_name=:key"),
                           {{QStringLiteral("key"), key}})
            .toInt();
    }
};

TEST_P(MasterCodesTest, TheFirstCodesOfAnEmptyDatabase)
{
    EXPECT_EQ(MasterCodes::nextGoodsCode(db()), QStringLiteral("20001"));
    EXPECT_EQ(MasterCodes::nextSupplierCode(db()), QStringLiteral("000001"));
    EXPECT_EQ(MasterCodes::nextCommodityCode(db(), QStringLiteral("20001")), QStringLiteral("20001001"));
    // The same goods code again moves on to suffix 002.
    EXPECT_EQ(MasterCodes::nextCommodityCode(db(), QStringLiteral("20001")), QStringLiteral("20001002"));
}

TEST_P(MasterCodesTest, ATakenGoodsCodeIsSkipped)
{
    Sql::exec(db(), QStringLiteral("insert into zu_goods(goods_code,group_id,goods_name,brand_id) "
                                   "values('20001',1,'a',1)"));
    Sql::exec(db(), QStringLiteral("insert into zu_goods(goods_code,group_id,goods_name,brand_id) "
                                   "values('20002',1,'b',1)"));
    EXPECT_EQ(MasterCodes::nextGoodsCode(db()), QStringLiteral("20003"));
    // Numbers 1 and 2 gave taken codes and 3 gave the free one; skipped numbers are used up, not
    // handed back.
    EXPECT_EQ(counter(QStringLiteral("zu_goods")), 3);
}

TEST_P(MasterCodesTest, ASupplierCodeWhoseAccountRowIsLeftIsSkipped)
{
    // The supplier was deleted; its account row outlives it and still holds the code.
    Sql::exec(db(), QStringLiteral("insert into zu_supplier_account(supplier_code) values('000001')"));
    // The counter's first number makes 000001, which the account row holds, so the second is used.
    EXPECT_EQ(MasterCodes::nextSupplierCode(db()), QStringLiteral("000002"));
}

TEST_P(MasterCodesTest, APlainIdSkipsRowsEnteredByOtherMeans)
{
    // The schema seeds brand 1 and its counter; a brand 2 was entered without the counter.
    Sql::exec(db(), QStringLiteral("insert into zu_brand(brand_id,brand_name) values(2,'x')"));
    // The counter stands at the seeded 1, so it offers 2, finds that row, and goes on to 3.
    EXPECT_EQ(MasterCodes::nextId(db(), QStringLiteral("zu_brand"), QStringLiteral("zu_brand"),
                                  QStringLiteral("brand_id")),
              3);
}

TEST_P(MasterCodesTest, RunningOutIsAClearError)
{
    try {
        // The check calls every code taken, so the search can end only at its limit, given as 3.
        MasterCodes::next(db(), QStringLiteral("k"), [](int n) { return QString::number(n); },
                          [](const QString &) { return true; }, 3);
        FAIL() << "no error";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("编码已经用完"))) << e.message().toStdString();
    }
    // The failed search still moved the counter: all three numbers stay used.
    EXPECT_EQ(counter(QStringLiteral("k")), 3);
}

TEST_P(MasterCodesTest, ACounterFailureThrowsInsteadOfGivingACodeFromZero)
{
    // Without its table the counter cannot be read or written, and the error must reach the
    // caller.
    Sql::exec(db(), QStringLiteral("drop table zu_tables"));
    EXPECT_THROW(MasterCodes::nextGoodsCode(db()), AppError);
}

ZU_INSTANTIATE_BACKENDS(MasterCodesTest);

} // namespace
