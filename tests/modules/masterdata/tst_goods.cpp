/*
 * Works the goods and supplier windows through their own buttons and checks the result in the
 * database. A test opens a list window, makes a row current where one is needed, registers with
 * whenModal what to do in the edit dialog and then clicks the button that opens it; the click
 * returns once the dialog has closed. The handler therefore has to be registered first, and it has
 * to close its dialog. Message boxes are collected in boxes, where an answer can be queued
 * beforehand. The last test leaves the windows out and drives the store directly.
 */
#include "EditorInput.h"
#include "MasterDataFixture.h"

#include "common/AppError.h"
#include "framework/SqlDataSet.h"
#include "framework/master/LinkedRowsTab.h"
#include "framework/master/MasterStore.h"
#include "modules/masterdata/zuBIM70/ufrmGoods.h"
#include "modules/masterdata/zuBIM70/ufrmGoodsEdit.h"
#include "modules/masterdata/zuBIM70/ufrmSupplier.h"
#include "modules/masterdata/zuBIM70/ufrmSupplierEdit.h"
#include "modules/masterdata/zuDDM70/ufrmBrand.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include <memory>

namespace {

class GoodsTest : public MasterDataFixture
{
protected:
    // Hands over a window that is already shown; the caller owns it and it is destroyed at the end
    // of the test. The tests rely on its list being open from here on.
    template <class W>
    std::unique_ptr<W> open()
    {
        auto w = std::make_unique<W>();
        w->show();
        return w;
    }
};

TEST_P(GoodsTest, ANameChangedAfterThePriceMovedKeepsTheNewPrice)
{
    auto w = open<TfrmGoods>();
    ASSERT_TRUE(w->listQuery()->locate(QStringLiteral("goods_code"), QStringLiteral("20001")));
    // A price audit moves the price while the list still holds the old one.
    Sql::exec(db(), QStringLiteral("update zu_goods set price=25,cost=9 where goods_code='20001'"));
    // The list was read before the update, so its row still has the old price and cost. Saving
    // that whole row would write them back; the stored 25 and 9 survive only if the save leaves
    // out what was not changed here. The price field is read-only, so the dialog cannot have
    // altered it.
    whenModal<TfrmGoodsEdit>([](TfrmGoodsEdit *d) {
        EXPECT_TRUE(qobject_cast<QLineEdit *>(d->editor(QStringLiteral("price")))->isReadOnly());
        typeInto(d->editor(QStringLiteral("goods_name")), QStringLiteral("帆布鞋二代"));
        click(d, QStringLiteral("cxButton1"));
    });
    click(w.get(), QStringLiteral("m_LBEdit"));
    EXPECT_EQ(count("select count(*) from zu_goods where goods_code='20001' and goods_name='帆布鞋二代' "
                    "and price=25 and cost=9"),
              1);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_P(GoodsTest, ANewGoodsItemTakesTheNextFreeCodeAndTheChosenTreeGroup)
{
    auto w = open<TfrmGoods>();
    // The node current in the tree decides the group of a new item: 童鞋 is group 6, which the
    // dialog has to offer already chosen.
    const auto node = w->tree()->findItems(QStringLiteral("童鞋"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(node.size(), 1);
    w->tree()->setCurrentItem(node.first());
    whenModal<TfrmGoodsEdit>([](TfrmGoodsEdit *d) {
        // The two prices stand framed together as the price information.
        for (const char *field : {"price", "cost"}) {
            auto *box = qobject_cast<QGroupBox *>(d->editor(QString::fromLatin1(field))->parentWidget());
            ASSERT_NE(box, nullptr) << field;
            EXPECT_EQ(box->title(), QStringLiteral("价格信息"));
        }
        EXPECT_EQ(qobject_cast<QComboBox *>(d->editor(QStringLiteral("group_id")))->currentData().toInt(), 6);
        EXPECT_FALSE(d->pages()->isTabEnabled(1));
        // Name, brand and price are all that is entered. The code, the tax rate of 0.17 and the
        // state 0 checked below are filled in without the user.
        typeInto(d->editor(QStringLiteral("goods_name")), QStringLiteral("学步鞋"));
        chooseKey(d->editor(QStringLiteral("brand_id")), 7);
        typeInto(d->editor(QStringLiteral("price")), QStringLiteral("88"));
        click(d, QStringLiteral("cxButton1"));
    });
    click(w.get(), QStringLiteral("m_LBNew"));
    // 20001 and 20002 are taken: the counter moves on to the first free code.
    EXPECT_EQ(count("select count(*) from zu_goods where goods_code='20003' and group_id=6 and brand_id=7 "
                    "and price=88 and input_tax=0.17 and state=0"),
              1);
}

TEST_P(GoodsTest, TheBrandWindowOpensFromTheDialogAndItsBrandsAreOfferedAfterwards)
{
    auto w = open<TfrmGoods>();
    ASSERT_TRUE(w->listQuery()->locate(QStringLiteral("goods_code"), QStringLiteral("20001")));
    whenModal<TfrmGoodsEdit>([this](TfrmGoodsEdit *d) {
        auto *brand = qobject_cast<QComboBox *>(d->editor(QStringLiteral("brand_id")));
        // findData gives -1 for a key that is not in the box, so brand 9 is not offered yet.
        EXPECT_EQ(brand->findData(9), -1);
        // Registered from inside the first handler, because the brand window opens on top of the
        // edit dialog. The brand goes straight into the table and the window is left with reject,
        // so the box has to be refilled whatever the result of that window.
        whenModal<TfrmBrand>([this](TfrmBrand *brands) {
            Sql::exec(db(), QStringLiteral("insert into zu_brand(brand_id,brand_name) values(9,'回力')"));
            brands->reject();
        });
        click(d, QStringLiteral("cxButton3"));
        EXPECT_GE(brand->findData(9), 0);
        // Ends the edit dialog, so that the click on m_LBEdit below can return.
        click(d, QStringLiteral("cxButton2"));
    });
    click(w.get(), QStringLiteral("m_LBEdit"));
}

TEST_P(GoodsTest, RefusedDeletes)
{
    struct Case
    {
        // A function creates the window, because the two cases use different classes and each
        // window should be opened and closed within its own turn of the loop.
        std::function<std::unique_ptr<MasterListWindow>()> open;
        QString key;
        QString code;
        QString message;
    };
    // This link is what holds back the deletion of supplier 000001. It belongs to goods 20002, so
    // it has no part in the refusal for 20001, which comes from its commodities.
    Sql::exec(db(), QStringLiteral("insert into zu_supplier_goods(supplier_code,goods_code) values('000001','20002')"));
    const QList<Case> cases{
        {[] { return std::unique_ptr<MasterListWindow>(new TfrmGoods); }, QStringLiteral("goods_code"),
         QStringLiteral("20001"), QStringLiteral("此主商品下有对应的【商品信息】，不能删除！")},
        {[] { return std::unique_ptr<MasterListWindow>(new TfrmSupplier); }, QStringLiteral("supplier_code"),
         QStringLiteral("000001"), QStringLiteral("此供应商有对应的【主商品信息】，不能删除！")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        boxes.clear();
        auto w = c.open();
        w->show();
        ASSERT_TRUE(w->listQuery()->locate(c.key, c.code));
        const int before = w->listQuery()->recordCount();
        click(w.get(), QStringLiteral("m_LBDel"));
        // One box and no question: the check for dependent rows comes before the user is asked to
        // confirm.
        EXPECT_EQ(boxes.texts(), QStringList{c.message});
        EXPECT_EQ(w->listQuery()->recordCount(), before);
    }
    EXPECT_EQ(count("select count(*) from zu_goods"), 2);
    EXPECT_EQ(count("select count(*) from zu_supplier"), 2);
}

TEST_P(GoodsTest, DeletingAGoodsItemAlsoRemovesItsSupplierLinks)
{
    // The same link that blocks the deletion of a supplier does not block that of the goods item;
    // it is removed together with it.
    Sql::exec(db(), QStringLiteral("insert into zu_supplier_goods(supplier_code,goods_code) values('000001','20002')"));
    auto w = open<TfrmGoods>();
    ASSERT_TRUE(w->listQuery()->locate(QStringLiteral("goods_code"), QStringLiteral("20002")));
    // Queued before the click, since the question appears and is answered while the click is
    // running.
    boxes.answerNext(true);
    click(w.get(), QStringLiteral("m_LBDel"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("真的要删除【主商品记录】吗!")});
    EXPECT_EQ(count("select count(*) from zu_goods where goods_code='20002'"), 0);
    EXPECT_EQ(count("select count(*) from zu_supplier_goods"), 0);
    EXPECT_EQ(w->listQuery()->recordCount(), 1);
}

TEST_P(GoodsTest, TheSupplierTabRefusesUnknownDisabledAndRepeatedSuppliers)
{
    auto w = open<TfrmGoods>();
    ASSERT_TRUE(w->listQuery()->locate(QStringLiteral("goods_code"), QStringLiteral("20001")));
    whenModal<TfrmGoodsEdit>([this](TfrmGoodsEdit *d) {
        LinkedRowsTab *tab = d->linkedRows();
        ASSERT_NE(tab, nullptr);
        SqlDataSet *rows = tab->rows();
        struct Case
        {
            const char *code;
            QString message;
        };
        // An unknown and a disabled supplier get the same message, with the typed code in front of
        // it.
        const QList<Case> cases{{"000009", QStringLiteral("000009此供应商不存在！")},
                                {"000002", QStringLiteral("000002此供应商不存在！")}};
        for (const Case &c : cases) {
            boxes.clear();
            tab->newClick();
            // The code is checked as soon as it is set, before any post. A refused code is cleared
            // from the cell, but the new row stays, so this loop leaves empty rows behind.
            rows->setValue(QStringLiteral("supplier_code"), QString::fromLatin1(c.code));
            EXPECT_EQ(boxes.texts(), QStringList{c.message});
            EXPECT_TRUE(rows->value(QStringLiteral("supplier_code")).toString().isEmpty());
        }
        boxes.clear();
        // There is no newClick here: the code goes into the empty row left by the last refused
        // case. The supplier's name is then filled in from the code.
        rows->setValue(QStringLiteral("supplier_code"), QStringLiteral("000001"));
        EXPECT_TRUE(boxes.boxes().isEmpty());
        EXPECT_EQ(rows->value(QStringLiteral("supplier_name")).toString(), QStringLiteral("一厂"));
        // Posted first, so that the next row has an accepted one to collide with.
        rows->post();
        tab->newClick();
        rows->setValue(QStringLiteral("supplier_code"), QStringLiteral("000001"));
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("不能有重复记录")});
        click(d, QStringLiteral("cxButton1"));
    });
    click(w.get(), QStringLiteral("m_LBEdit"));
    // The empty rows were dropped; the one accepted supplier went in with the goods row.
    EXPECT_EQ(count("select count(*) from zu_supplier_goods where goods_code='20001'"), 1);
    EXPECT_EQ(count("select count(*) from zu_supplier_goods where supplier_code='000001'"), 1);
}

// Saving a new supplier writes two rows, the supplier and its account, under the same new code
// 000003. The dialog gets only a group and a name.
TEST_P(GoodsTest, ANewSupplierGetsItsZeroAccountRow)
{
    auto w = open<TfrmSupplier>();
    whenModal<TfrmSupplierEdit>([](TfrmSupplierEdit *d) {
        chooseKey(d->editor(QStringLiteral("group_id")), 3);
        typeInto(d->editor(QStringLiteral("supplier_name")), QStringLiteral("三厂"));
        click(d, QStringLiteral("cxButton1"));
    });
    click(w.get(), QStringLiteral("m_LBNew"));
    EXPECT_EQ(count("select count(*) from zu_supplier where supplier_code='000003' and supplier_name='三厂'"), 1);
    EXPECT_EQ(count("select count(*) from zu_supplier_account where supplier_code='000003' and begin_money=0 "
                    "and pay_money=0"),
              1);
}

TEST_P(GoodsTest, ASupplierWhoseAccountInsertFailsLeavesNeitherRow)
{
    // A copy of the description is altered, so the supplier window keeps its own.
    MasterDescription d = TfrmSupplier::masterDescription();
    // The account row is inserted twice: the second insert fails on its key.
    d.extraInsertSql << d.extraInsertSql.first();
    SqlDataSet list;
    list.setConnectionName(Session::dbconn());
    list.setSql(d.listSql);
    list.open();
    MasterStore store(d, &list);
    // The order matters: the list is opened, the store is tied to it and prepared, and only then
    // is a row appended for saving.
    store.prepare();
    list.append();
    list.setValue(QStringLiteral("group_id"), 3);
    list.setValue(QStringLiteral("supplier_name"), QStringLiteral("四厂"));
    list.setValue(QStringLiteral("state"), 0);
    // The supplier row and the first account row go in before the second account insert fails.
    // Both counts below being 0 shows that the save is one transaction, taken back as a whole.
    EXPECT_THROW(store.save(true), AppError);
    EXPECT_EQ(count("select count(*) from zu_supplier where supplier_name='四厂'"), 0);
    EXPECT_EQ(count("select count(*) from zu_supplier_account"), 0);
    // The failed save leaves no code in the row that is still being edited.
    EXPECT_TRUE(list.value(QStringLiteral("supplier_code")).isNull());
}

ZU_INSTANTIATE_BACKENDS(GoodsTest);

} // namespace
