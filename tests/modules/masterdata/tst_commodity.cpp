/*
 * Drives the commodity list window, its edit dialog and its SKU tab through their controls, then
 * checks the tables with SQL. A test prepares rows, opens the window, registers a whenModal
 * handler where a dialog will appear, and clicks a button. The handler has to be registered first
 * because the click does not return until the modal dialog has closed. Message boxes are answered
 * and recorded by the fixture's boxes object, so their texts can be compared. SQL run while a
 * window is open stands for work done elsewhere on rows the window has already loaded.
 */
#include "EditorInput.h"
#include "MasterDataFixture.h"

#include "dialogs/ufrmSkuSelected.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/master/LinkedRowsTab.h"
#include "modules/masterdata/zuBIM70/ufrmCommodity.h"
#include "modules/masterdata/zuBIM70/ufrmCommodityEdit.h"

#include "framework/find/FindEditorText.h"
#include "framework/find/ufrmFindBase.h"

#include <QCheckBox>
#include <QPushButton>
#include <QLineEdit>

#include <memory>

namespace {

// The fixture's commodities with platform SKUs: S1 and S2 of item 501 mapped to 20001001, S3 of
// item 502 to 20001002, S4 unmapped.
class CommodityTest : public MasterDataFixture
{
protected:
    void SetUp() override
    {
        MasterDataFixture::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function. This check
        // keeps the inserts from running on a database that was not set up.
        if (HasFatalFailure() || IsSkipped())
            return;
        const QStringList rows{
            "insert into tb_shop(shop_id,shop_name,nick) values(1,'A店','shopA')",
            "insert into tb_item(num_iid,nick,title) values('501','shopA','帆布鞋')",
            "insert into tb_item(num_iid,nick,title) values('502','shopA','拖鞋')",
            "insert into tb_properties(pvs_id,pvs_name) values('p38','尺码:38')",
            "insert into tb_sku(num_iid,sku_id,properties,commodity_code)"
            " values('501','S1','p38','20001001')",
            "insert into tb_sku(num_iid,sku_id,properties,commodity_code)"
            " values('501','S2','p38','20001001')",
            "insert into tb_sku(num_iid,sku_id,properties,commodity_code)"
            " values('502','S3','p38','20001002')",
            "insert into tb_sku(num_iid,sku_id,properties,commodity_code)"
            " values('502','S4','p38',null)",
        };
        for (const QString &sql : rows)
            Sql::exec(db(), sql);
    }
    // Shows a new window and, for a non-empty code, moves its list to that commodity. An empty
    // code leaves the current row alone, which is enough for tests that add or search. ASSERT
    // cannot be used in a function that returns a value, so after a failed locate the caller still
    // gets the window, but not on the wanted row.
    std::unique_ptr<TfrmCommodity> open(const QString &code)
    {
        auto w = std::make_unique<TfrmCommodity>();
        w->show();
        if (!code.isEmpty())
            EXPECT_TRUE(w->listQuery()->locate(QStringLiteral("commodity_code"), code));
        return w;
    }
    // Every mapping as "sku=code", sorted.
    QStringList mappings() const
    {
        QStringList rows;
        QSqlQuery q = Sql::exec(db(), QStringLiteral("select sku_id,commodity_code from tb_sku"));
        // A null commodity_code turns into an empty string, so the unmapped S4 reads "S4=". A SKU
        // whose row was deleted is missing from the list altogether, which keeps the two cases
        // apart.
        while (q.next())
            rows.append(q.value(0).toString() + '=' + q.value(1).toString());
        rows.sort();
        return rows;
    }
    // Reads the tab's data set, not the table, so unsaved rows show up too. The order is that of
    // the data set; a test that does not care about it sorts the result itself.
    static QStringList skusShown(const TfrmCommodity &w)
    {
        QStringList skus;
        const SqlDataSet *rows = w.skuTab()->rows();
        for (int row = 0; row < rows->recordCount(); ++row)
            skus.append(rows->valueAt(row, QStringLiteral("sku_id")).toString());
        return skus;
    }
};

// The window is opened before the update, so its loaded row lacks the new figures. A save that
// wrote the whole row back would overwrite stock 12, and the final count would be 0 instead of 1.
TEST_P(CommodityTest, AColourEditAfterStockMovedKeepsTheStock)
{
    auto w = open(QStringLiteral("20001001"));
    // A receipt moves stock while the window still holds the old figures.
    Sql::exec(db(), QStringLiteral("update zu_commodity set stock=12,stock_money=72,presell=3 "
                                   "where commodity_code='20001001'"));
    whenModal<TfrmCommodityEdit>([](TfrmCommodityEdit *d) {
        EXPECT_TRUE(qobject_cast<QLineEdit *>(d->editor(QStringLiteral("goods_code")))->isReadOnly());
        EXPECT_TRUE(qobject_cast<QLineEdit *>(d->editor(QStringLiteral("sales_price")))->isReadOnly());
        typeInto(d->editor(QStringLiteral("color")), QStringLiteral("黑"));
        // In this dialog cxButton1 saves, and cxButton2, used further down, leaves without saving.
        click(d, QStringLiteral("cxButton1"));
    });
    click(w.get(), QStringLiteral("m_LBEdit"));
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join('\n').toStdString();
    EXPECT_EQ(count("select count(*) from zu_commodity where commodity_code='20001001' and color='黑' "
                    "and stock=12 and stock_money=72 and presell=3 and sales_price=10"),
              1);
}

TEST_P(CommodityTest, ADisabledCommodityStaysDisabledAfterAnEdit)
{
    auto w = open(QStringLiteral("20001003"));
    whenModal<TfrmCommodityEdit>([](TfrmCommodityEdit *d) {
        // The commodity's own state, not its enabled goods item's.
        EXPECT_TRUE(qobject_cast<QCheckBox *>(d->editor(QStringLiteral("state")))->isChecked());
        // Only the style is typed, so state=1 in the query below shows that the save carried the
        // ticked box through.
        typeInto(d->editor(QStringLiteral("style")), QStringLiteral("40码"));
        click(d, QStringLiteral("cxButton1"));
    });
    click(w.get(), QStringLiteral("m_LBEdit"));
    EXPECT_EQ(count("select count(*) from zu_commodity where commodity_code='20001003' and style='40码' "
                    "and state=1"),
              1);
}

// No commodity code is typed. Goods item 20002 has no commodity yet, so it gets the first suffix:
// 20002 and 001 give 20002001.
TEST_P(CommodityTest, ANewCommodityTakesItsGoodsCodeWithTheNextSuffix)
{
    auto w = open({});
    whenModal<TfrmCommodityEdit>([](TfrmCommodityEdit *d) {
        typeInto(d->editor(QStringLiteral("goods_code")), QStringLiteral("20002"));
        // The goods item's columns come with the code.
        EXPECT_EQ(qobject_cast<QLineEdit *>(d->editor(QStringLiteral("goods_name")))->text(),
                  QStringLiteral("拖鞋"));
        typeInto(d->editor(QStringLiteral("style")), QStringLiteral("均码"));
        typeInto(d->editor(QStringLiteral("color")), QStringLiteral("蓝"));
        typeInto(d->editor(QStringLiteral("cost_price")), QStringLiteral("2"));
        typeInto(d->editor(QStringLiteral("sales_price")), QStringLiteral("5"));
        click(d, QStringLiteral("cxButton1"));
    });
    click(w.get(), QStringLiteral("m_LBNew"));
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join('\n').toStdString();
    EXPECT_EQ(count("select count(*) from zu_commodity where commodity_code='20002001' "
                    "and goods_code='20002' and style='均码' and color='蓝' and state=0 and stock=0"),
              1);
    EXPECT_TRUE(w->listQuery()->locate(QStringLiteral("commodity_code"), QStringLiteral("20002001")));
}

TEST_P(CommodityTest, TheNextCommodityOfSaveAndContinueStartsWithTheSameGoodsItem)
{
    auto w = open({});
    // Filled by the handler while the click below is still running, and compared after the dialog
    // has gone. The handler captures them by reference, so they must outlive that click.
    QString nextGoods;
    QString nextName;
    whenModal<TfrmCommodityEdit>([&nextGoods, &nextName](TfrmCommodityEdit *d) {
        typeInto(d->editor(QStringLiteral("goods_code")), QStringLiteral("20002"));
        typeInto(d->editor(QStringLiteral("style")), QStringLiteral("均码"));
        typeInto(d->editor(QStringLiteral("color")), QStringLiteral("蓝"));
        typeInto(d->editor(QStringLiteral("cost_price")), QStringLiteral("2"));
        typeInto(d->editor(QStringLiteral("sales_price")), QStringLiteral("5"));
        // With this box ticked, cxButton1 saves and keeps the dialog open on a fresh row. The two
        // reads after the click therefore see the next commodity, not the saved one.
        d->findChild<QCheckBox *>(QStringLiteral("cxCheckBox1"))->setChecked(true);
        click(d, QStringLiteral("cxButton1"));
        nextGoods = qobject_cast<QLineEdit *>(d->editor(QStringLiteral("goods_code")))->text();
        nextName = qobject_cast<QLineEdit *>(d->editor(QStringLiteral("goods_name")))->text();
        // Leaves the fresh row unsaved, which is why the count at the end is 1 and not 2.
        click(d, QStringLiteral("cxButton2"));
    });
    click(w.get(), QStringLiteral("m_LBNew"));
    EXPECT_EQ(nextGoods, QStringLiteral("20002"));
    EXPECT_EQ(nextName, QStringLiteral("拖鞋"));
    EXPECT_EQ(count("select count(*) from zu_commodity where goods_code='20002'"), 1);
}

TEST_P(CommodityTest, EnterInTheGoodsCodeFillsTheGoodsItemAndGoesToTheCommodityCode)
{
    auto w = open({});
    whenModal<TfrmCommodityEdit>([](TfrmCommodityEdit *d) {
        QWidget *goods = d->editor(QStringLiteral("goods_code"));
        typeInto(goods, QStringLiteral("20002"));
        // The row's goods columns cleared, so that only the Enter can bring them back.
        d->listQuery()->setValue(QStringLiteral("goods_name"), QString());
        QTest::keyClick(goods, Qt::Key_Return);
        // QWidget::focusWidget gives the child that last received setFocus within this dialog, so
        // the check does not depend on the dialog being the active window on the desktop.
        EXPECT_EQ(d->focusWidget(), d->editor(QStringLiteral("commodity_code")));
        EXPECT_EQ(d->focusWidget()->objectName(), QStringLiteral("cxDBTextEdit13"));
        EXPECT_EQ(d->listQuery()->value(QStringLiteral("goods_name")).toString(), QStringLiteral("拖鞋"));
        click(d, QStringLiteral("cxButton2"));
    });
    click(w.get(), QStringLiteral("m_LBNew"));
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join('\n').toStdString();
}

TEST_P(CommodityTest, EnterInAnotherEditorGoesToTheNextControl)
{
    auto w = open({});
    whenModal<TfrmCommodityEdit>([](TfrmCommodityEdit *d) {
        QWidget *style = d->editor(QStringLiteral("style"));
        // The focus is set by hand so that the step is measured from style, wherever the dialog
        // put it on opening.
        style->setFocus();
        QTest::keyClick(style, Qt::Key_Return);
        EXPECT_EQ(d->focusWidget(), d->editor(QStringLiteral("color")));
        click(d, QStringLiteral("cxButton2"));
    });
    click(w.get(), QStringLiteral("m_LBNew"));
}

TEST_P(CommodityTest, SkuPricesShowAsMoney)
{
    // The prices are set before the window opens so that the tab loads them. They cover a missing
    // second decimal and a whole number: 12.5 must show as 12.50 and 8 as 8.00.
    Sql::exec(db(), QStringLiteral("update tb_sku set price=12.5 where sku_id='S1'"));
    Sql::exec(db(), QStringLiteral("update tb_sku set price=8 where sku_id='S2'"));
    auto w = open(QStringLiteral("20001001"));
    const DataGrid *grid = w->findChild<DataGrid *>(QStringLiteral("cxGrid2"));
    ASSERT_NE(grid, nullptr);
    const int price = grid->columnOfField(QStringLiteral("price"));
    ASSERT_GE(price, 0);
    QStringList shown;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        shown << grid->model()->index(row, price).data(Qt::DisplayRole).toString();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("12.50"), QStringLiteral("8.00")}));
}

TEST_P(CommodityTest, AFindWithOnlyDisabledTickedListsOnlyDisabledCommodities)
{
    auto w = open({});
    whenModal<TfrmFindBase>([](TfrmFindBase *find) {
        // The first box stands for enabled commodities and the second for disabled ones; "0"
        // clears a tick and "1" sets it. An ASSERT inside the handler returns from the handler
        // alone, so the checks after the click still run.
        ASSERT_TRUE(FindEditorText::setText(find->findChild<QWidget *>(QStringLiteral("cxCheckBox1")), "0"));
        ASSERT_TRUE(FindEditorText::setText(find->findChild<QWidget *>(QStringLiteral("cxCheckBox2")), "1"));
        find->findChild<QPushButton *>(QStringLiteral("cxButton1"))->click();
    });
    click(w.get(), QStringLiteral("m_LBFind"));
    ASSERT_EQ(w->listQuery()->recordCount(), 1);
    EXPECT_EQ(w->listQuery()->value(QStringLiteral("commodity_code")).toString(), QStringLiteral("20001003"));
}

TEST_P(CommodityTest, AGoodsCodeOfNoEnabledGoodsItemIsRefused)
{
    // Gives the loop two kinds of bad code: 29999 does not exist, and 20002 exists but is
    // disabled. Both must end in the same message.
    Sql::exec(db(), QStringLiteral("update zu_goods set state=1 where goods_code='20002'"));
    for (const QString &goods : {QStringLiteral("29999"), QStringLiteral("20002")}) {
        SCOPED_TRACE(goods.toStdString());
        boxes.clear();
        auto w = open({});
        // Starts as false, so the test also fails if the dialog does not open and the handler does
        // not run.
        bool stayedOpen = false;
        whenModal<TfrmCommodityEdit>([&goods, &stayedOpen](TfrmCommodityEdit *d) {
            typeInto(d->editor(QStringLiteral("goods_code")), goods);
            typeInto(d->editor(QStringLiteral("style")), QStringLiteral("均码"));
            typeInto(d->editor(QStringLiteral("color")), QStringLiteral("蓝"));
            typeInto(d->editor(QStringLiteral("cost_price")), QStringLiteral("2"));
            typeInto(d->editor(QStringLiteral("sales_price")), QStringLiteral("5"));
            click(d, QStringLiteral("cxButton1"));
            // Read between the two clicks: a refused save must leave the dialog open, and
            // cxButton2 then closes it.
            stayedOpen = d->isVisible();
            click(d, QStringLiteral("cxButton2"));
        });
        click(w.get(), QStringLiteral("m_LBNew"));
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("【主商品代码】%1 不存在或已禁用").arg(goods)});
        EXPECT_EQ(count("select count(*) from zu_commodity"), 3);
    }
}

TEST_P(CommodityTest, DeleteIsRefusedForBundlesAndTheirComponentsAndClearsTheMapping)
{
    // 20001002 becomes a bundle and 20001003 its component, and both sides of that pair block a
    // delete. The second table makes 20001001 a sub-material of 20001002, which does not block it.
    Sql::exec(db(), QStringLiteral("insert into zu_group_commodity(commodity_code,sub_commodity_code,"
                                   "sub_num) values('20001002','20001003',1)"));
    Sql::exec(db(), QStringLiteral("insert into zu_sub_commodity(commodity_code,sub_commodity_code,sub_num) "
                                   "values('20001002','20001001',1)"));
    const QString refused = QStringLiteral("此商品下有对应的【组合商品信息】，不能删除！");
    for (const QString &code : {QStringLiteral("20001002"), QStringLiteral("20001003")}) {
        SCOPED_TRACE(code.toStdString());
        boxes.clear();
        auto w = open(code);
        click(w.get(), QStringLiteral("m_LBDel"));
        // The refusal is the sole box, so the delete question must not have been asked first.
        EXPECT_EQ(boxes.texts(), QStringList{refused});
    }
    EXPECT_EQ(count("select count(*) from zu_commodity"), 3);

    // A sub-material only: it goes, and its SKUs lose their mapping.
    boxes.clear();
    auto w = open(QStringLiteral("20001001"));
    click(w.get(), QStringLiteral("m_LBDel"));
    // No answer was queued for this question, yet the delete goes through: the boxes accept by
    // default.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的要删除【商品记录】吗!")});
    EXPECT_EQ(count("select count(*) from zu_commodity where commodity_code='20001001'"), 0);
    // S1 and S2 stay in tb_sku with an empty code; deleting the commodity unmaps its SKUs but
    // keeps their rows.
    EXPECT_EQ(mappings(), (QStringList{"S1=", "S2=", "S3=20001002", "S4="}));
}

TEST_P(CommodityTest, TheSkuTabFollowsTheFocusedCommodity)
{
    auto w = open(QStringLiteral("20001001"));
    EXPECT_EQ(skusShown(*w), (QStringList{"S1", "S2"}));
    // The test does no more than move the list; the tab must already hold the new commodity's rows
    // when locate returns.
    ASSERT_TRUE(w->listQuery()->locate(QStringLiteral("commodity_code"), QStringLiteral("20001002")));
    EXPECT_EQ(skusShown(*w), QStringList{"S3"});
    EXPECT_EQ(w->skuTab()->rows()->value(QStringLiteral("title")).toString(), QStringLiteral("拖鞋"));
    EXPECT_EQ(w->skuTab()->rows()->value(QStringLiteral("pvs_name")).toString(), QStringLiteral("尺码:38"));
}

TEST_P(CommodityTest, ASkuAddedOnTheTabMovesFromItsCommodity)
{
    auto w = open(QStringLiteral("20001002"));
    LinkedRowsTab *tab = w->skuTab();
    tab->newClick();
    // Entering the SKU alone must bring in its other columns, here num_iid 501 of S1. In the table
    // S1 still belongs to 20001001 until the save below.
    tab->rows()->setValue(QStringLiteral("sku_id"), QStringLiteral("S1"));
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join('\n').toStdString();
    EXPECT_EQ(tab->rows()->value(QStringLiteral("num_iid")).toString(), QStringLiteral("501"));
    // A SKU already in the grid is refused.
    tab->newClick();
    tab->rows()->setValue(QStringLiteral("sku_id"), QStringLiteral("S3"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("不能有重复记录")});
    boxes.clear();
    click(w.get(), QStringLiteral("m_LBSaveSku"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的修改商品对应关系吗？")});
    // S1 has moved to 20001002, S2 keeps its old code, and the refused second entry of S3 has
    // changed nothing.
    EXPECT_EQ(mappings(), (QStringList{"S1=20001002", "S2=20001001", "S3=20001002", "S4="}));
}

TEST_P(CommodityTest, PickedSkusFillTheTabAndAreMappedOnSave)
{
    auto w = open(QStringLiteral("20001002"));
    whenModal<TfrmSkuSelected>([](TfrmSkuSelected *picker) {
        auto *grid = picker->findChild<DataGrid *>(QStringLiteral("cxGrid1"));
        for (const char *sku : {"S4", "S1"}) {
            // A missing SKU gives a negative row, which the ASSERT catches before a model index is
            // built from it.
            const int row = picker->mainQuery()->find(QStringList{"sku_id"}, QVariantList{QString(sku)});
            ASSERT_GE(row, 0) << sku;
            const QModelIndex cell = grid->model()->index(row, grid->columnOfField("selected"));
            grid->model()->setData(cell, Qt::Checked, Qt::CheckStateRole);
        }
        picker->selectedClick();
    });
    w->skuTab()->pickClick();
    QStringList shown = skusShown(*w);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"S1", "S3", "S4"}));
    click(w.get(), QStringLiteral("m_LBSaveSku"));
    EXPECT_EQ(mappings(), (QStringList{"S1=20001002", "S2=20001001", "S3=20001002", "S4=20001002"}));
}

TEST_P(CommodityTest, SavingAnEmptySkuTabRemovesEveryMappingOfTheCommodity)
{
    auto w = open(QStringLiteral("20001001"));
    LinkedRowsTab *tab = w->skuTab();
    click(w.get(), QStringLiteral("m_LBDelSku"));
    click(w.get(), QStringLiteral("m_LBDelSku"));
    ASSERT_TRUE(tab->rows()->isEmpty());
    // Cancelled at the question: nothing changes.
    boxes.answerNext(false);
    // The queued refusal covers this one question. The rows stay removed in the tab, so the second
    // click on save is accepted by default and writes the empty list.
    click(w.get(), QStringLiteral("m_LBSaveSku"));
    EXPECT_EQ(mappings(), (QStringList{"S1=20001001", "S2=20001001", "S3=20001002", "S4="}));
    click(w.get(), QStringLiteral("m_LBSaveSku"));
    EXPECT_EQ(mappings(), (QStringList{"S1=", "S2=", "S3=20001002", "S4="}));
}

TEST_P(CommodityTest, AFailedSkuTabSaveLeavesEveryMappingAsItWas)
{
    auto w = open(QStringLiteral("20001002"));
    LinkedRowsTab *tab = w->skuTab();
    tab->newClick();
    tab->rows()->setValue(QStringLiteral("sku_id"), QStringLiteral("S4"));
    // Posting settles the row in the tab's data set while S4 still exists, so the failure arises
    // in the save and not during entry.
    tab->rows()->post();
    // The download removes S4 before the save.
    Sql::exec(db(), QStringLiteral("delete from tb_sku where sku_id='S4'"));
    boxes.clear();
    click(w.get(), QStringLiteral("m_LBSaveSku"));
    // Asserted because the next line reads box 1: box 0 is the question and box 1 the error.
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes().at(1).kind, MessageBoxPresenter::Kind::Error);
    // S3 was cleared first inside the same transaction, and came back with the rollback.
    EXPECT_EQ(mappings(), (QStringList{"S1=20001001", "S2=20001001", "S3=20001002"}));
}

// A TEST_P body does not run until its suite is instantiated; this macro supplies the database
// backends as the parameter.
ZU_INSTANTIATE_BACKENDS(CommodityTest);

} // namespace
