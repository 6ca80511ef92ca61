// The distribution product pick dialog: the opener reads the current product's pid after
// "选择好了", which closes at once, also on an empty list.
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "PickTestData.h"

#include "db/SqlStatement.h"
#include "dialogs/ufrmFxProductFind.h"
#include "dialogs/ufrmFxProductSelect.h"
#include "framework/ClassRegistry.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/pick/ShopBrowser.h"

#include <QComboBox>
#include <QTreeWidget>

namespace {

// Fixture run against each parameter value given at the end of the file. The session opened in
// SetUp is closed before the base class tears down the database it was opened on.
class FxProductSelectTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure or skip inside the base SetUp returns only from that function, so
        // without this check the inserts would run on a database that may not be ready.
        if (HasFatalFailure() || IsSkipped())
            return;
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
        // Both shops have a category with id L1, so matching on the id alone would bring P3 into
        // the first shop's rows. P2 has no category and drops out once one is chosen. Only P1 has
        // SKUs.
        const char *rows[] = {
            "insert into tb_shop(shop_id,nick) values(1,'店甲')",
            "insert into tb_shop(shop_id,nick) values(2,'店乙')",
            "insert into fx_ProductCat(nick,id,name) values('店甲','L1','女装线')",
            "insert into fx_ProductCat(nick,id,name) values('店乙','L1','童装线')",
            "insert into fx_Product(nick,pid,name,productcat_id) values('店甲','P1','红外套','L1')",
            "insert into fx_Product(nick,pid,name,productcat_id) values('店甲','P2','蓝外套',null)",
            "insert into fx_Product(nick,pid,name,productcat_id) values('店乙','P3','童装','L1')",
            "insert into fx_Sku(pid,id,name) values('P1','S1','颜色:红色')",
            "insert into fx_Sku(pid,id,name) values('P1','S2','颜色:黑色')",
        };
        for (const char *sql : rows)
            Sql::exec(db(), QString::fromUtf8(sql));
    }
    void TearDown() override
    {
        Session::close();
        DatabaseTest::TearDown();
    }
    // Values are read by row number and sorted, so the comparisons do not depend on the order the
    // database returns. An empty set gives an empty list.
    static QStringList column(const SqlDataSet *set, const QString &field)
    {
        QStringList values;
        for (int row = 0; row < set->recordCount(); ++row)
            values.append(set->valueAt(row, field).toString());
        values.sort();
        return values;
    }

    MessageBoxRecorder boxes;
};

TEST_P(FxProductSelectTest, TheChosenProductsPidReachesTheOpener)
{
    ASSERT_TRUE(ClassRegistry::instance().contains(QStringLiteral("TfrmFxProductSelect")));
    TfrmFxProductSelect dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("分销产品查询"));
    SqlDataSet *products = dialog.productQuery();
    EXPECT_EQ(column(products, "pid"), (QStringList{"P1", "P2"}));
    QTreeWidget *tree = dialog.shopBrowser()->tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    // The L1 node leaves P1 only, because P2's category is null; the SKU list then holds P1's two
    // rows.
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    EXPECT_EQ(column(products, "pid"), QStringList{"P1"});
    EXPECT_EQ(column(dialog.skuQuery(), "id"), (QStringList{"S1", "S2"}));
    // The SKUs are only shown here: their cells take no typing.
    EXPECT_TRUE(dialog.skuQuery()->isOpen());

    clickButton(dialog, QStringLiteral("m_LBSession"));
    // The dialog was opened with show(), so there is no exec() return value and the outcome is
    // read from result().
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedPid().toString(), QStringLiteral("P1"));
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join('\n').toStdString();
}

TEST_P(FxProductSelectTest, ChoosingOnAnEmptyResultGivesNoPidAndNoError)
{
    TfrmFxProductSelect dialog;
    dialog.show();
    // A search that finds nothing.
    whenModal<TfrmFxProductFind>([](TfrmFxProductFind *find) {
        EXPECT_EQ(find->FNick, QStringLiteral("店甲"));
        setEditor(find, QStringLiteral("cxTextEdit1"), QStringLiteral("nothing"));
        find->accept();
    });
    // The handler above has to be registered first: this click opens the modal search, and the
    // lines below rely on it being finished.
    clickButton(dialog, QStringLiteral("m_LBFind"));
    EXPECT_TRUE(dialog.productQuery()->isEmpty());
    EXPECT_TRUE(dialog.skuQuery()->isEmpty());
    clickButton(dialog, QStringLiteral("m_LBSession"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // With no current product the pid is a null QVariant, which the opener can tell from a real
    // pid.
    EXPECT_TRUE(dialog.selectedPid().isNull());
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join('\n').toStdString();
}

TEST_P(FxProductSelectTest, ASearchKeepsTheShopFilter)
{
    TfrmFxProductSelect dialog;
    dialog.show();
    whenModal<TfrmFxProductFind>([](TfrmFxProductFind *find) {
        // 红色 is in no product name, only in the name of SKU S1, so P1 is found through its SKU.
        setEditor(find, QStringLiteral("cxTextEdit2"), QStringLiteral("红色"));
        find->accept();
    });
    clickButton(dialog, QStringLiteral("m_LBFind"));
    EXPECT_EQ(column(dialog.productQuery(), "pid"), QStringList{"P1"});
    // The other shop has P3, which would show here if switching shops dropped the search.
    dialog.shopBrowser()->shopBox()->setCurrentIndex(1);
    EXPECT_TRUE(dialog.productQuery()->isEmpty()) << "the search still holds in the other shop";
}

ZU_INSTANTIATE_BACKENDS(FxProductSelectTest);

} // namespace
