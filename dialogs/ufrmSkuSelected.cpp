/*
 * Describes a picker whose rows are single SKUs, each joined to its item. One SQL template serves
 * both the list and the picked set, with only the where clause differing. As in TfrmItemSelected,
 * the shop part of the description is filled and ItemSearch supplies the tree and the conditions.
 */
#include "dialogs/ufrmSkuSelected.h"

#include "dialogs/ItemSearch.h"
#include "dialogs/ufrmSkuFind.h"
#include "framework/ClassRegistry.h"

namespace {
const WindowClassRegistration registration(
    QStringLiteral("TfrmSkuSelected"), [] { return new TfrmSkuSelected; }, QStringLiteral("选择SKU宝贝"));

// A SKU whose property names were not downloaded is still offered (without a name).
const QString statement = QStringLiteral(
    "select 0 as selected,tb_item.nick,tb_item.seller_cids,tb_item.title,tb_sku.*,tb_properties.pvs_name "
    "from tb_item inner join tb_sku on tb_sku.num_iid=tb_item.num_iid "
    "left join tb_properties on tb_properties.pvs_id=tb_sku.properties where %1");
} // namespace

TfrmSkuSelected::TfrmSkuSelected(QWidget *parent)
    : PickDialog(pickDescription(), parent)
{
}

// Static, so the constructor can call it while preparing the argument for PickDialog. It reads
// statement, which therefore has to be constructed first.
PickDescription TfrmSkuSelected::pickDescription()
{
    PickDescription d;
    d.formName = QStringLiteral("frmSkuSelected");
    d.caption = QStringLiteral("选择SKU宝贝");
    d.mainQuery = QStringLiteral("q_item");
    // arg() returns a new string and leaves the template unchanged, so it can be filled twice:
    // here the text ends in "where 1=1", which lets all joined rows through, and on the next line
    // in "where 1=2", which lets none through.
    d.mainSql = statement.arg(QStringLiteral("1=1"));
    d.selectedSql = statement.arg(QStringLiteral("1=2"));
    // An item with three SKUs gives three rows with the same num_iid, so only sku_id can tell them
    // apart.
    d.keyField = QStringLiteral("sku_id");
    d.findButton = QStringLiteral("m_LBFind");
    d.shop.treeSql = ItemSearch::categoryTreeSql();
    d.shop.categoryField = QStringLiteral("seller_cids");
    d.shop.countText = QStringLiteral("  SKU宝贝资料，共 %1 条记录！");
    d.shop.keywordHint = QStringLiteral("例如：输入宝贝名称、掌柜、属性等");
    d.columns = {
        {QStringLiteral("选择"), QStringLiteral("selected"), 40, true},
        {QStringLiteral("掌柜名称"), QStringLiteral("nick"), 100},
        {QStringLiteral("SKU代码"), QStringLiteral("sku_id"), 100},
        {QStringLiteral("宝贝名称"), QStringLiteral("title"), 180},
        {QStringLiteral("属性名称"), QStringLiteral("pvs_name"), 140},
        {QStringLiteral("关联商品"), QStringLiteral("commodity_code"), 80},
        {QStringLiteral("宝贝ID"), QStringLiteral("num_iid"), 100},
        {QStringLiteral("售价"), QStringLiteral("price"), 70, false, QStringLiteral("0.00")},
        {QStringLiteral("商家外部代码"), QStringLiteral("outer_id"), 90},
    };
    d.createFind = [] { return new TfrmSkuFind; };
    d.conditions = [](const TfrmFindBase &find, SearchConditions &c) {
        // tb_item and tb_sku both have an outer_id, so the table name is needed to pick the SKU's
        // own code.
        ItemSearch{QStringLiteral("tb_sku.outer_id"), true}.addConditions(find, c);
    };
    return d;
}
