/*
 * Describes a picker for platform items. Unlike the goods and commodity pickers, it fills the shop
 * part of PickDescription in place of treeSql, treeFilterField and countNoun. The category tree
 * SQL and the search conditions come from ItemSearch, which TfrmSkuSelected uses as well, so a
 * change there affects both dialogs.
 */
#include "dialogs/ufrmItemSelected.h"

#include "dialogs/ItemSearch.h"
#include "dialogs/ufrmItemFind.h"
#include "framework/ClassRegistry.h"

namespace {
const WindowClassRegistration registration(
    QStringLiteral("TfrmItemSelected"), [] { return new TfrmItemSelected; }, QStringLiteral("选择宝贝"));
} // namespace

TfrmItemSelected::TfrmItemSelected(QWidget *parent)
    : PickDialog(pickDescription(), parent)
{
}

PickDescription TfrmItemSelected::pickDescription()
{
    PickDescription d;
    d.formName = QStringLiteral("frmItemSelected");
    d.caption = QStringLiteral("选择宝贝");
    d.mainQuery = QStringLiteral("q_item");
    // Openers narrow it (items not yet in a schedule, not yet in the showcase list).
    d.mainSql = QStringLiteral("select 0 as selected,tb_item.* from tb_item where 1=1");
    // Gives the item fields with an empty result, as 1=2 matches no row.
    d.selectedSql = QStringLiteral("select 0 as selected,tb_item.* from tb_item where 1=2");
    d.keyField = QStringLiteral("num_iid");
    d.findButton = QStringLiteral("m_LBFind");
    d.shop.treeSql = ItemSearch::categoryTreeSql();
    // This field comes in through tb_item.* and has no grid column of its own.
    d.shop.categoryField = QStringLiteral("seller_cids");
    // %1 marks the place of the record count, so it must stay in the text.
    d.shop.countText = QStringLiteral("  宝贝资料，共 %1 条记录！");
    d.shop.keywordHint = QStringLiteral("例如：输入宝贝名称、掌柜、属性等");
    const QString money = QStringLiteral("0.00");
    d.columns = {
        {QStringLiteral("选择"), QStringLiteral("selected"), 40, true},
        {QStringLiteral("掌柜名称"), QStringLiteral("nick"), 100},
        {QStringLiteral("宝贝ID"), QStringLiteral("num_iid"), 100},
        {QStringLiteral("宝贝名称"), QStringLiteral("title"), 200},
        {QStringLiteral("数量"), QStringLiteral("num"), 50, false, QStringLiteral("0")},
        {QStringLiteral("金额"), QStringLiteral("price"), 70, false, money},
        {QStringLiteral("商家代码"), QStringLiteral("outer_id"), 90},
        {QStringLiteral("是否橱窗"), QStringLiteral("has_showcase"), 60},
        {QStringLiteral("状态"), QStringLiteral("approve_status"), 60},
    };
    d.createFind = [] { return new TfrmItemFind; };
    d.conditions = [](const TfrmFindBase &find, SearchConditions &c) {
        // The column is written with its table name; TfrmSkuSelected passes tb_sku.outer_id and
        // true instead.
        ItemSearch{QStringLiteral("tb_item.outer_id"), false}.addConditions(find, c);
    };
    return d;
}
