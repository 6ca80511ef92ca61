/*
 * Checks how SkuMapping attaches a commodity code to a SKU row, looking at the returned result,
 * the message boxes shown and the rows left in the database. SetUp seeds SKUs and commodities
 * whose ids, codes and barcodes overlap; a test then calls mapTyped, mapPicked or write, and the
 * helpers read the tables back with their own SQL. The derived fixture adds a session and a
 * program directory for the picker tests, where the modal handler has to be registered before the
 * mapping call.
 */
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "PickTestData.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"
#include "dialogs/SkuMapping.h"
#include "dialogs/ufrmCommoditySelected.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "common/AppPaths.h"

#include <QTemporaryDir>

namespace {
// Both columns are needed to name one row: the seed data holds sku_id S1 under item 501 and again
// under 777.
QVariantMap skuKey(const QString &numIid, const QString &skuId)
{
    return {{QStringLiteral("num_iid"), numIid}, {QStringLiteral("sku_id"), skuId}};
}
} // namespace

class SkuMappingTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be tested here before db() is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        insertPickRows(db());
        // S1 occurs under two items and K1 under two products, so a write that ignored one key
        // column would change a second row. Of the SKUs inserted here only 501/S1 starts with a
        // code; the others start as NULL.
        for (const char *statement : {
                 "insert into tb_sku(num_iid,sku_id,properties,commodity_code)"
                 " values('501','S1','p1','G001001')",
                 "insert into tb_sku(num_iid,sku_id,properties,commodity_code) values('501','S2','p2',null)",
                 "insert into tb_sku(num_iid,sku_id,properties,commodity_code) values('777','S1','p1',null)",
                 // One commodity's barcode is another's code: the code wins.
                 "insert into zu_commodity(commodity_code,goods_code,style,color,bar,state)"
                 " values('G002002','G002','XL','黑','G001002',0)",
                 // A second commodity without a barcode, so a blank value would match both.
                 "insert into zu_commodity(commodity_code,goods_code,style,color,bar,state)"
                 " values('G004001','G004','S','红','',0)",
                 "insert into zu_commodity(commodity_code,goods_code,style,color,bar,state)"
                 " values('G004002','G004','M','红','',0)",
                 "insert into fx_Sku(pid,id,name,commodity_code) values('P1','K1','红',null)",
                 "insert into fx_Sku(pid,id,name,commodity_code) values('P2','K1','蓝',null)",
             })
            Sql::exec(db(), QString::fromUtf8(statement));
    }

    // Hands back the raw QVariant so a test can tell SQL NULL from an empty string.
    QVariant mapped(const QString &numIid, const QString &skuId) const
    {
        return Sql::scalar(db(),
                           QStringLiteral("select commodity_code from tb_sku where num_iid=:n and sku_id=:s"),
                           {{QStringLiteral("n"), numIid}, {QStringLiteral("s"), skuId}});
    }
    // Every mapping of tb_sku as "num_iid/sku_id=code", to see that nothing else moved.
    QStringList allMappings() const
    {
        QStringList rows;
        QSqlQuery q = Sql::exec(db(), QStringLiteral("select num_iid,sku_id,commodity_code from tb_sku"));
        while (q.next())
            rows.append(q.value(0).toString() + '/' + q.value(1).toString() + '=' + q.value(2).toString());
        // The select has no order by, so an update may change the order in which rows come back;
        // sorting makes two snapshots comparable.
        rows.sort();
        return rows;
    }
    SkuMapping platform() const { return SkuMapping(SkuMappingTarget::platformSku(), db()); }

    MessageBoxRecorder boxes;
};

TEST_P(SkuMappingTest, ABarcodeMapsToItsCommodityAndTheCellShowsTheCode)
{
    // The barcode is typed with a space on either side and must still be found: 690003 leads to
    // G002001.
    const auto result =
        platform().mapTyped(nullptr, skuKey("501", "S2"), QStringLiteral(" 690003 "), QString());
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.cellText, QStringLiteral("G002001"));
    EXPECT_EQ(mapped("501", "S2").toString(), QStringLiteral("G002001"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的修改商品对应关系吗？")});
    // The same sku_id of another item is another SKU.
    EXPECT_TRUE(mapped("777", "S1").isNull());
}

TEST_P(SkuMappingTest, AValueThatIsOneCodeAndAnothersBarcodeTakesTheCode)
{
    // G001002 is also the barcode of G002002 from SetUp, so a lookup that tried barcodes first
    // would return G002002 here.
    EXPECT_EQ(platform().findCommodity(QStringLiteral("G001002")), QStringLiteral("G001002"));
    EXPECT_EQ(platform().findCommodity(QStringLiteral("690002")), QStringLiteral("G001002"));
    // A disabled goods item's commodity is still found: the mapping ignores states.
    EXPECT_EQ(platform().findCommodity(QStringLiteral("G003001")), QStringLiteral("G003001"));
}

struct UnmappedCase
{
    const char *name;
    const char *typed;
    bool answer;            // the answer to the question, when it is asked (OK when none is queued)
    const char *cell;       // what the cell shows afterwards
    QStringList boxes;      // the boxes shown, in order
};

// Every way a typed value does not map leaves every mapping in the database as it was.
TEST_P(SkuMappingTest, ValuesThatDoNotMapLeaveTheDatabaseAsItWas)
{
    // An unknown value empties the cell although the row keeps G001001, while blank input puts the
    // old code back without a box. As a barcode, an empty value would match both G004001 and
    // G004002.
    const QList<UnmappedCase> cases{
        {"unknown", "NOPE", true, "", {QStringLiteral("此商品不存在！")}},
        {"blank", "   ", true, "G001001", {}},
        {"empty", "", true, "G001001", {}},
        {"cancelled", "690002", false, "G001001", {QStringLiteral("真的修改商品对应关系吗？")}},
    };
    const QStringList before = allMappings();
    for (const UnmappedCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder lives for the whole test, so boxes from the previous case would otherwise
        // count towards this one.
        boxes.clear();
        if (!c.answer)
            boxes.answerNext(false);
        const auto result = platform().mapTyped(nullptr, skuKey("501", "S1"), QString::fromUtf8(c.typed),
                                                QStringLiteral("G001001"));
        EXPECT_FALSE(result.written);
        EXPECT_EQ(result.cellText, QString::fromUtf8(c.cell));
        EXPECT_EQ(boxes.texts(), c.boxes);
        EXPECT_EQ(allMappings(), before);
    }
}

TEST_P(SkuMappingTest, ASkuMovesFromOneCommodityToAnother)
{
    ASSERT_TRUE(platform().mapTyped(nullptr, skuKey("501", "S1"), "G002002", "G001001").written);
    EXPECT_EQ(mapped("501", "S1").toString(), QStringLiteral("G002002"));
    EXPECT_EQ(platform().storedCode(skuKey("501", "S1")), QStringLiteral("G002002"));
    EXPECT_TRUE(platform().storedCode(skuKey("501", "S2")).isEmpty());
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from tb_sku where commodity_code='G001001'").toInt(), 0);
}

TEST_P(SkuMappingTest, AFailedWriteShowsTheErrorAndKeepsTheStoredCode)
{
    // The SKU went away (a download removed it) between showing and mapping.
    Sql::exec(db(), QStringLiteral("delete from tb_sku where num_iid='501' and sku_id='S2'"));
    // Taken after the delete, so the missing row itself does not count as a change.
    const QStringList before = allMappings();
    // No SKU seeded here holds G001002, so that text in the result comes from the previous cell
    // text passed in.
    const auto result = platform().mapTyped(nullptr, skuKey("501", "S2"), "G002001", "G001002");
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.cellText, QStringLiteral("G001002"));
    // The question comes first and the error second; the ASSERT ends the test before at(1) could
    // run past a shorter list.
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes().at(1).kind, MessageBoxPresenter::Kind::Error);
    EXPECT_EQ(allMappings(), before);
}

TEST_P(SkuMappingTest, TheDistributionTargetWritesOneSkuByProductAndSkuId)
{
    SkuMapping distribution(SkuMappingTarget::distributionSku(), db());
    const QVariantMap key{{QStringLiteral("pid"), QStringLiteral("P2")},
                          {QStringLiteral("id"), QStringLiteral("K1")}};
    ASSERT_TRUE(distribution.mapTyped(nullptr, key, "690001", QString()).written);
    EXPECT_EQ(Sql::scalar(db(), "select commodity_code from fx_Sku where pid='P2' and id='K1'").toString(),
              QStringLiteral("G001001"));
    EXPECT_TRUE(Sql::scalar(db(), "select commodity_code from fx_Sku where pid='P1' and id='K1'").isNull());
    // Writing a null code removes the mapping: the column has to read back as NULL, and an empty
    // string would fail the check.
    distribution.write(key, QString());
    EXPECT_TRUE(Sql::scalar(db(), "select commodity_code from fx_Sku where pid='P2' and id='K1'").isNull());
}

TEST_P(SkuMappingTest, AKeyWithoutOneOfItsColumnsIsRefused)
{
    // With sku_id alone the key would fit S1 of both 501 and 777, so write has to throw instead of
    // updating.
    EXPECT_THROW(platform().write({{QStringLiteral("sku_id"), QStringLiteral("S1")}}, "G002001"), AppError);
    EXPECT_EQ(mapped("501", "S1").toString(), QStringLiteral("G001001"));
}

class SkuMappingPickTest : public SkuMappingTest
{
protected:
    void SetUp() override
    {
        SkuMappingTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        AppPaths::setProgramDir(programDir.path());
    }
    void TearDown() override
    {
        // Session and program directory are set through static calls, so leftovers would carry
        // over into the next test. GoogleTest runs TearDown even when SetUp returned early, so
        // these calls can also come without a matching open.
        AppPaths::setProgramDir(QString());
        Session::close();
        SkuMappingTest::TearDown();
    }
    QTemporaryDir programDir;
};

// The picker offers every commodity, also those of a disabled goods item, and the chosen one maps.
TEST_P(SkuMappingPickTest, APickedCommodityMapsAfterTheQuestion)
{
    QStringList offered;
    // Registered before mapPicked, which runs the dialog before it returns. Capturing offered by
    // reference works because the handler runs while this test is still on the stack.
    whenModal<TfrmCommoditySelected>([&offered](TfrmCommoditySelected *picker) {
        offered = shownKeys(*picker);
        picker->mainQuery()->locate("commodity_code", "G003001");
        // Emits the grid's signal for the located row, as a double click would. The grid is found
        // by object name, so renaming cxGrid1 would leave a null pointer here.
        emit picker->findChild<DataGrid *>(QStringLiteral("cxGrid1"))
            ->rowDoubleClicked(picker->mainQuery()->currentRow());
    });
    const auto result = platform().mapPicked(nullptr, skuKey("501", "S2"), QString());
    EXPECT_TRUE(offered.contains(QStringLiteral("G003001")));
    // Three of the seven come from SetUp (G002002, G004001, G004002); the other four are G001001,
    // G001002, G002001 and G003001.
    EXPECT_EQ(offered.size(), 7);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.cellText, QStringLiteral("G003001"));
    EXPECT_EQ(mapped("501", "S2").toString(), QStringLiteral("G003001"));
}

TEST_P(SkuMappingPickTest, ACancelledPickKeepsTheStoredCode)
{
    whenModal<TfrmCommoditySelected>([](TfrmCommoditySelected *picker) { picker->reject(); });
    const auto result = platform().mapPicked(nullptr, skuKey("501", "S1"), QStringLiteral("G001001"));
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.cellText, QStringLiteral("G001001"));
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(mapped("501", "S1").toString(), QStringLiteral("G001001"));
}

// TEST_P cases run only for suites that are instantiated, so the derived fixture needs a line of
// its own.
ZU_INSTANTIATE_BACKENDS(SkuMappingTest);
ZU_INSTANTIATE_BACKENDS(SkuMappingPickTest);
