/*
 * Describes the zu_goods table to the generic master list window: one MasterDescription carries
 * the list query, grid columns, search conditions, dialog editors, checks and the rules for
 * writing and deleting. The same static description feeds two constructors, the list's here and
 * that of TfrmGoodsEdit, so a change to it reaches both windows. Little runs in this code itself;
 * the lambdas for the state text, the search and the new code are stored in the description to be
 * called later. A new table column has to be entered separately in the editors, the insert columns
 * and the update columns.
 */
#include "modules/masterdata/zuBIM70/ufrmGoods.h"

#include "db/MasterCodes.h"
#include "dialogs/ufrmGoodsFind.h"
#include "framework/ClassRegistry.h"
#include "framework/find/SearchConditions.h"
#include "framework/find/ufrmFindBase.h"
#include "modules/masterdata/zuBIM70/ufrmGoodsEdit.h"

namespace {
// A namespace-scope object: its constructor runs when the module is loaded, which puts the factory
// under the name TfrmGoods without an explicit call.
const WindowClassRegistration registration(QStringLiteral("TfrmGoods"), [] { return new TfrmGoods; },
                                           QStringLiteral("主商品资料"));

// Shortens the tables below. Latin-1 is enough here because the names passed are plain ASCII; the
// Chinese captions go through QStringLiteral instead.
QString field(const char *name)
{
    return QString::fromLatin1(name);
}
} // namespace

TfrmGoods::TfrmGoods(QWidget *parent)
    : MasterListWindow(masterDescription(), parent)
{
}

MasterDescription TfrmGoods::masterDescription()
{
    MasterDescription d;
    d.formName = QStringLiteral("frmGoods");
    d.caption = QStringLiteral("主商品资料");
    d.table = QStringLiteral("zu_goods");
    d.keyField = QStringLiteral("goods_code");
    // Left joins keep an item whose group or brand row is missing; its name column is then null.
    // The closing "where 1=1" leaves a where clause that further conditions can extend with "and".
    d.listSql = QStringLiteral(
        "select zu_goods.*,zu_goods_group.group_name,zu_brand.brand_name from zu_goods "
        "left join zu_goods_group on zu_goods_group.group_id=zu_goods.group_id "
        "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id where 1=1");
    // Only state 1 reads as 禁用. A null state converts to 0 and so reads as 正常, as would a 2.
    d.calculated = {{QStringLiteral("state_name"), [](const SqlDataSet::Row &row) {
                         return QVariant(row.value(QStringLiteral("state")).toInt() == 1 ? QStringLiteral("禁用")
                                                                                        : QStringLiteral("正常"));
                     }}};
    const QString money = QStringLiteral("0.00");
    // The state column shows the calculated state_name, not the raw number; group_name and
    // brand_name exist only through the joins of the list query.
    d.columns = {{QStringLiteral("主商品代码"), field("goods_code"), 80},
                 {QStringLiteral("类别名称"), field("group_name"), 90},
                 {QStringLiteral("主商品名称"), field("goods_name"), 200},
                 {QStringLiteral("包装规格"), field("norms"), 80},
                 {QStringLiteral("品牌名称"), field("brand_name"), 90},
                 {QStringLiteral("单位"), field("units"), 50},
                 {QStringLiteral("进项税率"), field("input_tax"), 60, money},
                 {QStringLiteral("销项税率"), field("output_tax"), 60, money},
                 {QStringLiteral("状态"), field("state_name"), 50},
                 {QStringLiteral("淘宝代码"), field("num_iid"), 110},
                 {QStringLiteral("销售价"), field("price"), 70, money},
                 {QStringLiteral("成本价"), field("cost"), 70, money},
                 {QStringLiteral("备注"), field("memo"), 150}};
    d.countNoun = QStringLiteral("主商品资料");
    d.searchHint = QStringLiteral("例如：输入主商品代码、名称、品牌等");
    d.treeSql = QStringLiteral("select parent_id,group_id,group_name from zu_goods_group order by parent_id,group_id");
    d.toolbar = {field("m_LBNew"),   field("m_LBEdit"),    field("m_LBDel"),  field("m_LBFind"),
                 field("m_LBRefresh"), field("m_LBExcel"), field("m_LBPrint"), field("m_LBPreview"),
                 field("m_LBTCol"),  field("m_LBClose")};
    d.createFind = [] { return new TfrmGoodsFind; };
    // The values are fetched by control name, so these names must match the controls of
    // TfrmGoodsFind. The columns carry their table name because group_id and brand_id occur in the
    // joined tables too and would be ambiguous alone.
    d.conditions = [](const TfrmFindBase &find, SearchConditions &c) {
        c.addEquals(QStringLiteral("zu_goods.group_id"), find.value(QStringLiteral("cxLookupComboBox1")));
        c.addEquals(QStringLiteral("zu_goods.goods_code"), find.value(QStringLiteral("cxTextEdit1")));
        c.addContains(QStringLiteral("zu_goods.goods_name"), find.value(QStringLiteral("cxTextEdit2")).toString());
        c.addEquals(QStringLiteral("zu_goods.brand_id"), find.value(QStringLiteral("cxLookupComboBox2")));
        c.addEquals(QStringLiteral("zu_goods.num_iid"), find.value(QStringLiteral("cxTextEdit3")));
        c.addStates(QStringLiteral("zu_goods.state"), find.isChecked(QStringLiteral("cxCheckBox1")),
                    find.isChecked(QStringLiteral("cxCheckBox2")));
    };

    d.dialogName = QStringLiteral("frmGoodsEdit");
    d.dialogCaption = QStringLiteral("主商品信息");
    d.dialogTab = QStringLiteral("主商品信息");
    d.dialogSize = QSize(560, 560);
    // The row keeps group_id, while group_name is the joined column with the readable name. That
    // name is in neither the insert nor the update columns, as it is no column of zu_goods.
    MasterEditor group{MasterEditor::Kind::Lookup, field("cxDBLookupComboBox1"), QStringLiteral("主商品类别*："),
                       field("group_id")};
    group.lookupSql = QStringLiteral("select group_id,group_name from zu_goods_group order by parent_id,group_id");
    group.nameField = field("group_name");
    MasterEditor brand{MasterEditor::Kind::Lookup, field("cxDBLookupComboBox2"), QStringLiteral("主商品品牌*："),
                       field("brand_id")};
    brand.lookupSql = QStringLiteral("select brand_id,brand_name from zu_brand order by brand_id");
    brand.nameField = field("brand_name");
    // Both amounts are marked insertOnly to agree with the column lists below: they are among the
    // insert columns and absent from the update columns.
    MasterEditor price{MasterEditor::Kind::Number, field("cxDBTextEdit8"), QStringLiteral("销售价："), field("price")};
    price.insertOnly = true;
    MasterEditor cost{MasterEditor::Kind::Number, field("cxDBTextEdit9"), QStringLiteral("成本价："), field("cost")};
    cost.insertOnly = true;
    price.box = cost.box = QStringLiteral("价格信息");
    // The list takes copies of group, brand, price and cost, so anything set on them after this
    // statement would have no effect.
    d.editors = {group,
                 {MasterEditor::Kind::ReadOnly, field("cxDBTextEdit1"), QStringLiteral("主商品代码："),
                  field("goods_code")},
                 {MasterEditor::Kind::Text, field("cxDBTextEdit2"), QStringLiteral("主商品名称*："),
                  field("goods_name")},
                 {MasterEditor::Kind::Text, field("cxDBTextEdit3"), QStringLiteral("包装规格："), field("norms")},
                 brand,
                 {MasterEditor::Kind::Text, field("cxDBTextEdit4"), QStringLiteral("单位："), field("units")},
                 {MasterEditor::Kind::Text, field("cxDBTextEdit5"), QStringLiteral("备注："), field("memo")},
                 {MasterEditor::Kind::ReadOnly, field("cxDBTextEdit10"), QStringLiteral("淘宝代码："),
                  field("num_iid")},
                 {MasterEditor::Kind::Number, field("cxDBTextEdit6"), QStringLiteral("进项税率*："),
                  field("input_tax")},
                 {MasterEditor::Kind::Number, field("cxDBTextEdit7"), QStringLiteral("销项税率*："),
                  field("output_tax")},
                 {MasterEditor::Kind::Check, field("cxDBCheckBox1"), QStringLiteral("禁用"), field("state")},
                 price,
                 cost};
    // One entry for each of the five labels marked with *. A new mandatory editor needs both the
    // mark and an entry here.
    d.checks = {{field("group_id"), QStringLiteral("【主商品类别】不能为空！")},
                {field("goods_name"), QStringLiteral("【主商品名称】不能为空！")},
                {field("brand_id"), QStringLiteral("【主商品品牌】不能为空！")},
                {field("input_tax"), QStringLiteral("【进项税率】不能为空！")},
                {field("output_tax"), QStringLiteral("【销项税率】不能为空！")}};
    // The code editor is read-only, so a new item gets its code from this rule, which works on the
    // connection it is handed.
    d.codeRule = [](const QSqlDatabase &db) { return QVariant(MasterCodes::nextGoodsCode(db)); };
    // Rates are fractions, not percentages: 0.17 stands for 17 % and appears as 0.17 under the
    // two-decimal format. State 0 makes a new item an enabled one.
    d.newRowDefaults = {{field("state"), 0}, {field("input_tax"), 0.17}, {field("output_tax"), 0.17}};
    // Id and name are kept in pairs, so that the stored group or brand and the name shown for it
    // still agree on the next new row.
    d.keepOnContinue = {field("group_id"), field("group_name"), field("brand_id"), field("brand_name")};
    d.insertColumns = {field("goods_code"), field("group_id"), field("goods_name"), field("norms"),
                       field("brand_id"),   field("units"),    field("input_tax"),  field("output_tax"),
                       field("memo"),       field("state"),    field("num_iid"),    field("price"),
                       field("cost")};
    // The code and the platform id are fixed, price and cost belong to the price documents.
    d.updateColumns = {field("group_id"), field("goods_name"), field("norms"),  field("brand_id"), field("units"),
                       field("input_tax"), field("output_tax"), field("memo"), field("state")};
    // Whether a row comes back is what counts, not its value: one commodity with this goods code
    // is enough to make the item count as used.
    d.inUseSql = QStringLiteral("select 1 from zu_commodity where goods_code=:key");
    d.inUseMessage = QStringLiteral("此主商品下有对应的【商品信息】，不能删除！");
    // Supplier links do not block a deletion as commodities do; they are removed ahead of the
    // goods row so that none is left pointing to a missing item.
    d.deleteFirstSql = {QStringLiteral("delete from zu_supplier_goods where goods_code=:key")};
    d.deleteQuestion = QStringLiteral("真的要删除【主商品记录】吗!");
    return d;
}

// Supplies the dialog with the brand button and the supplier tab. It is created without a parent,
// so the caller has to take care of its lifetime.
MasterEditDialog *TfrmGoods::createDialog()
{
    return new TfrmGoodsEdit;
}
