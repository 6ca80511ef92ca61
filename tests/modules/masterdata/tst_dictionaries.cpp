/*
 * Checks the smaller master data windows, from brands and logistics companies to the goods group
 * tree, by working their buttons and then reading the tables. The usual flow is to seed rows, show
 * the window, move to a row, click, and compare the recorded box texts and the stored values.
 * Queued answers and whenModal handlers come before the click, because the click runs the whole
 * dialog. Tests of edits made in the grid share a fixture that keeps one window open, since those
 * edits stay pending between clicks. The last test compares toolbars with the button rows in the
 * database.
 */
#include "EditorInput.h"
#include "MasterDataFixture.h"

#include "common/AppError.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/master/GroupEditDialog.h"
#include "framework/master/GroupTreeStore.h"
#include "framework/master/MasterEditDialog.h"
#include "modules/masterdata/zuDDM70/LogisticsStore.h"
#include "modules/masterdata/zuDDM70/ufrmBrand.h"
#include "modules/masterdata/zuDDM70/ufrmEarn_Pay.h"
#include "modules/masterdata/zuDDM70/ufrmGoodsGroupEx.h"
#include "modules/masterdata/zuDDM70/ufrmLogistics.h"
#include "modules/masterdata/zuDDM70/ufrmLogisticsEdit.h"
#include "modules/masterdata/zuDDM70/ufrmSetting.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>

#include <memory>

namespace {

class DictionaryTest : public MasterDataFixture
{
};

TEST_P(DictionaryTest, ABrandInUseIsKeptAndAnUnusedOneGoes)
{
    TfrmBrand w;
    w.show();
    ASSERT_TRUE(w.listQuery()->locate(QStringLiteral("brand_id"), 7));
    click(&w, QStringLiteral("m_LBDel"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("此品牌下已有【主商品信息】，不能删除！")});
    // Commodities carry a goods_code, so they go before the goods. The window is not refreshed in
    // between, so the second click has to look up the use of the brand anew.
    Sql::exec(db(), QStringLiteral("delete from zu_commodity"));
    Sql::exec(db(), QStringLiteral("delete from zu_goods where brand_id=7"));
    boxes.clear();
    boxes.answerNext(true);
    click(&w, QStringLiteral("m_LBDel"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的要删除【品牌记录】吗!")});
    EXPECT_EQ(count("select count(*) from zu_brand where brand_id=7"), 0);
}

// An id taken as the highest one plus one would be 8 here; the counter gives 2.
TEST_P(DictionaryTest, ANewBrandTakesTheNextFreeCounterId)
{
    TfrmBrand w;
    w.show();
    whenModal<MasterEditDialog>([](MasterEditDialog *d) {
        typeInto(d->editor(QStringLiteral("brand_name")), QStringLiteral("回力"));
        click(d, QStringLiteral("cxButton1"));
    });
    click(&w, QStringLiteral("m_LBNew"));
    // The counter stands at 1 (the seeded brand); 7 was entered without it.
    EXPECT_EQ(count("select brand_id from zu_brand where brand_name='回力'"), 2);
}

TEST_P(DictionaryTest, AnItemTypeOtherThanIncomeOrExpenseShowsNoName)
{
    // Types 0 and 1 have names and 5 has none. The row of type 5 must still be listed, with an
    // empty name.
    Sql::exec(db(), QStringLiteral("insert into zu_earn_pay(item_id,item_name,item_type) values(1,'运费',0)"));
    Sql::exec(db(), QStringLiteral("insert into zu_earn_pay(item_id,item_name,item_type) values(2,'罚款',1)"));
    Sql::exec(db(), QStringLiteral("insert into zu_earn_pay(item_id,item_name,item_type) values(3,'其他',5)"));
    TfrmEarn_Pay w;
    w.show();
    QStringList names;
    for (int row = 0; row < w.listQuery()->recordCount(); ++row)
        names << w.listQuery()->valueAt(row, QStringLiteral("type_name")).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("收入"), QStringLiteral("支出"), QString()}));
}

TEST_P(DictionaryTest, TheDefaultCompanyIsEnabledAndTheOnlyDefault)
{
    // SF starts as the enabled default and YT as disabled and not default, so the click has to
    // change both rows: SF loses the mark, YT gains it and becomes enabled, which is state 0.
    Sql::exec(db(), QStringLiteral("insert into tb_logistics(logistics_code,logistics_name,logistics_state,isdefault)"
                                   " values('SF','顺丰',0,1)"));
    Sql::exec(db(), QStringLiteral("insert into tb_logistics(logistics_code,logistics_name,logistics_state,isdefault)"
                                   " values('YT','圆通',1,0)"));
    TfrmLogistics w;
    w.show();
    ASSERT_TRUE(w.listQuery()->locate(QStringLiteral("logistics_code"), QStringLiteral("YT")));
    boxes.answerNext(true);
    click(&w, QStringLiteral("dxBarLargeButton1"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的要修改【默认物流】吗!")});
    EXPECT_EQ(count("select count(*) from tb_logistics where isdefault=1"), 1);
    EXPECT_EQ(count("select count(*) from tb_logistics where logistics_code='YT' and isdefault=1 "
                    "and logistics_state=0"),
              1);
    EXPECT_EQ(w.listQuery()->value(QStringLiteral("default_name")).toString(), QStringLiteral("默认物流"));
}

// The logistics list with three companies, SF the default, and edits typed into its grid.
class LogisticsGridTest : public MasterDataFixture
{
protected:
    void SetUp() override
    {
        MasterDataFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        Sql::exec(db(), QStringLiteral("insert into tb_logistics(logistics_code,logistics_name,logistics_state,"
                                       "logistics_fee,isdefault) values('SF','顺丰',0,12,1),"
                                       "('YT','圆通',0,8,0),('ZT','中通',0,6,0)"));
        // Built after the inserts, so that the list loads the three companies. If the base SetUp
        // fails, this is not reached and window stays null.
        window = std::make_unique<TfrmLogistics>();
        window->show();
    }
    // Members of the fixture live on until after TearDown, so the window is dropped by hand before
    // the base fixture takes down what it set up.
    void TearDown() override
    {
        window.reset();
        MasterDataFixture::TearDown();
    }

    // Types into the company's cell as the grid's editor writes it (a tick for 禁用).
    void type(const char *code, const char *field, const QVariant &value)
    {
        SqlDataSet *list = window->listQuery();
        DataGrid *grid = window->grid();
        const int row = list->find({QStringLiteral("logistics_code")}, {QString::fromLatin1(code)});
        const QModelIndex cell = grid->model()->index(row, grid->columnOfField(QString::fromLatin1(field)));
        // The state column is a check box and takes its value under CheckStateRole, other fields
        // under EditRole. If the model rejects the value, the ASSERT leaves this helper but not
        // the calling test.
        const bool tick = QLatin1String(field) == QLatin1String("logistics_state");
        ASSERT_TRUE(grid->model()->setData(cell, value, tick ? Qt::CheckStateRole : Qt::EditRole)) << field;
    }

    // "fee/禁用/default" as stored.
    QString stored(const char *code) const
    {
        // The cast drops decimals from the fee, so a freight of 15 for the enabled default reads
        // 15/0/1 on each backend. In standard SQL, joining with || gives null if one part is null,
        // and the result here is then an empty string.
        return Sql::scalar(db(),
                           QStringLiteral("select cast(logistics_fee as integer)||'/'||logistics_state||'/'||isdefault "
                                          "from tb_logistics where logistics_code=:c"),
                           {{QStringLiteral("c"), QString::fromLatin1(code)}})
            .toString();
    }

    std::unique_ptr<TfrmLogistics> window;
};

// Freights and 禁用 ticks made in the grid are stored by "设置默认物流", not reloaded away.
TEST_P(LogisticsGridTest, SettingTheDefaultCompanyStoresTheEditsMadeInTheGrid)
{
    // Edits on two rows are pending at once, and YT, the coming default, is ticked as disabled.
    // Nothing is saved before the button is clicked.
    type("YT", "logistics_fee", 15);
    type("ZT", "logistics_state", Qt::Checked);
    type("YT", "logistics_state", Qt::Checked);
    ASSERT_TRUE(window->listQuery()->locate(QStringLiteral("logistics_code"), QStringLiteral("YT")));
    boxes.answerNext(true);
    click(window.get(), QStringLiteral("dxBarLargeButton1"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的要修改【默认物流】吗!")});
    // The default is always enabled, whatever was ticked for it.
    EXPECT_EQ(stored("YT"), QStringLiteral("15/0/1"));
    // ZT is not the company being made default, yet its tick is stored as well: 6/1/0. SF loses
    // just the default mark and keeps its freight: 12/0/0.
    EXPECT_EQ(stored("ZT"), QStringLiteral("6/1/0"));
    EXPECT_EQ(stored("SF"), QStringLiteral("12/0/0"));
    EXPECT_FALSE(window->listQuery()->hasPendingUpdates());
    EXPECT_EQ(window->listQuery()->value(QStringLiteral("logistics_code")).toString(), QStringLiteral("YT"));
}

// A company dialog left with "取消" takes back only its own row: the freight typed in the grid
// before is still there for "保存".
TEST_P(LogisticsGridTest, ADialogLeftWithCancelKeepsTheEditsMadeInTheGrid)
{
    // The two buttons need different things undone: after m_LBNew a whole row has to vanish, after
    // m_LBEdit a changed name has to return.
    for (const char *button : {"m_LBNew", "m_LBEdit"}) {
        SCOPED_TRACE(button);
        type("YT", "logistics_fee", 15);
        // The dialog works on SF while the pending freight sits on YT. A cancel that dropped the
        // pending edits of the whole list would lose the 15.
        ASSERT_TRUE(window->listQuery()->locate(QStringLiteral("logistics_code"), QStringLiteral("SF")));
        whenModal<TfrmLogisticsEdit>([](TfrmLogisticsEdit *dialog) {
            typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("cxDBTextEdit2")), QStringLiteral("不要的名字"));
            dialog->findChild<QAbstractButton *>(QStringLiteral("cxButton2"))->click();
        });
        click(window.get(), QString::fromLatin1(button));
        SqlDataSet *list = window->listQuery();
        EXPECT_EQ(list->recordCount(), 3);
        EXPECT_EQ(list->find({QStringLiteral("logistics_name")}, {QStringLiteral("不要的名字")}), -1);
        EXPECT_EQ(list->valueAt(list->find({QStringLiteral("logistics_code")}, {QStringLiteral("YT")}),
                                QStringLiteral("logistics_fee"))
                      .toInt(),
                  15);
        // The 15 must still be a pending change and not merely a displayed value, so that this
        // save writes it.
        click(window.get(), QStringLiteral("m_LBSave"));
        EXPECT_EQ(stored("YT"), QStringLiteral("15/0/0"));
        EXPECT_EQ(stored("SF"), QStringLiteral("12/0/1"));
        EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from tb_logistics")).toInt(), 3);
        // Puts the freight back to 8 and reloads, so that typing 15 in the next round is a real
        // change again.
        Sql::exec(db(), QStringLiteral("update tb_logistics set logistics_fee=8 where logistics_code='YT'"));
        click(window.get(), QStringLiteral("m_LBRefresh"));
    }
}

TEST_P(DictionaryTest, ALogisticsCodeIsTypedRequiredAndUnique)
{
    Sql::exec(db(), QStringLiteral("insert into tb_logistics(logistics_code,logistics_name) values('SF','顺丰')"));
    TfrmLogistics w;
    w.show();
    // Three attempts in one dialog: an empty code, the taken code SF, then the free code ZT. The
    // first two leave the dialog open, which lets the handler go on typing.
    whenModal<TfrmLogisticsEdit>([this](TfrmLogisticsEdit *d) {
        auto *code = qobject_cast<QLineEdit *>(d->editor(QStringLiteral("logistics_code")));
        click(d, QStringLiteral("cxButton1"));
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("【物流公司代码】不能为空！")});
        typeInto(code, QStringLiteral("SF"));
        click(d, QStringLiteral("cxButton1"));
        EXPECT_EQ(boxes.texts().last(), QStringLiteral("此物流公司代码已存在！"));
        EXPECT_TRUE(d->isVisible());
        typeInto(code, QStringLiteral("ZT"));
        typeInto(d->editor(QStringLiteral("logistics_name")), QStringLiteral("中通"));
        click(d, QStringLiteral("cxButton1"));
    });
    click(&w, QStringLiteral("m_LBNew"));
    EXPECT_EQ(count("select count(*) from tb_logistics where logistics_code='ZT' and logistics_name='中通'"), 1);
    ASSERT_TRUE(w.listQuery()->locate(QStringLiteral("logistics_code"), QStringLiteral("ZT")));
    whenModal<TfrmLogisticsEdit>([](TfrmLogisticsEdit *d) {
        // The editor that took the code of the new company is locked once the stored company is
        // opened again.
        EXPECT_TRUE(qobject_cast<QLineEdit *>(d->editor(QStringLiteral("logistics_code")))->isReadOnly());
        click(d, QStringLiteral("cxButton2"));
    });
    click(&w, QStringLiteral("m_LBEdit"));
}

TEST_P(DictionaryTest, SettingsRowsOfAnotherStateAreNeitherShownNorChanged)
{
    // The x serves as a marker in a row the window must not load: a save that reached beyond the
    // loaded rows would show up there.
    Sql::exec(db(), QStringLiteral("insert into zu_setting(si_id,si_name,si_cur,state) values(50,'隐藏','x',1)"));
    TfrmSetting w;
    w.show();
    EXPECT_EQ(w.listQuery()->find({QStringLiteral("si_id")}, {50}), -1);
    ASSERT_TRUE(w.listQuery()->locate(QStringLiteral("si_id"), 6));
    w.listQuery()->setValue(QStringLiteral("si_cur"), QStringLiteral("王五"));
    click(&w, QStringLiteral("m_LBSave"));
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select si_cur from zu_setting where si_id=6")).toString(),
              QStringLiteral("王五"));
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select si_cur from zu_setting where si_id=50")).toString(),
              QStringLiteral("x"));
}

class GroupTreeTest : public MasterDataFixture
{
protected:
    // Works on the same kind of data as the window, groups and their members, so a test can call
    // the store's rules without a dialog in between.
    GroupTreeStore store() const
    {
        return GroupTreeStore(db(), QStringLiteral("zu_goods_group"), QStringLiteral("zu_goods"));
    }
    static void select(TfrmGoodsGroupEx &w, const QString &caption)
    {
        // The search goes through nested nodes, and the exact match keeps 鞋 from also finding 学步鞋.
        // The caption must be unique in the tree; otherwise the ASSERT returns and the current
        // item stays as it was.
        const auto found = w.tree()->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        w.tree()->setCurrentItem(found.first());
    }
};

TEST_P(GroupTreeTest, AMemberInAGrandchildGroupRefusesTheDelete)
{
    // Moves the seeded goods to group 1, outside the subtree of groups 5, 6 and 8 under 鞋. The new
    // item in group 8 is then the sole reason to refuse, and a check of group 5 alone would miss
    // it.
    Sql::exec(db(), QStringLiteral("update zu_goods set group_id=1"));
    Sql::exec(db(), QStringLiteral("insert into zu_goods(goods_code,group_id,goods_name,brand_id) "
                                   "values('20009',8,'学步',1)"));
    TfrmGoodsGroupEx w;
    w.show();
    select(w, QStringLiteral("鞋"));
    w.deleteClick();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("此类别下有【主商品信息】，不能删除！")});
    EXPECT_EQ(count("select count(*) from zu_goods_group where group_id in (5,6,8)"), 3);
}

TEST_P(GroupTreeTest, ADeleteTakesTheWholeSubtree)
{
    // With no goods left in groups 5, 6 and 8, the delete is allowed and removes all three. Group
    // 1 remains, so the table ends with one row.
    Sql::exec(db(), QStringLiteral("update zu_goods set group_id=1"));
    TfrmGoodsGroupEx w;
    w.show();
    select(w, QStringLiteral("鞋"));
    boxes.answerNext(true);
    w.deleteClick();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的要删除【商品类别】吗!")});
    EXPECT_EQ(count("select count(*) from zu_goods_group where group_id in (5,6,8)"), 0);
    EXPECT_EQ(count("select count(*) from zu_goods_group"), 1);
}

TEST_P(GroupTreeTest, AChangeNeverOffersTheGroupOrADescendantAsParent)
{
    TfrmGoodsGroupEx w;
    w.show();
    select(w, QStringLiteral("鞋"));
    whenModal<GroupEditDialog>([](GroupEditDialog *d) {
        QList<int> offered;
        // Entry 0 stands for no parent, and 1 is the group outside the subtree. Group 5 and those
        // below it, 6 and 8, are left out, because a group hung under its own descendant would
        // form a ring.
        for (int i = 0; i < d->parentBox()->count(); ++i)
            offered << d->parentBox()->itemData(i).toInt();
        EXPECT_EQ(offered, (QList<int>{0, 1}));
        EXPECT_EQ(d->parentBox()->currentText(), QStringLiteral("=== 无 ==="));
        d->reject();
    });
    w.changeClick();
    // The store refuses such a move when called directly too, so the rule does not rest on the
    // combo box. Parent 0 afterwards shows that nothing was written.
    EXPECT_THROW(store().change(5, 8, QStringLiteral("鞋")), AppError);
    EXPECT_EQ(count("select parent_id from zu_goods_group where group_id=5"), 0);
}

TEST_P(GroupTreeTest, AddingUnderANodeStoresItsGroupAsParent)
{
    TfrmGoodsGroupEx w;
    w.show();
    select(w, QStringLiteral("学步鞋"));
    whenModal<GroupEditDialog>([](GroupEditDialog *d) {
        EXPECT_EQ(d->parentId(), 8);
        d->findChild<QLineEdit *>(QStringLiteral("cxTextEdit1"))->setText(QStringLiteral("软底"));
        click(d, QStringLiteral("cxButton1"));
    });
    w.addClick();
    EXPECT_EQ(count("select parent_id from zu_goods_group where group_name='软底'"), 8);
    // After the add the tree must stand on the new node. The pointer is asserted first because the
    // next line reads through it.
    ASSERT_NE(w.tree()->currentItem(), nullptr);
    EXPECT_EQ(w.tree()->currentItem()->text(0), QStringLiteral("软底"));
    w.tree()->setCurrentItem(w.tree()->topLevelItem(0));
    // Called after the selection changes, so that the menu is prepared for the current node. On
    // the first top-level node N3 has to be off.
    w.preparePopup();
    for (QAction *a : w.popupMenu()->actions()) {
        if (a->objectName() == QLatin1String("N3"))
            EXPECT_FALSE(a->isEnabled());
    }
}

// GoogleTest expands parameterised suites at start-up, so this line also covers the DictionaryTest
// that follows further down.
ZU_INSTANTIATE_BACKENDS(DictionaryTest);
ZU_INSTANTIATE_BACKENDS(LogisticsGridTest);
ZU_INSTANTIATE_BACKENDS(GroupTreeTest);

} // namespace

#include "framework/ClassRegistry.h"
#include "modules/masterdata/zuBIM70/ufrmGoodsEdit.h"
#include "modules/masterdata/zuBIM70/ufrmSupplierEdit.h"

#include <QToolBar>
#include <QToolButton>

#include <vector>

namespace {

// The grantable buttons seeded for each module window class are exactly the buttons of its
// toolbars; the edit dialogs work for the list that opens them and have none of their own.
TEST_P(DictionaryTest, SeededButtonsAreTheToolbarsButtons)
{
    // Each name must be known to ClassRegistry, since a null window stops the test at the ASSERT
    // below. The last two are edit dialogs that are registered as well.
    const QStringList registered{"TfrmBrand",          "TfrmEarn_Pay",           "TfrmLogistics",
                                 "TfrmSetting",        "TfrmGoodsGroupEx",       "TfrmSupplierGroupEx",
                                 "TfrmGoods",          "TfrmSupplier",           "TfrmGroupCommodity",
                                 "TfrmSubCommodity",   "TfrmGroupCommodityEdit", "TfrmSubCommodityEdit"};
    const QStringList editDialogs{"TfrmGroupCommodityEdit", "TfrmSubCommodityEdit", "TfrmGoodsEdit",
                                  "TfrmSupplierEdit"};
    std::vector<std::pair<QString, std::unique_ptr<QWidget>>> windows;
    for (const QString &name : registered)
        windows.emplace_back(name, std::unique_ptr<QWidget>(ClassRegistry::instance().create(name)));
    windows.emplace_back(QStringLiteral("TfrmGoodsEdit"), std::make_unique<TfrmGoodsEdit>());
    windows.emplace_back(QStringLiteral("TfrmSupplierEdit"), std::make_unique<TfrmSupplierEdit>());
    for (const auto &[className, window] : windows) {
        SCOPED_TRACE(className.toStdString());
        ASSERT_TRUE(window);
        const bool dialog = editDialogs.contains(className);
        auto *base = qobject_cast<TfrmBase *>(window.get());
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->hasOwnGrants(), !dialog);
        QStringList onToolbar;
        for (const QToolBar *bar : window->findChildren<QToolBar *>()) {
            for (const QToolButton *button : bar->findChildren<QToolButton *>()) {
                // Qt puts tool buttons of its own into a toolbar, such as the extension button,
                // with names starting with qt_. They and unnamed buttons have no seeded
                // counterpart, so they are left out.
                if (!button->objectName().isEmpty() && !button->objectName().startsWith(QStringLiteral("qt_")))
                    onToolbar.append(button->objectName());
            }
        }
        QStringList seeded;
        QSqlQuery rows = Sql::exec(db(), QStringLiteral("select button_code from zu_buttons where from_class=:c "
                                                        "and state=0"),
                                   {{QStringLiteral("c"), className}});
        while (rows.next())
            seeded.append(rows.value(0).toString());
        // Both lists are sorted because layout order and query order may differ. Equality then
        // demands the same names, with nothing extra on either side.
        onToolbar.sort();
        seeded.sort();
        // The edit dialogs must have toolbar buttons too, although none may be seeded for them.
        // For the other windows this keeps an empty toolbar from matching an empty seed.
        EXPECT_FALSE(onToolbar.isEmpty());
        EXPECT_EQ(seeded, dialog ? QStringList() : onToolbar);
    }
}

} // namespace
