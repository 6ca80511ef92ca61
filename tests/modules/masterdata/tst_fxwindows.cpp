// The distribution products and cooperations windows: shop and line filters, the SKU mapping by
// product and SKU id, the computed names and the drill-down from a cooperation's product line.
#include "MasterDataFixture.h"

#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/pick/ShopBrowser.h"
#include "modules/masterdata/zuBIM70/ufrmFxCooperation.h"
#include "modules/masterdata/zuBIM70/ufrmFxProduct.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTreeWidget>

#include <memory>

namespace {

// Two shops whose ids overlap, shared by the tests of both windows. Whatever a window shows or
// stores has to be told apart by more than the id: line L1 and grade 1 exist in both shops, and
// SKU S1 belongs to P1 and to P2.
class FxWindowTest : public MasterDataFixture
{
protected:
    void SetUp() override
    {
        MasterDataFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // C2 has no product line, which gives an empty detail list to check. P3 has a single SKU
        // whose id equals the product's and whose name is empty.
        const char *rows[] = {
            "insert into tb_shop(shop_id,nick) values(1,'店甲')",
            "insert into tb_shop(shop_id,nick) values(2,'店乙')",
            "insert into fx_ProductCat(nick,id,name,product_num) values('店甲','L1','女装线',2)",
            "insert into fx_ProductCat(nick,id,name,product_num) values('店甲','L2','鞋线',1)",
            "insert into fx_ProductCat(nick,id,name,product_num) values('店乙','L1','童装线',1)",
            "insert into fx_Product(nick,pid,name,productcat_id,quantity) values('店甲','P1','红外套','L1',3)",
            "insert into fx_Product(nick,pid,name,productcat_id,quantity) values('店甲','P2','蓝外套','L1',4)",
            "insert into fx_Product(nick,pid,name,productcat_id,quantity) values('店甲','P3','帆布鞋','L2',5)",
            "insert into fx_Product(nick,pid,name,productcat_id,quantity) values('店乙','P4','童装','L1',6)",
            // Two products whose SKUs have the same id.
            "insert into fx_Sku(pid,id,name) values('P1','S1','颜色:红色')",
            "insert into fx_Sku(pid,id,name) values('P1','S2','颜色:黑色')",
            "insert into fx_Sku(pid,id,name) values('P2','S1','颜色:蓝色')",
            "insert into fx_Sku(pid,id,name) values('P3','P3','')",
            "insert into fx_grade(nick,grade_id,name) values('店甲',1,'金牌')",
            "insert into fx_grade(nick,grade_id,name) values('店甲',2,'银牌')",
            "insert into fx_grade(nick,grade_id,name) values('店乙',1,'普通')",
            "insert into fx_Cooperation(cooperate_id,supplier_nick,distributor_nick,grade_id,status,"
            "trade_type,auth_payway) values('C1','店甲','分销一',1,'NORMAL','AGENT','ALIPAY,OFFTRANSFER,')",
            "insert into fx_Cooperation(cooperate_id,supplier_nick,distributor_nick,grade_id,status,"
            "trade_type,auth_payway) values('C2','店甲','分销二',2,'ENDING','DEALER','OFFSETTLEMENT')",
            "insert into fx_Cooperation(cooperate_id,supplier_nick,distributor_nick,grade_id,status,"
            "trade_type,auth_payway) values('C3','店乙','分销三',1,'END','AGENT','')",
            "insert into fx_product_line(cooperate_id,ProductCat_id) values('C1','L1')",
            "insert into fx_product_line(cooperate_id,ProductCat_id) values('C1','L2')",
            "insert into fx_product_line(cooperate_id,ProductCat_id) values('C3','L1')",
        };
        for (const char *sql : rows)
            Sql::exec(db(), QString::fromUtf8(sql));
    }
    // Reads by row number and sets no current row, so the lists that follow the current row are
    // not made to change by looking. The values keep the order of the data set; callers sort them
    // where several rows are expected.
    static QStringList column(const SqlDataSet *set, const QString &field)
    {
        QStringList values;
        for (int row = 0; row < set->recordCount(); ++row)
            values.append(set->valueAt(row, field).toString());
        return values;
    }
    static QStringList sorted(QStringList values)
    {
        values.sort();
        return values;
    }
    // Makes the first matching row current, which is what the dependent lists of the windows
    // follow. Without a match the current row stays as it was and the result is false, so callers
    // assert it.
    static bool locate(SqlDataSet *set, const QString &field, const QString &value)
    {
        for (int row = 0; row < set->recordCount(); ++row) {
            if (set->valueAt(row, field).toString() == value) {
                set->setCurrentRow(row);
                return true;
            }
        }
        return false;
    }
    static QTreeWidgetItem *node(QTreeWidget *tree, const QString &text)
    {
        // Lines and grades are found below the top level too, which findItems searches only with
        // MatchRecursive.
        const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // What the user types into "商品代码" of the SKU with this id.
    static void typeCode(TfrmFxProduct &window, const QString &skuId, const QString &text)
    {
        // A failed ASSERT leaves this helper but not the test that called it, and it requires the
        // function to return void.
        SqlDataSet *skus = window.skuQuery();
        ASSERT_TRUE(locate(skus, QStringLiteral("id"), skuId)) << skuId.toStdString();
        // The lookup of the code, the question and the storing are the window's reaction to this
        // edit; the helper itself writes nothing to the database.
        skus->edit();
        skus->setValue(QStringLiteral("commodity_code"), text);
        skus->post();
    }
    // Reads the stored mapping by product and SKU id together, past the window's data sets, so it
    // shows what was saved and not what the cell holds. A SKU without a mapping gives an empty
    // string.
    QString mapped(const QString &pid, const QString &id) const
    {
        const QString sql = QStringLiteral("select commodity_code from fx_Sku where pid=:pid and id=:id");
        return Sql::scalar(db(), sql, {{QStringLiteral("pid"), pid}, {QStringLiteral("id"), id}}).toString();
    }
};

TEST_P(FxWindowTest, ProductsFollowTheShopAndTheProductLineAndTheSkusTheFocusedProduct)
{
    TfrmFxProduct window;
    window.show();
    SqlDataSet *products = window.productQuery();
    ASSERT_TRUE(products->isOpen());
    // The first shop is chosen on opening, without any click.
    EXPECT_EQ(window.shopBrowser()->shop(), QStringLiteral("店甲"));
    // Three rows also mean that no product is doubled: joined by line id alone, P1 would appear
    // with 女装线 and again with 童装线.
    EXPECT_EQ(sorted(column(products, "pid")), (QStringList{"P1", "P2", "P3"}));
    // The line name comes from the product's own shop, under its alias.
    ASSERT_TRUE(locate(products, "pid", "P1"));
    EXPECT_EQ(products->value(QStringLiteral("name_1")).toString(), QStringLiteral("女装线"));
    EXPECT_EQ(products->value(QStringLiteral("name")).toString(), QStringLiteral("红外套"));
    EXPECT_EQ(sorted(column(window.skuQuery(), "id")), (QStringList{"S1", "S2"}));
    // Moving to another product reloads the SKUs: those of P1 must be gone.
    ASSERT_TRUE(locate(products, "pid", "P3"));
    EXPECT_EQ(column(window.skuQuery(), "id"), QStringList{"P3"});

    QTreeWidget *tree = window.shopBrowser()->tree();
    ASSERT_NE(node(tree, QStringLiteral("鞋线")), nullptr);
    EXPECT_EQ(node(tree, QStringLiteral("童装线")), nullptr) << "another shop's line";
    // The node narrows the products to line L1 of the shop, so P3, which belongs to L2, drops out.
    tree->setCurrentItem(node(tree, QStringLiteral("女装线")));
    EXPECT_EQ(sorted(column(products, "pid")), (QStringList{"P1", "P2"}));
    // The caption counts the rows left by the filter, 2 of the shop's 3.
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("Panel6"))->text(),
              QStringLiteral("  产品资料，共 2 条记录！"));

    // Index 1 is 店乙. P1 and P2 have the line id L1 just like P4, so they would still be listed if
    // the shop were not part of the filter.
    window.shopBrowser()->shopBox()->setCurrentIndex(1);
    EXPECT_EQ(column(products, "pid"), QStringList{"P4"});
    EXPECT_EQ(products->value(QStringLiteral("name_1")).toString(), QStringLiteral("童装线"));
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join('\n').toStdString();
}

// The same SKU id under two products: each is mapped by its product and SKU id together.
TEST_P(FxWindowTest, TwoProductsWithTheSameSkuIdMapIndependentlyAndABarcodeMaps)
{
    TfrmFxProduct window;
    window.show();
    SqlDataSet *products = window.productQuery();

    ASSERT_TRUE(locate(products, "pid", "P1"));
    // Stored by SKU id alone, this code would also land on S1 of P2, which is checked two lines
    // further on.
    typeCode(window, "S1", "20001001");
    EXPECT_EQ(mapped("P1", "S1"), "20001001");
    EXPECT_EQ(mapped("P2", "S1"), "");
    EXPECT_EQ(mapped("P1", "S2"), "");

    ASSERT_TRUE(locate(products, "pid", "P2"));
    // The barcode is resolved before storing: 690101 is typed, 20001002 is saved.
    typeCode(window, "S1", "690101"); // the barcode of 20001002
    EXPECT_EQ(mapped("P2", "S1"), "20001002");
    EXPECT_EQ(mapped("P1", "S1"), "20001001");
    // The row is located again so that the check does not depend on which row is current after the
    // post. The cell has to show the code found, not the barcode typed.
    ASSERT_TRUE(locate(window.skuQuery(), "id", "S1"));
    EXPECT_EQ(window.skuQuery()->value(QStringLiteral("commodity_code")).toString(), "20001002");

    // One question for each of the two changes. No answer was queued for them, and both mappings
    // were stored, so the boxes confirm by default.
    EXPECT_EQ(boxes.count(MessageBoxPresenter::Kind::Question), 2);
    EXPECT_EQ(boxes.boxes().constLast().text, QStringLiteral("真的修改商品对应关系吗？"));

    // A code nobody has: the box, an empty cell, the stored mapping untouched.
    boxes.clear();
    typeCode(window, "S1", "99999999");
    // The single box shows that an unknown code ends the change before the question is asked.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("此商品不存在！")});
    EXPECT_EQ(mapped("P2", "S1"), "20001002");
    // Cancelled at the question: the stored code comes back into the cell.
    boxes.clear();
    // The answer has to be queued before the typing, because the question comes up while typeCode
    // is still running.
    boxes.answerNext(false);
    typeCode(window, "S1", "20001001");
    EXPECT_EQ(mapped("P2", "S1"), "20001002");
    ASSERT_TRUE(locate(window.skuQuery(), "id", "S1"));
    EXPECT_EQ(window.skuQuery()->value(QStringLiteral("commodity_code")).toString(), "20001002");
}

TEST_P(FxWindowTest, CooperationsShowTheNamesOfTheirCodesAndFollowTheGrade)
{
    TfrmFxCooperation window;
    window.show();
    SqlDataSet *cooperations = window.cooperationQuery();
    ASSERT_TRUE(cooperations->isOpen());
    // The shop changes the grade tree only: every shop's cooperations are listed.
    EXPECT_EQ(sorted(column(cooperations, "cooperate_id")), (QStringList{"C1", "C2", "C3"}));
    ASSERT_TRUE(locate(cooperations, "cooperate_id", "C1"));
    // The three fields ending in _name are worked out from the codes of the row, while "name" is
    // the grade's. Grade 1 means 金牌 here and not 普通, because C1's supplier is 店甲.
    EXPECT_EQ(cooperations->value(QStringLiteral("auth_payway_name")).toString(), QStringLiteral("支付宝,转帐"));
    EXPECT_EQ(cooperations->value(QStringLiteral("trade_type_name")).toString(), QStringLiteral("代销"));
    EXPECT_EQ(cooperations->value(QStringLiteral("status_name")).toString(), QStringLiteral("正常"));
    EXPECT_EQ(cooperations->value(QStringLiteral("name")).toString(), QStringLiteral("金牌"));
    // L1 and L2 are linked to C1 by id; their names are those of the supplier's shop.
    EXPECT_EQ(sorted(column(window.productLineQuery(), "name")),
              (QStringList{QStringLiteral("女装线"), QStringLiteral("鞋线")}));
    ASSERT_TRUE(locate(cooperations, "cooperate_id", "C2"));
    EXPECT_EQ(cooperations->value(QStringLiteral("status_name")).toString(), QStringLiteral("终止中.."));
    EXPECT_EQ(cooperations->value(QStringLiteral("auth_payway_name")).toString(), QStringLiteral("后期结算"));
    // A cooperation without lines empties the list instead of leaving the lines of C1 in it.
    EXPECT_TRUE(window.productLineQuery()->isEmpty());
    ASSERT_TRUE(locate(cooperations, "cooperate_id", "C3"));
    // The same L1 as for C1, now named by 店乙, although the shop box has not been touched.
    EXPECT_EQ(column(window.productLineQuery(), "name"), QStringList{QStringLiteral("童装线")});

    QTreeWidget *tree = window.shopBrowser()->tree();
    // 银牌 is grade 2 of 店甲, and C2 is the one cooperation that has it.
    tree->setCurrentItem(node(tree, QStringLiteral("银牌")));
    EXPECT_EQ(column(cooperations, "cooperate_id"), QStringList{"C2"});
    // The top node lifts the grade filter again, so all three cooperations return.
    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_EQ(cooperations->recordCount(), 3);
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join('\n').toStdString();
}

// A double click on a product line shows that line's products of the cooperation's shop only,
// with the shop box and tree out of reach.
TEST_P(FxWindowTest, AProductLineOpensItsProductsOnly)
{
    TfrmFxCooperation window;
    window.show();
    SqlDataSet *cooperations = window.cooperationQuery();
    // L1 appears for both shops: opened from C1 it must give P1 and P2, opened from C3 only P4.
    // Passing on the line id without the shop would mix them.
    const struct
    {
        const char *cooperation;
        const char *line;
        QStringList products;
    } cases[] = {
        {"C1", "L1", {"P1", "P2"}},
        {"C1", "L2", {"P3"}},
        {"C3", "L1", {"P4"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.cooperation) + "/" + c.line);
        ASSERT_TRUE(locate(cooperations, "cooperate_id", c.cooperation));
        ASSERT_TRUE(locate(window.productLineQuery(), "id", c.line));
        // The expectations inside the handler run only if the window opens. Without this flag a
        // double click that opens nothing would pass unnoticed.
        bool seen = false;
        // Set up before the double click, because that call returns after the modal window has
        // closed. The handler does its checks while the window is open and ends it with reject.
        whenModal<TfrmFxProduct>([&](TfrmFxProduct *products) {
            seen = true;
            EXPECT_EQ(products->FProductCat, QString::fromLatin1(c.line));
            EXPECT_EQ(sorted(column(products->productQuery(), "pid")), c.products);
            EXPECT_FALSE(products->shopBrowser()->shopBox()->isEnabled());
            EXPECT_FALSE(products->shopBrowser()->tree()->isEnabled());
            products->reject();
        });
        // The slot is called directly, so the test covers what the double click does and not the
        // grid's mouse handling.
        window.productLineDoubleClicked();
        EXPECT_TRUE(seen);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join('\n').toStdString();
}

TEST_P(FxWindowTest, ScreenshotsOfTheProductsAndCooperationsWindows)
{
    const QString dir = qEnvironmentVariable("ZU_SCREENSHOT_DIR");
    // Runs for SQLite alone, so a second backend does not write the same two files again.
    if (dir.isEmpty() || !isSqlite())
        GTEST_SKIP() << "ZU_SCREENSHOT_DIR not set";
    TfrmFxProduct products;
    products.resize(1200, 700);
    products.show();
    // P1 is made current so that the picture shows its two SKUs.
    ASSERT_TRUE(locate(products.productQuery(), "pid", "P1"));
    EXPECT_TRUE(products.grab().save(QDir(dir).filePath(QStringLiteral("fx_products.png"))));
    TfrmFxCooperation cooperations;
    cooperations.resize(1100, 650);
    cooperations.show();
    // C1 has the grade, the two payways and both product lines to show.
    ASSERT_TRUE(locate(cooperations.cooperationQuery(), "cooperate_id", "C1"));
    EXPECT_TRUE(cooperations.grab().save(QDir(dir).filePath(QStringLiteral("fx_cooperations.png"))));
}

ZU_INSTANTIATE_BACKENDS(FxWindowTest);

} // namespace
