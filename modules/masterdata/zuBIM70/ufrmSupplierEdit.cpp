/*
 * Builds the supplier dialog from the same description as the supplier list and adds a tab for the
 * supplier's rows in zu_supplier_goods. The constructor hands goodsDescription() to a
 * LinkedRowsTab; that description holds the SQL to list, look up, insert, change and delete links,
 * and a function that lets the user pick goods in a separate dialog. The supplier code ties these
 * parts together: it is bound as :owner in the list and in the picker, and written as
 * supplier_code in each link row.
 */
#include "modules/masterdata/zuBIM70/ufrmSupplierEdit.h"

#include "dialogs/ufrmGoodsSelected.h"
#include "framework/SqlDataSet.h"
#include "framework/master/LinkedRowsTab.h"
#include "modules/masterdata/zuBIM70/ufrmSupplier.h"

#include <QTabWidget>

#include <memory>

TfrmSupplierEdit::TfrmSupplierEdit(QWidget *parent)
    : MasterEditDialog(TfrmSupplier::masterDescription(), parent)
{
    // The base class is already constructed here, so pages() can supply the tab widget that
    // receives the extra page.
    setLinkedRows(new LinkedRowsTab(goodsDescription(), this, pages()));
}

LinkedRowsDescription TfrmSupplierEdit::goodsDescription()
{
    LinkedRowsDescription d;
    d.tabCaption = QStringLiteral("对应主商品");
    d.gridName = QStringLiteral("cxGrid1");
    // The left joins keep a link in the list when its goods or brand row is missing; the name
    // columns are then null. supplier_code is selected although no grid column shows it, because
    // it is half of the link's key.
    d.listSql = QStringLiteral(
        "select zu_supplier_goods.goods_code,zu_goods.goods_name,zu_goods.norms,zu_goods.units,zu_goods.num_iid,"
        "zu_brand.brand_name,zu_supplier_goods.supplier_code from zu_supplier_goods "
        "left join zu_goods on zu_goods.goods_code=zu_supplier_goods.goods_code "
        "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
        "where zu_supplier_goods.supplier_code=:owner order by zu_supplier_goods.goods_code");
    d.ownerField = QStringLiteral("supplier_code");
    d.codeField = QStringLiteral("goods_code");
    // Finds one goods row by its code and fills the descriptive columns of the grid. Goods with a
    // state other than 0 give no row, although existing links to them still appear, since listSql
    // has no such filter.
    d.lookupSql = QStringLiteral(
        "select zu_goods.goods_code,zu_goods.goods_name,zu_goods.norms,zu_goods.units,zu_goods.num_iid,"
        "zu_brand.brand_name from zu_goods left join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
        "where zu_goods.state=0 and zu_goods.goods_code=:code");
    d.notFoundText = QStringLiteral("此主商品不存在！");
    d.columns = {{QStringLiteral("主商品代码"), QStringLiteral("goods_code"), 90},
                 {QStringLiteral("主商品名称"), QStringLiteral("goods_name"), 200},
                 {QStringLiteral("品牌名称"), QStringLiteral("brand_name"), 90},
                 {QStringLiteral("规格"), QStringLiteral("norms"), 70},
                 {QStringLiteral("单位"), QStringLiteral("units"), 50},
                 {QStringLiteral("淘宝代码"), QStringLiteral("num_iid"), 110}};
    d.insertSql = {QStringLiteral(
        "insert into zu_supplier_goods(supplier_code,goods_code) values(:supplier_code,:goods_code)")};
    // Both key columns can change, so the row is found by its old values: changing goods A1 to B2
    // for supplier S1 sets goods_code to B2 where it was A1.
    d.modifySql = {QStringLiteral("update zu_supplier_goods set supplier_code=:supplier_code,goods_code=:goods_code "
                                  "where supplier_code=:OLD_supplier_code and goods_code=:OLD_goods_code")};
    d.deleteSql = {QStringLiteral(
        "delete from zu_supplier_goods where supplier_code=:OLD_supplier_code and goods_code=:OLD_goods_code")};
    d.buttonNames = {QStringLiteral("badd"),   QStringLiteral("bedit"),   QStringLiteral("bdel"),
                     QStringLiteral("bsave"),  QStringLiteral("bCancel"), QStringLiteral("bExcel"),
                     QStringLiteral("bprint"), QStringLiteral("bpreview"), QStringLiteral("bcoldef")};
    // Runs the selection dialog modally and returns the rows chosen there. Cancelling returns an
    // empty list, which adds nothing, and unique_ptr deletes the dialog on either return.
    d.pick = [](TfrmBase &opener, const QVariant &owner) {
        auto dialog = std::make_unique<TfrmGoodsSelected>();
        dialog->inheritButtons(opener);
        const QString columns = QStringLiteral(
            "select 0 as selected,zu_goods.goods_code,zu_goods.goods_name,zu_goods.norms,zu_goods.units,"
            "zu_goods.num_iid,zu_goods.group_id,zu_goods.price,zu_goods.cost,zu_brand.brand_name,"
            "zu_goods_group.group_name from zu_goods "
            "left join zu_goods_group on zu_goods_group.group_id=zu_goods.group_id "
            "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id ");
        // Goods already linked to this supplier in the database are left out, so the same pair is
        // not offered again.
        dialog->mainQuery()->setSql(columns + QStringLiteral(
                                                  "where zu_goods.state=0 and zu_goods.goods_code not in "
                                                  "(select goods_code from zu_supplier_goods where supplier_code=:owner)"));
        dialog->mainQuery()->setParam(QStringLiteral("owner"), owner);
        // The condition is never true, so the selected side opens empty but with the same columns
        // as the source side.
        dialog->selectedQuery()->setSql(columns + QStringLiteral("where 1=2"));
        if (dialog->exec() != QDialog::Accepted)
            return QList<QVariantMap>();
        return dialog->chosenRows();
    };
    return d;
}
