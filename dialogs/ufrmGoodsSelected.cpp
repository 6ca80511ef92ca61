/*
 * Describes a main goods picker for PickDialog to run. pickDescription() supplies the queries, the
 * grid, the group tree and the search form, and the constructor passes them to the base class.
 * When a search is made, the conditions callback reads the TfrmGoodsFind editors by name and adds
 * terms on zu_goods.
 */
#include "dialogs/ufrmGoodsSelected.h"

#include "dialogs/ufrmGoodsFind.h"
#include "framework/ClassRegistry.h"
#include "framework/find/SearchConditions.h"

namespace {
const WindowClassRegistration registration(
    QStringLiteral("TfrmGoodsSelected"), [] { return new TfrmGoodsSelected; }, QStringLiteral("选择主商品"),
    ClassRegistry::Use::OpenedByWindows);

// Both queries begin with this list, so it has to contain each field the grid names, as well as
// group_id for the tree filter. The space at its end keeps it apart from the "from" that follows.
const QString columns = QStringLiteral(
    "select 0 as selected,zu_goods.goods_code,zu_goods.goods_name,zu_goods.norms,zu_goods.units,"
    "zu_goods.num_iid,zu_goods.group_id,zu_goods.price,zu_goods.cost,zu_brand.brand_name,"
    "zu_goods_group.group_name ");
} // namespace

TfrmGoodsSelected::TfrmGoodsSelected(QWidget *parent)
    : PickDialog(pickDescription(), parent)
{
}

PickDescription TfrmGoodsSelected::pickDescription()
{
    PickDescription d;
    d.formName = QStringLiteral("frmGoodsSelected");
    d.caption = QStringLiteral("选择主商品");
    d.mainQuery = QStringLiteral("q_goods");
    // 1=1 excludes nothing but leaves a where clause that further "and" terms can extend. Goods in
    // any state are listed, unlike in TfrmCommoditySelected, which asks for state 0. The left
    // joins keep goods without a group or brand.
    d.mainSql = columns
                + QStringLiteral(
                    "from zu_goods left join zu_goods_group on zu_goods_group.group_id=zu_goods.group_id "
                    "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id where 1=1");
    // Returns the same fields as mainSql but no rows, since 1=2 is never true.
    d.selectedSql =
        columns
        + QStringLiteral(
            "from zu_goods inner join zu_goods_group on zu_goods_group.group_id=zu_goods.group_id "
            "inner join zu_brand on zu_brand.brand_id=zu_goods.brand_id where 1=2");
    d.keyField = QStringLiteral("goods_code");
    d.treeSql = QStringLiteral(
        "select parent_id,group_id,group_name from zu_goods_group order by parent_id,group_id");
    d.treeFilterField = QStringLiteral("group_id");
    d.countNoun = QStringLiteral("主商品资料");
    d.findButton = QStringLiteral("lbfind");
    d.columns = {
        {QStringLiteral("选择"), QStringLiteral("selected"), 40, true},
        {QStringLiteral("商品代码"), QStringLiteral("goods_code"), 80},
        {QStringLiteral("商品名称"), QStringLiteral("goods_name"), 180},
        {QStringLiteral("类别名称"), QStringLiteral("group_name"), 90},
        {QStringLiteral("品牌名称"), QStringLiteral("brand_name"), 90},
        {QStringLiteral("规格"), QStringLiteral("norms"), 70},
        {QStringLiteral("单位"), QStringLiteral("units"), 50},
        {QStringLiteral("淘宝代码"), QStringLiteral("num_iid"), 110},
        {QStringLiteral("售价"), QStringLiteral("price"), 70, false, QStringLiteral("0.00")},
        {QStringLiteral("成本"), QStringLiteral("cost"), 70, false, QStringLiteral("0.00")},
    };
    d.createFind = [] { return new TfrmGoodsFind; };
    // The editor names must match those in TfrmGoodsFind. The callback cannot be shared with
    // TfrmCommoditySelected, where the same names belong to other columns.
    d.conditions = [](const TfrmFindBase &find, SearchConditions &c) {
        c.addEquals(QStringLiteral("zu_goods.group_id"), find.value(QStringLiteral("cxLookupComboBox1")));
        c.addEquals(QStringLiteral("zu_goods.goods_code"), find.value(QStringLiteral("cxTextEdit1")));
        c.addContains(QStringLiteral("zu_goods.goods_name"),
                      find.value(QStringLiteral("cxTextEdit2")).toString());
        c.addEquals(QStringLiteral("zu_goods.brand_id"), find.value(QStringLiteral("cxLookupComboBox2")));
        c.addEquals(QStringLiteral("zu_goods.num_iid"), find.value(QStringLiteral("cxTextEdit3")));
        c.addStates(QStringLiteral("zu_goods.state"), find.isChecked(QStringLiteral("cxCheckBox1")),
                    find.isChecked(QStringLiteral("cxCheckBox2")));
    };
    return d;
}
