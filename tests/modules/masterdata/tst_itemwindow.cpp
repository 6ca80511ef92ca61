/*
 * Drives the item window and the showcase window through their widgets and checks both what the
 * data sets show and what reaches tb_sku and tb_recommend. SetUp adds the shop rows and maps SKU
 * A1-r to 20001001, so tests start with one mapped SKU and an unmapped one, A1-b, on the same
 * item. A test first moves the item query to an item, which decides the SKU rows, and then acts on
 * the SKU grid. Replies to questions and pickers are arranged before the action that opens them.
 */
#include "MasterDataFixture.h"
#include "ShopFixture.h"

#include "common/AppPaths.h"
#include "dialogs/ufrmCommoditySelected.h"
#include "dialogs/ufrmItemSelected.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "modules/masterdata/zuBIM70/ufrmItem.h"
#include "modules/masterdata/zuBIM70/ufrmRecommend.h"

#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

namespace {

QStringList column(const SqlDataSet &set, const QString &field)
{
    // One entry per row: a null value becomes an empty string instead of being skipped, so
    // positions match row numbers.
    QStringList values;
    for (int row = 0; row < set.recordCount(); ++row)
        values.append(set.valueAt(row, field).toString());
    return values;
}

// The items in no particular order (the statement ends in its WHERE clause, for the search).
QStringList items(const SqlDataSet &set)
{
    QStringList keys = column(set, QStringLiteral("num_iid"));
    // Expected lists have to be written in ascending order to match this.
    keys.sort();
    return keys;
}

class ItemWindowTest : public MasterDataFixture
{
protected:
    void SetUp() override
    {
        MasterDataFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the inserts would run on a database that may not be open.
        if (HasFatalFailure() || IsSkipped())
            return;
        insertShopRows(db());
        // Has to follow the insert of the shop rows: an update that finds no A1-r would change
        // nothing and raise no error.
        Sql::exec(db(), QStringLiteral("update tb_sku set commodity_code='20001001' where sku_id='A1-r'"));
        AppPaths::setProgramDir(programDir.path());
    }
    void TearDown() override
    {
        // The program directory is set through a static call and outlives the fixture, so it is
        // cleared before the temporary directory is deleted.
        AppPaths::setProgramDir(QString());
        MasterDataFixture::TearDown();
    }
    static void chooseShop(QWidget &w, const QString &nick)
    {
        auto *box = w.findChild<QComboBox *>(QStringLiteral("cb_nick"));
        // An unknown nick gives index -1, which clears the selection, so a misspelt shop shows up
        // only in the checks that follow.
        box->setCurrentIndex(box->findText(nick));
    }
    QString mapped(const QString &sku) const
    {
        // Reads the table itself, not the grid, so a changed cell that was never saved is noticed.
        // A null code reads as an empty string.
        return Sql::scalar(db(), QStringLiteral("select commodity_code from tb_sku where sku_id=:s"),
                           {{QStringLiteral("s"), sku}})
            .toString();
    }
    // Types into the "商品代码" cell of a SKU row, as the grid's editor writes it.
    static void typeCode(TfrmItem &w, const QString &sku, const QString &text)
    {
        SqlDataSet *skus = w.skuQuery();
        // Makes the SKU's row current. The cell index below takes its row from there, and callers
        // read value() from the same row afterwards. A failed assertion here leaves only this
        // helper, not the test.
        ASSERT_TRUE(skus->locate(QStringLiteral("sku_id"), sku));
        auto *grid = w.findChild<DataGrid *>(QStringLiteral("cxGrid2"));
        const QModelIndex cell =
            grid->model()->index(skus->currentRow(), grid->columnOfField(QStringLiteral("commodity_code")));
        // The model reports success even when the code is unknown or the question is refused; the
        // outcome has to be read from the cell and the table.
        ASSERT_TRUE(grid->model()->setData(cell, text, Qt::EditRole));
    }

    QTemporaryDir programDir;
};

TEST_P(ItemWindowTest, OneShopAtATimeByCategoryWithTheFocusedItemsSkus)
{
    TfrmItem w;
    w.show();
    EXPECT_EQ(items(*w.itemQuery()), (QStringList{"A1", "A2", "A3"}));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("Panel6"))->text(), QStringLiteral("  宝贝资料，共 3 条记录！"));
    ASSERT_TRUE(w.itemQuery()->locate(QStringLiteral("num_iid"), QStringLiteral("A1")));
    // Not sorted by the helper, so the order of the SKU rows is checked too.
    EXPECT_EQ(column(*w.skuQuery(), "sku_id"), (QStringList{"A1-b", "A1-r"}));
    EXPECT_EQ(column(*w.skuQuery(), "pvs_name"), (QStringList{"颜色:蓝色", "颜色:红色"}));
    // The item's category name comes with it, its text id matched to the numeric one.
    EXPECT_EQ(w.itemQuery()->value(QStringLiteral("name")).toString(), QStringLiteral("衬衫"));
    ASSERT_TRUE(w.itemQuery()->locate(QStringLiteral("num_iid"), QStringLiteral("A2")));
    EXPECT_EQ(w.itemQuery()->value(QStringLiteral("name")).toString(), QStringLiteral("大号类目"));
    EXPECT_EQ(column(*w.skuQuery(), "sku_id"), QStringList{"A2-r"});

    auto *tree = w.findChild<QTreeWidget *>(QStringLiteral("cxTreeView1"));
    const auto node = tree->findItems(QStringLiteral("上衣"), Qt::MatchExactly | Qt::MatchRecursive);
    // The search covers all levels of the tree; exactly one match makes sure the category clicked
    // is the intended one.
    ASSERT_EQ(node.size(), 1);
    tree->setCurrentItem(node.first());
    EXPECT_EQ(items(*w.itemQuery()), QStringList{"A3"});
    chooseShop(w, QStringLiteral("shopB"));
    EXPECT_EQ(items(*w.itemQuery()), QStringList{"B1"});
    // No locate() after the shop change: the SKU rows have to follow the newly loaded item by
    // themselves.
    EXPECT_EQ(column(*w.skuQuery(), "sku_id"), QStringList{"B1-b"});
}

TEST_P(ItemWindowTest, TypingIntoTheCommodityCellMapsTheSkuOrLeavesTheDatabase)
{
    // One edit of A1-r: the text typed, the reply to the question, then the code expected in the
    // cell, the code expected in tb_sku and the boxes shown.
    struct Case
    {
        const char *name;
        const char *typed;
        bool answer;
        const char *cell;
        const char *stored;
        QStringList boxes;
    };
    const QString question = QStringLiteral("真的修改商品对应关系吗？");
    // The cases share one window and one database, so their order matters. "NOPE" blanks the cell
    // but leaves 20001001 stored; the cancelled edit then brings the cell back to that stored
    // code, not to the blank it held before. Barcode 690101 is stored as its commodity code
    // 20001002, which the last case replaces with 20001003.
    const QList<Case> cases{
        {"unknown code", "NOPE", true, "", "20001001", {QStringLiteral("此商品不存在！")}},
        {"cancelled", "690101", false, "20001001", "20001001", {question}},
        {"a barcode", "690101", true, "20001002", "20001002", {question}},
        {"a code", "20001003", true, "20001003", "20001003", {question}},
    };
    TfrmItem w;
    w.show();
    ASSERT_TRUE(w.itemQuery()->locate(QStringLiteral("num_iid"), QStringLiteral("A1")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The whole list of texts is compared below, so boxes from the previous case must be gone.
        boxes.clear();
        // Only a refusal is arranged; the accepted cases rely on the presenter's default reply.
        if (!c.answer)
            boxes.answerNext(false);
        typeCode(w, QStringLiteral("A1-r"), QString::fromUtf8(c.typed));
        EXPECT_EQ(boxes.texts(), c.boxes);
        EXPECT_EQ(w.skuQuery()->value(QStringLiteral("commodity_code")).toString(),
                  QString::fromUtf8(c.cell));
        EXPECT_EQ(mapped(QStringLiteral("A1-r")), QString::fromUtf8(c.stored));
    }
    // The other SKU of the same item stays unmapped, so the updates were limited to one sku_id.
    EXPECT_TRUE(mapped(QStringLiteral("A1-b")).isEmpty());
}

TEST_P(ItemWindowTest, APickedCommodityMapsTheSku)
{
    TfrmItem w;
    w.show();
    ASSERT_TRUE(w.itemQuery()->locate(QStringLiteral("num_iid"), QStringLiteral("A1")));
    ASSERT_TRUE(w.skuQuery()->locate(QStringLiteral("sku_id"), QStringLiteral("A1-b")));
    // Registered before the signal is emitted, because the picker is modal and has to be operated
    // while it is open.
    whenModal<TfrmCommoditySelected>([](TfrmCommoditySelected *picker) {
        ASSERT_TRUE(
            picker->mainQuery()->locate(QStringLiteral("commodity_code"), QStringLiteral("20001003")));
        picker->selectedClick();
    });
    auto *grid = w.findChild<DataGrid *>(QStringLiteral("cxGrid2"));
    // Emits the grid's own signal for the current SKU row, in place of a click in the cell.
    emit grid->pickRequested(w.skuQuery()->currentRow(), QStringLiteral("commodity_code"));
    EXPECT_EQ(mapped(QStringLiteral("A1-b")), QStringLiteral("20001003"));
    EXPECT_EQ(w.skuQuery()->value(QStringLiteral("commodity_code")).toString(), QStringLiteral("20001003"));
}

TEST_P(ItemWindowTest, TheShowcaseAddsTheTickedItemsAllOrNone)
{
    // Puts A3 in the showcase beforehand, so the picker has something to leave out.
    Sql::exec(db(),
              QStringLiteral("insert into tb_recommend(nick,num_iid,is_recommend) values('shopA','A3',1)"));
    TfrmRecommend w;
    w.show();
    QStringList offered;
    // Ticks A1 and A2 in the picker and confirms. With conflict set, a row for A2 is inserted
    // after the picker has loaded its list, so confirming meets a row the picker did not know of.
    auto pick = [&offered, &w, this](bool conflict) {
        whenModal<TfrmItemSelected>([&offered, conflict, this](TfrmItemSelected *picker) {
            offered = items(*picker->mainQuery());
            for (const char *key : {"A1", "A2"}) {
                auto *grid = picker->findChild<DataGrid *>(QStringLiteral("cxGrid1"));
                // Gives a row number, or -1 when the item is not offered; the assertion stops
                // before that is used as a grid row.
                const int row = picker->mainQuery()->find(QStringList{"num_iid"}, QVariantList{QString(key)});
                ASSERT_GE(row, 0);
                const QModelIndex cell = grid->model()->index(row, grid->columnOfField("selected"));
                grid->model()->setData(cell, Qt::Checked, Qt::CheckStateRole);
            }
            // Another window puts A2 in the list meanwhile.
            if (conflict)
                Sql::exec(db(), QStringLiteral("insert into tb_recommend(nick,num_iid,is_recommend) "
                                               "values('shopA','A2',0)"));
            picker->selectedClick();
        });
        click(&w, QStringLiteral("m_LBNew"));
    };

    pick(true);
    EXPECT_EQ(offered, (QStringList{"A1", "A2"})); // A3 is in the list already
    ASSERT_EQ(boxes.count(MessageBoxPresenter::Kind::Error), 1);
    // A1 had no conflict of its own, yet it must not be stored either, since the ticked items are
    // added together or not at all.
    EXPECT_EQ(count("select count(*) from tb_recommend where num_iid='A1'"), 0);

    // Removes the conflicting row so that the same two ticks can succeed the second time.
    Sql::exec(db(), QStringLiteral("delete from tb_recommend where num_iid='A2'"));
    boxes.clear();
    pick(false);
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join('\n').toStdString();
    EXPECT_EQ(count("select count(*) from tb_recommend where num_iid in ('A1','A2') and is_recommend=0 "
                    "and nick='shopA'"),
              2);
    // The window's list has to include the new rows without a refresh by the test.
    EXPECT_EQ(column(*w.listQuery(), "num_iid"), (QStringList{"A1", "A2", "A3"}));
}

// TEST_P bodies run only for the parameters given by an instantiation, so the suite needs this
// line.
ZU_INSTANTIATE_BACKENDS(ItemWindowTest);

} // namespace
