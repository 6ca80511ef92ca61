// The distribution product statements and the conditions of their search dialog, run against the
// database: each filled editor narrows the list to the products it names, and nothing typed
// becomes SQL.
#include "MessageBoxRecorder.h"
#include "PickTestData.h"

#include "db/SqlStatement.h"
#include "dialogs/FxProductQueries.h"
#include "dialogs/ufrmFxProductFind.h"
#include "framework/Session.h"

#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Three products in two shops, chosen so that the conditions can tell them apart: stock of 10, 0
// and 25, warning levels of 2, 5 and 8, and different trade types. Tests take the conditions from
// a search dialog and pass them to found(), which runs them and returns the product ids.
class FxProductQueriesTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        // Both shops have a line L1, each with its own name, so a line is identified by shop and
        // id together.
        const char *lines[] = {
            "insert into fx_ProductCat(nick,id,name) values('店甲','L1','女装线')",
            "insert into fx_ProductCat(nick,id,name) values('店乙','L1','童装线')",
            "insert into fx_ProductCat(nick,id,name) values('店甲','L2','鞋线')",
        };
        for (const char *sql : lines)
            Sql::exec(db(), QString::fromUtf8(sql));
        const char *products[] = {
            "insert into fx_Product(nick,pid,name,productcat_id,quantity,alarm_number,postage_type,"
            "trade_type,status) values('店甲','P1','Red Coat','L1',10,2,'seller','AGENT','up')",
            "insert into fx_Product(nick,pid,name,productcat_id,quantity,alarm_number,postage_type,"
            "trade_type,status) values('店甲','P2','blue 100% wool','L2',0,5,'buyer','DEALER','down')",
            "insert into fx_Product(nick,pid,name,productcat_id,quantity,alarm_number,postage_type,"
            "trade_type,status) values('店乙','P3','O''Neil shirt','L1',25,8,'buyer','ALL','up')",
        };
        for (const char *sql : products)
            Sql::exec(db(), QString::fromUtf8(sql));
        // Names bound: a platform's property text holds ":" before letters.
        const char *skus[][3] = {
            {"P1", "S1", "颜色:红色;尺码:M"},
            {"P1", "S2", "颜色:红色;尺码:L"},
            {"P2", "S1", "颜色:蓝色"},
            {"P3", "P3", ""},
        };
        // S1 exists under both P1 and P2, so a sku id can lead to two products. P1 has two skus,
        // which would list it twice if the product statement simply joined them, and P3 has one
        // with an empty name.
        for (const auto &sku : skus) {
            Sql::exec(db(), QStringLiteral("insert into fx_Sku(pid,id,name) values(:pid,:id,:name)"),
                      {{QStringLiteral("pid"), QString::fromUtf8(sku[0])},
                       {QStringLiteral("id"), QString::fromUtf8(sku[1])},
                       {QStringLiteral("name"), QString::fromUtf8(sku[2])}});
        }
    }
    void TearDown() override
    {
        Session::close();
        DatabaseTest::TearDown();
    }
    QStringList found(const SearchConditions &c)
    {
        QStringList pids;
        // The conditions are appended directly to the product statement. Their text and their
        // parameters come from the same object and must be passed together, or placeholders would
        // be left without values.
        QSqlQuery query = Sql::exec(db(), FxProductQueries::productSql() + c.sql(), c.params());
        while (query.next())
            pids.append(Sql::value(query, QStringLiteral("pid")).toString());
        // Sorting makes the result independent of the database's order. Duplicates are kept, so a
        // product returned twice fails the comparison.
        pids.sort();
        return pids;
    }

    QTemporaryDir dir;
    MessageBoxRecorder boxes;
};

TEST_P(FxProductQueriesTest, EachLineNameComesFromTheProductsOwnShop)
{
    // The order by follows the bare statement, so the rows can be compared in sequence.
    QSqlQuery query =
        Sql::exec(db(), FxProductQueries::productSql() + QStringLiteral(" order by fx_Product.pid"));
    QStringList rows;
    while (query.next()) {
        // Product and line both have a name: the product's is read as name and the line's as
        // name_1.
        rows.append(Sql::value(query, QStringLiteral("pid")).toString() + QLatin1Char('/')
                    + Sql::value(query, QStringLiteral("name")).toString() + QLatin1Char('/')
                    + Sql::value(query, QStringLiteral("name_1")).toString());
    }
    // P1 and P3 both carry line id L1 but show 女装线 and 童装线. Matching on the id alone would mix up
    // the two shops.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("P1/Red Coat/女装线"), QStringLiteral("P2/blue 100% wool/鞋线"),
                                 QStringLiteral("P3/O'Neil shirt/童装线")}));
}

TEST_P(FxProductQueriesTest, EachFilledEditorNarrowsTheProducts)
{
    struct Case
    {
        const char *name;
        QList<QPair<QString, QString>> editors;
        QStringList expected;
    };
    // Ranges include their limits: stock from 10 keeps P1, which has exactly 10, and up to 0 keeps
    // P2, so a zero counts as filled in. Warning levels 3 to 6 leave only P2 with 5. Combo cases
    // use the full entry, such as DEALER（只做经销）, while the table holds just DEALER, so the
    // conditions must translate it. The last case is no product's id, so it finds nothing as long
    // as it stays a value; read as SQL it could let products through.
    const QList<Case> cases{
        {"nothing filled", {}, {"P1", "P2", "P3"}},
        {"product id", {{"cxTextEdit1", "P2"}}, {"P2"}},
        {"product id with blanks", {{"cxTextEdit1", "  P2 "}}, {"P2"}},
        {"sku id", {{"cxTextEdit4", "S1"}}, {"P1", "P2"}},
        {"name in any letter case", {{"cxTextEdit3", "red"}}, {"P1"}},
        {"name with a quote", {{"cxTextEdit3", "o'neil"}}, {"P3"}},
        {"percent is a literal", {{"cxTextEdit3", "100%"}}, {"P2"}},
        {"sku property", {{"cxTextEdit2", "尺码:L"}}, {"P1"}},
        {"stock from", {{"cxSpinEdit1", "10"}}, {"P1", "P3"}},
        {"stock up to zero", {{"cxSpinEdit2", "0"}}, {"P2"}},
        {"warning stock range", {{"cxSpinEdit3", "3"}, {"cxSpinEdit4", "6"}}, {"P2"}},
        {"seller pays postage", {{"cxComboBox1", "供应商承担运费"}}, {"P1"}},
        {"buyer pays postage", {{"cxComboBox1", "分销商承担运费"}}, {"P2", "P3"}},
        {"dealer", {{"cxComboBox3", "DEALER（只做经销）"}}, {"P2"}},
        {"all", {{"cxComboBox3", "ALL（代销和经销都做）"}}, {"P3"}},
        {"down", {{"cxComboBox2", "down（下架）"}}, {"P2"}},
        {"up and agent", {{"cxComboBox2", "up（上架）"}, {"cxComboBox3", "AGENT（只做代销，默认值）"}}, {"P1"}},
        {"a statement typed as id", {{"cxTextEdit1", "x' or '1'='1"}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new dialog, so nothing entered for an earlier case is still in force.
        TfrmFxProductFind find;
        find.setSchemeFilePath(dir.filePath(QStringLiteral("FindDef.xml")));
        find.show();
        for (const auto &[editor, text] : c.editors)
            setEditor(&find, editor, text);
        // The conditions are read from the dialog's editors as they stand, so all of them must be
        // filled before this call.
        EXPECT_EQ(found(FxProductQueries::conditions(find)), c.expected);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join('\n').toStdString();
}

TEST_P(FxProductQueriesTest, AProductLineChosenForOneShopFindsOnlyThatShopsProducts)
{
    TfrmFxProductFind find;
    find.setSchemeFilePath(dir.filePath(QStringLiteral("FindDef.xml")));
    // Set before show() so that the lookup offers the lines of 店乙 alone; the key L1 chosen below
    // then means 童装线.
    find.FNick = QStringLiteral("店乙");
    find.show();
    setEditor(&find, QStringLiteral("cxLookupComboBox1"), QStringLiteral("L1"));
    SearchConditions c = FxProductQueries::conditions(find);
    // P1 of the other shop also has line L1, so the key does not settle the shop. The nick
    // condition is added by the caller, and together they leave P3.
    c.addEquals(QStringLiteral("fx_Product.nick"), QStringLiteral("店乙"));
    EXPECT_EQ(found(c), QStringList{"P3"});
}

TEST_P(FxProductQueriesTest, TheSkuStatementListsOneProductsSkus)
{
    // The statement expects the product id under the name pid. P2 also has an S1, which must not
    // appear as a third row.
    QSqlQuery query =
        Sql::exec(db(), FxProductQueries::skuSql(), {{QStringLiteral("pid"), QStringLiteral("P1")}});
    QStringList ids;
    while (query.next())
        ids.append(Sql::value(query, QStringLiteral("id")).toString());
    // The ids are compared as they arrive, without sorting, so the order of the statement's rows
    // is checked as well.
    EXPECT_EQ(ids, (QStringList{"S1", "S2"}));
}

// GoogleTest runs TEST_P bodies only for an instantiated suite, so the tests above depend on this
// line.
ZU_INSTANTIATE_BACKENDS(FxProductQueriesTest);

} // namespace
