/*
 * Describes a commodity picker as data and leaves the behaviour to PickDialog. pickDescription()
 * fills in the SQL, grid columns, group tree and search settings, and the constructor passes the
 * result to the base class. The search form is a TfrmCommodityFind, and the conditions callback
 * reads its editors by name to add SQL terms. Both queries start with the same select list, so
 * their rows have the same fields.
 */
#include "dialogs/ufrmCommoditySelected.h"

#include "dialogs/ufrmCommodityFind.h"
#include "framework/ClassRegistry.h"
#include "framework/find/SearchConditions.h"

namespace {
// The lambda must not be called before static initialisation has finished: the dialog it creates
// reads columns, which is constructed after this object.
const WindowClassRegistration registration(
    QStringLiteral("TfrmCommoditySelected"), [] { return new TfrmCommoditySelected; },
    QStringLiteral("选择商品"),
    ClassRegistry::Use::OpenedByWindows);

// Shared by mainSql and selectedSql, so a field added here reaches both. The literal 0 gives each
// row an unticked selected field. group_id has no grid column but must stay, because
// treeFilterField names it. The trailing space separates the list from the "from" appended to it.
const QString columns = QStringLiteral(
    "select 0 as selected,zu_goods.goods_name,zu_goods.norms,zu_goods.units,zu_goods.group_id,"
    "zu_goods_group.group_name,zu_brand.brand_name,zu_commodity.commodity_code,zu_commodity.bar,"
    "zu_commodity.style,zu_commodity.color,zu_commodity.cost_price,zu_commodity.sales_price,"
    "zu_commodity.last_cost_price,zu_commodity.stock,zu_commodity.stock_money,zu_commodity.num_iid,"
    "zu_commodity.sku_id ");
} // namespace

TfrmCommoditySelected::TfrmCommoditySelected(QWidget *parent)
    : PickDialog(pickDescription(), parent)
{
}

// Static because the constructor calls it to build the argument for PickDialog, before this
// object's base exists. It must not depend on instance state.
PickDescription TfrmCommoditySelected::pickDescription()
{
    PickDescription d;
    d.formName = QStringLiteral("frmCommoditySelected");
    d.caption = QStringLiteral("选择商品");
    d.mainQuery = QStringLiteral("q_commodity");
    // The left joins keep a commodity whose goods have no group or brand; its group_name or
    // brand_name is then null. The inner join to zu_goods drops commodities without a goods row,
    // and goods with a state other than 0 are left out.
    d.mainSql = columns
                + QStringLiteral(
                    "from zu_commodity inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
                    "left join zu_goods_group on zu_goods_group.group_id=zu_goods.group_id "
                    "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id where zu_goods.state=0");
    // 1=2 matches nothing, so this query yields the fields with no rows. The inner joins therefore
    // lose nothing here, although mainSql uses left joins.
    d.selectedSql =
        columns
        + QStringLiteral(
            "from zu_commodity inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
            "inner join zu_goods_group on zu_goods_group.group_id=zu_goods.group_id "
            "inner join zu_brand on zu_brand.brand_id=zu_goods.brand_id where 1=2");
    d.keyField = QStringLiteral("commodity_code");
    d.treeSql = QStringLiteral(
        "select parent_id,group_id,group_name from zu_goods_group order by parent_id,group_id");
    d.treeFilterField = QStringLiteral("group_id");
    d.countNoun = QStringLiteral("子商品资料");
    d.findButton = QStringLiteral("m_LBFind");
    const QString money = QStringLiteral("0.00");
    // The second entry of each column is a field name and has to occur in the select list above.
    d.columns = {
        {QStringLiteral("选择"), QStringLiteral("selected"), 40, true},
        {QStringLiteral("商品代码"), QStringLiteral("commodity_code"), 80},
        {QStringLiteral("商品条码"), QStringLiteral("bar"), 100},
        {QStringLiteral("商品名称"), QStringLiteral("goods_name"), 160},
        {QStringLiteral("类别名称"), QStringLiteral("group_name"), 80},
        {QStringLiteral("品牌名称"), QStringLiteral("brand_name"), 80},
        {QStringLiteral("款式"), QStringLiteral("style"), 60},
        {QStringLiteral("颜色"), QStringLiteral("color"), 60},
        {QStringLiteral("售价"), QStringLiteral("sales_price"), 70, false, money},
        {QStringLiteral("默认成本"), QStringLiteral("cost_price"), 70, false, money},
        {QStringLiteral("规格"), QStringLiteral("norms"), 60},
        {QStringLiteral("单位"), QStringLiteral("units"), 50},
        {QStringLiteral("上次进价"), QStringLiteral("last_cost_price"), 70, false, money},
        {QStringLiteral("库存"), QStringLiteral("stock"), 60, false, QStringLiteral("0")},
        {QStringLiteral("库存金额"), QStringLiteral("stock_money"), 80, false, money},
    };
    d.createFind = [] { return new TfrmCommodityFind; };
    // Group, brand, codes and bar code go in as equality terms; name, style and colour go in
    // through addContains. The editor names are those TfrmCommodityFind creates.
    d.conditions = [](const TfrmFindBase &find, SearchConditions &c) {
        auto value = [&find](const char *name) { return find.value(QString::fromLatin1(name)); };
        c.addEquals(QStringLiteral("zu_goods.group_id"), value("cxLookupComboBox1"));
        c.addEquals(QStringLiteral("zu_goods.brand_id"), value("cxLookupComboBox2"));
        c.addEquals(QStringLiteral("zu_goods.goods_code"), value("cxTextEdit8"));
        c.addEquals(QStringLiteral("zu_commodity.commodity_code"), value("cxTextEdit1"));
        c.addContains(QStringLiteral("zu_goods.goods_name"), value("cxTextEdit2").toString());
        c.addContains(QStringLiteral("zu_commodity.style"), value("cxTextEdit5").toString());
        c.addContains(QStringLiteral("zu_commodity.color"), value("cxTextEdit6").toString());
        // This compares the num_iid of the goods row, whereas the merchant code term below looks
        // at the num_iid of the commodity row.
        c.addEquals(QStringLiteral("zu_goods.num_iid"), value("cxTextEdit4"));
        c.addEquals(QStringLiteral("zu_commodity.sku_id"), value("cxTextEdit3"));
        c.addEquals(QStringLiteral("zu_commodity.bar"), value("cxTextEdit7"));
        // The merchant code is the platform's: the item's or the SKU's outer_id.
        c.addTerm(
            QStringLiteral("(zu_commodity.num_iid in (select num_iid from tb_item where outer_id=%1)"
                           " or zu_commodity.sku_id in (select sku_id from tb_sku where outer_id=%1))"),
            value("cxTextEdit9"));
        // The first flag is the 正常 box and the second the 禁用 box, in the order the form adds them.
        c.addStates(QStringLiteral("zu_commodity.state"), find.isChecked(QStringLiteral("cxCheckBox1")),
                    find.isChecked(QStringLiteral("cxCheckBox2")));
    };
    return d;
}
