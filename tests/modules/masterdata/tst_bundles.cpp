/*
 * Tests bundles, commodities made up of other commodities, at three levels: the editor window, the
 * list window with its group tree, and the store that writes zu_group_commodity. Most tests set
 * components in the editor's data set or through its picker, click save, and compare the grid with
 * what the table then holds. Messages land in the fixture's recorder, so a refusal is checked by
 * its text.
 */
#include "MasterDataFixture.h"

#include "common/AppError.h"
#include "dialogs/ufrmCommoditySelected.h"
#include "framework/SqlDataSet.h"
#include "framework/TreeImages.h"
#include "modules/masterdata/zuBIM70/BundleStore.h"
#include "modules/masterdata/zuBIM70/ufrmGroupCommodity.h"
#include "modules/masterdata/zuBIM70/ufrmGroupCommodityEdit.h"

#include "tests/framework/RecordingOutput.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// 20001001 is the bundle; 20001002 (barcode 690101) and 20002001 are enabled commodities,
// 20001003 a disabled one.
class BundleTest : public MasterDataFixture
{
protected:
    void SetUp() override
    {
        MasterDataFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // The seeded goods leave only one enabled commodity besides the bundle. This second one,
        // of other goods, gives the picker something new to add.
        Sql::exec(db(), QStringLiteral("insert into zu_commodity(commodity_code,goods_code,style,color,cost_price,"
                                       "sales_price,state,bar) values('20002001','20002','均码','蓝',2,5,0,'690200')"));
    }
    // The code is set before show, so the window comes up with that bundle's components. The
    // caller owns the window.
    std::unique_ptr<TfrmGroupCommodityEdit> editor(const QString &bundle)
    {
        auto w = std::make_unique<TfrmGroupCommodityEdit>();
        w->FCommodityCode = bundle;
        w->show();
        return w;
    }
    // Types a component code into a new row, as the grid's editor does.
    static void type(TfrmGroupCommodityEdit &w, const QString &code)
    {
        // The new row becomes the current one, which is where the value then goes. No post
        // follows: the editor is expected to check the code as soon as it is set.
        w.addItemClick();
        w.components()->setValue(QStringLiteral("sub_commodity_code"), code);
    }
    // Gives the codes in grid order, trimmed because a fixed-width column may pad them.
    static QStringList codes(const SqlDataSet *set)
    {
        QStringList found;
        for (int row = 0; row < set->recordCount(); ++row)
            found << set->valueAt(row, QStringLiteral("sub_commodity_code")).toString().trimmed();
        return found;
    }
    // Reads the table and not the editor. The order is by code, so it can differ from the grid's.
    QStringList stored(const QString &bundle) const
    {
        QStringList found;
        QSqlQuery q = Sql::exec(db(), QStringLiteral("select sub_commodity_code from zu_group_commodity "
                                                     "where commodity_code=:b order by sub_commodity_code"),
                                {{QStringLiteral("b"), bundle}});
        while (q.next())
            found << q.value(0).toString().trimmed();
        return found;
    }
};

TEST_P(BundleTest, ABarcodeIsStoredAsTheCommodityCode)
{
    auto w = editor(QStringLiteral("20001001"));
    type(*w, QStringLiteral("690101"));
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(codes(w->components()), QStringList{QStringLiteral("20001002")});
    // A new component starts with a quantity of one.
    EXPECT_EQ(w->components()->value(QStringLiteral("sub_num")).toDouble(), 1.0);
    click(w.get(), QStringLiteral("m_LBSave"));
    EXPECT_TRUE(w->FSaved);
    EXPECT_EQ(stored(QStringLiteral("20001001")), QStringList{QStringLiteral("20001002")});
}

TEST_P(BundleTest, TypedSelfDisabledUnknownAndRepeatedComponentsAreRefused)
{
    auto w = editor(QStringLiteral("20001001"));
    // Put in first so that the last case is a repeat: barcode 690101 belongs to 20001002, so the
    // check has to compare the resolved code and not the typed text.
    type(*w, QStringLiteral("20001002"));
    struct Case
    {
        const char *typed;
        QString message;
    };
    // The bundle's own code and a disabled commodity get the same message as an unknown code.
    const QList<Case> cases{{"20001001", QStringLiteral("此商品不存在！")},
                            {"20001003", QStringLiteral("此商品不存在！")},
                            {"nothing", QStringLiteral("此商品不存在！")},
                            {"690101", QStringLiteral("此商品已存在,不能重复！")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.clear();
        type(*w, QString::fromLatin1(c.typed));
        EXPECT_EQ(boxes.texts(), QStringList{c.message});
        // The refused row is cleared: a save cannot store what was typed.
        EXPECT_TRUE(w->components()->value(QStringLiteral("sub_commodity_code")).toString().isEmpty());
        // Takes the refused row away, so each case starts from the one good component and the save
        // below has only that to write.
        w->deleteItemClick();
    }
    click(w.get(), QStringLiteral("m_LBSave"));
    EXPECT_EQ(stored(QStringLiteral("20001001")), QStringList{QStringLiteral("20001002")});
}

// The picker itself leaves out the bundle and the disabled 20001003, but it does offer 20001002,
// which is already a component. Both offered rows are ticked, and the repeat is dropped only when
// the choice is taken over.
TEST_P(BundleTest, ThePickerSkipsComponentsAlreadyThereTheBundleAndDisabledOnes)
{
    auto w = editor(QStringLiteral("20001001"));
    type(*w, QStringLiteral("20001002"));
    whenModal<TfrmCommoditySelected>([](TfrmCommoditySelected *d) {
        SqlDataSet *main = d->mainQuery();
        QStringList offered;
        for (int row = 0; row < main->recordCount(); ++row) {
            main->setCurrentRow(row);
            offered << main->value(QStringLiteral("commodity_code")).toString().trimmed();
            main->setValue(QStringLiteral("selected"), 1);
            // Posted row by row, so each tick is stored before the cursor moves on.
            main->post();
        }
        // Sorted because the picker's order is not what is tested.
        offered.sort();
        EXPECT_EQ(offered, (QStringList{QStringLiteral("20001002"), QStringLiteral("20002001")}));
        click(d, QStringLiteral("m_LBSelected"));
    });
    w->componentPickClick();
    EXPECT_EQ(codes(w->components()), (QStringList{QStringLiteral("20001002"), QStringLiteral("20002001")}));
    click(w.get(), QStringLiteral("m_LBSave"));
    EXPECT_EQ(stored(QStringLiteral("20001001")), (QStringList{QStringLiteral("20001002"), QStringLiteral("20002001")}));
}

TEST_P(BundleTest, AFailingSaveKeepsTheStoredRows)
{
    BundleStore store(db(), QStringLiteral("zu_group_commodity"));
    // The quantity 2 marks this row. Both failing saves use 1, so the count at the end shows that
    // the original row survived and was not written anew.
    store.save(QStringLiteral("20001001"), {{QStringLiteral("20001002"), 2}});
    // The first line of this save is valid and its repeat is not, so a save that wrote as it went
    // would have lost the old row by then.
    EXPECT_THROW(store.save(QStringLiteral("20001001"),
                            {{QStringLiteral("20002001"), 1}, {QStringLiteral("20002001"), 1}}),
                 AppError);
    // A bundle cannot contain itself.
    EXPECT_THROW(store.save(QStringLiteral("20001001"), {{QStringLiteral("20001001"), 1}}), AppError);
    EXPECT_EQ(stored(QStringLiteral("20001001")), QStringList{QStringLiteral("20001002")});
    EXPECT_EQ(count("select count(*) from zu_group_commodity where sub_num=2"), 1);
}

TEST_P(BundleTest, AnotherHeaderCodeLoadsThatBundleInsteadOfMovingTheRows)
{
    BundleStore(db(), QStringLiteral("zu_group_commodity")).save(QStringLiteral("20001001"), {{QStringLiteral("20001002"), 1}});
    auto w = editor(QStringLiteral("20001001"));
    EXPECT_EQ(codes(w->components()), QStringList{QStringLiteral("20001002")});
    w->codeBox()->setText(QStringLiteral("20002001"));
    // Called directly, as setText alone does not stand for the user finishing the entry.
    w->codeEntered();
    EXPECT_TRUE(codes(w->components()).isEmpty());
    // The save now belongs to 20002001 and has no rows. If the old rows had stayed in the editor,
    // they would have been stored under the new code.
    click(w.get(), QStringLiteral("m_LBSave"));
    EXPECT_EQ(stored(QStringLiteral("20001001")), QStringList{QStringLiteral("20001002")});
    EXPECT_TRUE(stored(QStringLiteral("20002001")).isEmpty());
}

TEST_P(BundleTest, TheListDeletesTheComponentRowsAndKeepsTheCommodity)
{
    BundleStore(db(), QStringLiteral("zu_group_commodity")).save(QStringLiteral("20001001"), {{QStringLiteral("20001002"), 1}});
    TfrmGroupCommodity w;
    w.show();
    ASSERT_EQ(w.bundles()->recordCount(), 1);
    // The component grid follows the current bundle without a click.
    EXPECT_EQ(w.components()->recordCount(), 1);
    EXPECT_EQ(w.countText(), QStringLiteral(" 【组合商品资料】，共 1 条记录！"));
    // Given before the click, because the question is asked during it.
    boxes.answerNext(true);
    click(&w, QStringLiteral("m_LBDel"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的要删除【组合商品记录】吗!")});
    EXPECT_EQ(w.bundles()->recordCount(), 0);
    EXPECT_TRUE(stored(QStringLiteral("20001001")).isEmpty());
    // The bundle is also a commodity in its own right, and that row must remain.
    EXPECT_EQ(count("select count(*) from zu_commodity where commodity_code='20001001'"), 1);
}

// The group tree's folders open and close with their nodes, as the keyboard expands them.
TEST_P(BundleTest, TheGroupTreesFoldersFollowExpansion)
{
    TfrmGroupCommodity w;
    w.show();
    QTreeWidget *tree = w.tree();
    // The match is exact because the names of the two groups below it contain the same character.
    // It is recursive because the node need not be at the top level.
    const auto found = tree->findItems(QStringLiteral("鞋"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    QTreeWidgetItem *shoes = found.first();
    ASSERT_FALSE(shoes->isExpanded());
    EXPECT_EQ(TreeImages::image(shoes), TreeImages::Closed);
    tree->setFocus();
    tree->setCurrentItem(shoes);
    // Right opens a closed node only if it has children, which this group has in 童鞋.
    QTest::keyClick(tree, Qt::Key_Right);
    ASSERT_TRUE(shoes->isExpanded());
    EXPECT_EQ(TreeImages::image(shoes), TreeImages::Open);
    // A node has a separate image for when it is selected, so both must change.
    EXPECT_EQ(TreeImages::selectedImage(shoes), TreeImages::Open);
    QTest::keyClick(tree, Qt::Key_Left);
    ASSERT_FALSE(shoes->isExpanded());
    EXPECT_EQ(TreeImages::image(shoes), TreeImages::Closed);
}

TEST_P(BundleTest, PreviewRunsTheFamilysReportWithoutAnError)
{
    // Declared before the recorder, so the directory outlives the output that points into it.
    QTemporaryDir dir;
    RecordingOutput output(dir.filePath(QStringLiteral("preview.pdf")));
    auto w = editor(QStringLiteral("20001001"));
    click(w.get(), QStringLiteral("m_LBPreview"));
    // ASSERT guards first(), which needs a recorded call.
    ASSERT_EQ(output.calls.size(), 1);
    EXPECT_TRUE(output.calls.first().startsWith(QStringLiteral("preview:")));
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
}

ZU_INSTANTIATE_BACKENDS(BundleTest);

} // namespace
