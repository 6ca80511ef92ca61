/*
 * Fills the two sets of texts and table names that let the same bundle windows serve both families
 * of component rows. Each function starts from an empty BundleDescription, assigns every field and
 * returns it by value, so a caller owns its copy. A field added to the struct has to be set in
 * both functions, since an unset QString is just empty and raises no error.
 */
#include "modules/masterdata/zuBIM70/BundleDescription.h"

BundleDescription BundleDescription::bundles()
{
    BundleDescription d;
    // BundleEditWindow splices this name straight into its SQL text, so it has to be a bare table
    // name.
    d.table = QStringLiteral("zu_group_commodity");
    d.listForm = QStringLiteral("frmGroupCommodity");
    d.listCaption = QStringLiteral("组合商品管理");
    d.lowerTab = QStringLiteral("组合商品明细");
    d.countNoun = QStringLiteral("组合商品资料");
    d.deleteQuestion = QStringLiteral("真的要删除【组合商品记录】吗!");
    d.findForm = QStringLiteral("frmGroupCommodityFind");
    d.findCaption = QStringLiteral("组合商品信息查询");
    d.findLabels[0] = QStringLiteral("组合商品代码：");
    d.findLabels[1] = QStringLiteral("组合商品名称：");
    d.findLabels[2] = QStringLiteral("明细商品代码：");
    d.findLabels[3] = QStringLiteral("明细商品名称：");
    // Serves as the edit window's object name and as the form name given to the grid column
    // functions, so it must differ between the families.
    d.editForm = QStringLiteral("frmGroupCommodityEdit");
    d.editCaption = QStringLiteral("组合商品编辑");
    d.codeLabel = QStringLiteral("组合商品代码*：");
    d.emptyCode = QStringLiteral("【组合商品】不能为空！");
    d.duplicate = QStringLiteral("此商品已存在,不能重复！");
    d.editCountNoun = QStringLiteral("商品明细");
    d.reportFile = QStringLiteral("RMGroup_Commodity.rmf");
    return d;
}

BundleDescription BundleDescription::subMaterials()
{
    BundleDescription d;
    d.table = QStringLiteral("zu_sub_commodity");
    d.listForm = QStringLiteral("frmSubCommodity");
    d.listCaption = QStringLiteral("产品子料管理");
    d.lowerTab = QStringLiteral("子料明细");
    d.countNoun = QStringLiteral("产品子料资料");
    d.deleteQuestion = QStringLiteral("真的要删除【产品子料记录】吗!");
    d.findForm = QStringLiteral("frmSubCommodityFind");
    d.findCaption = QStringLiteral("产品子料信息查询");
    d.findLabels[0] = QStringLiteral("商品代码：");
    d.findLabels[1] = QStringLiteral("商品名称：");
    d.findLabels[2] = QStringLiteral("产品子料代码：");
    d.findLabels[3] = QStringLiteral("产品子料名称：");
    d.editForm = QStringLiteral("frmSubCommodityEdit");
    d.editCaption = QStringLiteral("产品子料编辑");
    d.codeLabel = QStringLiteral("商品代码*：");
    d.emptyCode = QStringLiteral("【产品子料】不能为空！");
    d.duplicate = QStringLiteral("此产品子料已存在,不能重复！");
    d.editCountNoun = QStringLiteral("产品子料");
    // Appended directly to getSelfPath(), hence a plain file name.
    d.reportFile = QStringLiteral("RMSub_Commodity.rmf");
    return d;
}
