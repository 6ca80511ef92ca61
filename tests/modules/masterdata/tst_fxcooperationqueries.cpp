// The cooperations' statements, the conditions of their search dialog and the names shown for
// the platform's codes.
#include "MasterDataFixture.h"

#include "dialogs/ufrmFxCooperationFind.h"
#include "framework/find/FindEditorText.h"
#include "modules/masterdata/zuBIM70/FxCooperationQueries.h"

#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// The name functions work on plain strings, so this test needs no fixture and runs once instead of
// once for each backend.
TEST(FxCooperationNames, TradeTypesStatesAndPaywaysHaveTheirNames)
{
    // The names come out in one fixed order whatever the order of the codes: "OFFTRANSFER,ALIPAY"
    // gives 支付宝 before 转帐, just as "ALIPAY,OFFTRANSFER," does. The comma that ends a list adds no
    // empty name, and a code without a name, such as CASH, adds nothing.
    const struct
    {
        const char *payway;
        const char *name;
    } payways[] = {
        {"ALIPAY,OFFTRANSFER,", "支付宝,转帐"},
        {"OFFTRANSFER,ALIPAY", "支付宝,转帐"},
        {"OFFSETTLEMENT,OFFPREPAY,OFFTRANSFER,ALIPAY", "支付宝,预付款,转帐,后期结算"},
        {"OFFPREPAY", "预付款"},
        {"", ""},
        {"CASH", ""},
    };
    for (const auto &c : payways) {
        EXPECT_EQ(FxCooperationQueries::authPaywayName(QString::fromUtf8(c.payway)),
                  QString::fromUtf8(c.name))
            << c.payway;
    }
    EXPECT_EQ(FxCooperationQueries::tradeTypeName("AGENT"), QStringLiteral("代销"));
    EXPECT_EQ(FxCooperationQueries::tradeTypeName("DEALER"), QStringLiteral("经销"));
    // A code without a name gives an empty string, not the code itself.
    EXPECT_EQ(FxCooperationQueries::tradeTypeName("ALL"), QString());
    EXPECT_EQ(FxCooperationQueries::statusName("NORMAL"), QStringLiteral("正常"));
    EXPECT_EQ(FxCooperationQueries::statusName("END"), QStringLiteral("终止"));
    EXPECT_EQ(FxCooperationQueries::statusName("ENDING"), QStringLiteral("终止中.."));
    // Codes are compared with their case, so the lower-case spelling counts as unknown.
    EXPECT_EQ(FxCooperationQueries::statusName("normal"), QString());
}

// The rows repeat ids between shops: grade 1 and product line L1 exist for both 店甲 and 店乙, so a
// statement that joins by id without the shop returns extra rows. C3 has grade 2, for which 店甲 has
// no row.
class FxCooperationQueriesTest : public MasterDataFixture
{
protected:
    void SetUp() override
    {
        MasterDataFixture::SetUp();
        // A fatal failure or a skip in the base SetUp returns from that function alone, so it has
        // to be asked for here before the inserts use the database.
        if (HasFatalFailure() || IsSkipped())
            return;
        const char *rows[] = {
            "insert into fx_grade(nick,grade_id,name) values('店甲',1,'金牌')",
            "insert into fx_grade(nick,grade_id,name) values('店乙',1,'银牌')",
            "insert into fx_Cooperation(cooperate_id,supplier_nick,distributor_nick,grade_id,start_date,"
            "end_date,status,trade_type) values('C1','店甲','分销一',1,'2024-03-01 00:00:00',"
            "'2024-06-30 23:59:59','NORMAL','AGENT')",
            "insert into fx_Cooperation(cooperate_id,supplier_nick,distributor_nick,grade_id,start_date,"
            "end_date,status,trade_type) values('C2','店乙','分销二',1,'2024-03-10 18:30:00',"
            "'2024-12-31 00:00:00','END','DEALER')",
            "insert into fx_Cooperation(cooperate_id,supplier_nick,distributor_nick,grade_id,start_date,"
            "end_date,status,trade_type) values('C3','店甲','分销三',2,'2024-03-11 00:00:00',"
            "'2025-01-01 00:00:00','ENDING','AGENT')",
            "insert into fx_ProductCat(nick,id,name) values('店甲','L1','女装线')",
            "insert into fx_ProductCat(nick,id,name) values('店乙','L1','童装线')",
            "insert into fx_ProductCat(nick,id,name) values('店甲','L2','鞋线')",
            "insert into fx_product_line(cooperate_id,ProductCat_id) values('C1','L1')",
            "insert into fx_product_line(cooperate_id,ProductCat_id) values('C1','L2')",
            "insert into fx_product_line(cooperate_id,ProductCat_id) values('C2','L1')",
        };
        for (const char *sql : rows)
            Sql::exec(db(), QString::fromUtf8(sql));
    }
    // Gives the rows as "a/b", sorted so that the order of the result does not matter. Repeated
    // rows stay in the list, so a join that multiplies rows shows up, and a null column reads as
    // empty text.
    QStringList rows(const QString &sql, const QVariantMap &params, const QString &a, const QString &b)
    {
        QStringList found;
        QSqlQuery query = Sql::exec(db(), sql, params);
        while (query.next())
            found.append(Sql::value(query, a).toString() + QLatin1Char('/')
                         + Sql::value(query, b).toString());
        found.sort();
        return found;
    }

    QTemporaryDir dir;
};

TEST_P(FxCooperationQueriesTest, EachCooperationShowsOnceWithTheGradeOfItsSuppliersShop)
{
    // C1 would show twice, with 金牌 and 银牌, if the grade were joined by its id alone. C3 has no
    // matching grade and must still be listed, with an empty name.
    EXPECT_EQ(rows(FxCooperationQueries::cooperationSql(), {}, "cooperate_id", "name"),
              (QStringList{QStringLiteral("C1/金牌"), QStringLiteral("C2/银牌"), QStringLiteral("C3/")}));
}

TEST_P(FxCooperationQueriesTest, ACooperationListsTheProductLinesOfItsSuppliersShop)
{
    const QString sql = FxCooperationQueries::productLineSql();
    // L1 is 女装线 for C1 and 童装线 for C2, because the line's shop has to be the cooperation's
    // supplier.
    EXPECT_EQ(rows(sql, {{"cooperate_id", "C1"}}, "id", "name"),
              (QStringList{QStringLiteral("L1/女装线"), QStringLiteral("L2/鞋线")}));
    EXPECT_EQ(rows(sql, {{"cooperate_id", "C2"}}, "id", "name"),
              (QStringList{QStringLiteral("L1/童装线")}));
}

TEST_P(FxCooperationQueriesTest, EachFilledEditorNarrowsTheCooperations)
{
    struct Case
    {
        const char *name;
        QList<QPair<QString, QString>> editors;
        QStringList expected;
    };
    // An upper date takes in its whole day and nothing of the next: up to 2024-03-10 keeps C2,
    // started at 18:30 that day, and drops C3, started at 00:00 on the 11th. The combo texts match
    // the bare stored code although they carry a name in brackets or a blank at the end. The
    // quoted text is compared as a value, so it matches no nick.
    const QList<Case> cases{
        {"nothing filled", {}, {"C1", "C2", "C3"}},
        {"cooperation id", {{"cxTextEdit1", "C2"}}, {"C2"}},
        {"supplier", {{"cxTextEdit3", "店甲"}}, {"C1", "C3"}},
        {"distributor", {{"cxTextEdit2", "分销三"}}, {"C3"}},
        {"started from", {{"cxDateEdit1", "2024-03-10"}}, {"C2", "C3"}},
        {"started up to and on that day", {{"cxDateEdit2", "2024-03-10"}}, {"C1", "C2"}},
        {"started on one day", {{"cxDateEdit1", "2024-03-10"}, {"cxDateEdit2", "2024-03-10"}}, {"C2"}},
        {"ends up to and on that day", {{"cxDateEdit4", "2024-06-30"}}, {"C1"}},
        {"ends from", {{"cxDateEdit3", "2024-12-31"}}, {"C2", "C3"}},
        {"agent", {{"cxComboBox1", "AGENT(代销) "}}, {"C1", "C3"}},
        {"dealer", {{"cxComboBox1", "DEALER(经销)"}}, {"C2"}},
        {"normal", {{"cxComboBox3", "NORMAL "}}, {"C1"}},
        {"ending", {{"cxComboBox3", "ENDING"}}, {"C3"}},
        {"a quote in a nick", {{"cxTextEdit2", "x' or 'a'='a"}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, so no text is left over from the case before.
        TfrmFxCooperationFind find;
        find.setSchemeFilePath(dir.filePath(QStringLiteral("FindDef.xml")));
        find.show();
        for (const auto &[editor, text] : c.editors) {
            QWidget *widget = find.findChild<QWidget *>(editor);
            ASSERT_NE(widget, nullptr) << editor.toStdString();
            ASSERT_TRUE(FindEditorText::setText(widget, text)) << editor.toStdString();
        }
        const SearchConditions conditions = FxCooperationQueries::conditions(find);
        QStringList ids;
        // The conditions are appended as text to the statement, which therefore has to stay valid
        // both with none of them and with several; their values travel separately as parameters.
        QSqlQuery query = Sql::exec(db(), FxCooperationQueries::cooperationSql() + conditions.sql(),
                                    conditions.params());
        while (query.next())
            ids.append(Sql::value(query, QStringLiteral("cooperate_id")).toString());
        ids.sort();
        EXPECT_EQ(ids, c.expected);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join('\n').toStdString();
}

ZU_INSTANTIATE_BACKENDS(FxCooperationQueriesTest);

} // namespace
