/*
 * Describes the zu_supplier table to the generic master list, from grid and search to dialog,
 * checks and deletion. The constructor hands the description to the base class, and createDialog()
 * supplies the matching dialog. Adding a supplier concerns two tables, since an extra statement
 * opens an account row under the same code. The order of the insert columns matters, because the
 * update columns are cut from them by position.
 */
#include "modules/masterdata/zuBIM70/ufrmSupplier.h"

#include "db/MasterCodes.h"
#include "dialogs/ufrmSupplierFind.h"
#include "framework/ClassRegistry.h"
#include "framework/find/SearchConditions.h"
#include "framework/find/ufrmFindBase.h"
#include "modules/masterdata/zuBIM70/ufrmSupplierEdit.h"

namespace {
// The string is the name the window is looked up by, separate from the C++ class name; renaming
// the class leaves it unchanged.
const WindowClassRegistration registration(QStringLiteral("TfrmSupplier"), [] { return new TfrmSupplier; },
                                           QStringLiteral("供应商资料"));

// For ASCII column and control names only; Chinese text would be garbled by the Latin-1
// conversion.
QString field(const char *name)
{
    return QString::fromLatin1(name);
}
} // namespace

TfrmSupplier::TfrmSupplier(QWidget *parent)
    : MasterListWindow(masterDescription(), parent)
{
}

MasterDescription TfrmSupplier::masterDescription()
{
    MasterDescription d;
    d.formName = QStringLiteral("frmSupplier");
    d.caption = QStringLiteral("供应商资料");
    d.table = QStringLiteral("zu_supplier");
    d.keyField = QStringLiteral("supplier_code");
    // A supplier whose group row is missing stays in the list, with a null group_name.
    d.listSql = QStringLiteral(
        "select zu_supplier.*,zu_supplier_group.group_name from zu_supplier "
        "left join zu_supplier_group on zu_supplier_group.group_id=zu_supplier.group_id where 1=1");
    // Turns the number into text for the grid: 1 gives 禁用, anything else, null included, gives 正常.
    d.calculated = {{QStringLiteral("state_name"), [](const SqlDataSet::Row &row) {
                         return QVariant(row.value(QStringLiteral("state")).toInt() == 1 ? QStringLiteral("禁用")
                                                                                        : QStringLiteral("正常"));
                     }}};
    d.columns = {{QStringLiteral("供应商代码"), field("supplier_code"), 80},
                 {QStringLiteral("组别名称"), field("group_name"), 90},
                 {QStringLiteral("供应商名称"), field("supplier_name"), 200},
                 {QStringLiteral("联系人"), field("linkman"), 70},
                 {QStringLiteral("联系电话"), field("tel"), 100},
                 {QStringLiteral("状态"), field("state_name"), 50},
                 {QStringLiteral("手机"), field("phone"), 100},
                 {QStringLiteral("传真"), field("fax"), 100},
                 {QStringLiteral("网址"), field("url"), 120},
                 {QStringLiteral("邮箱"), field("email"), 120},
                 {QStringLiteral("地址"), field("address"), 160},
                 {QStringLiteral("开户行"), field("bank"), 120},
                 {QStringLiteral("户名"), field("account_name"), 100},
                 {QStringLiteral("帐号"), field("account"), 140},
                 {QStringLiteral("备注"), field("memo"), 150}};
    d.countNoun = QStringLiteral("供应商资料");
    d.searchHint = QStringLiteral("例如：输入供应商代码、名称、联系人等");
    d.treeSql =
        QStringLiteral("select parent_id,group_id,group_name from zu_supplier_group order by parent_id,group_id");
    d.treeCaption = QStringLiteral(" 组别");
    d.toolbar = {field("m_LBNew"),   field("m_LBEdit"),    field("m_LBDel"),  field("m_LBFind"),
                 field("m_LBRefresh"), field("m_LBExcel"), field("m_LBPrint"), field("m_LBPreview"),
                 field("m_LBTCol"),  field("m_LBClose")};
    d.createFind = [] { return new TfrmSupplierFind; };
    // Only the name is searched by part of its text; code, contact, phone and account are compared
    // for equality, so they have to be entered whole. The control names must match those of
    // TfrmSupplierFind.
    d.conditions = [](const TfrmFindBase &find, SearchConditions &c) {
        c.addEquals(QStringLiteral("zu_supplier.group_id"), find.value(QStringLiteral("cxLookupComboBox1")));
        c.addEquals(QStringLiteral("zu_supplier.supplier_code"), find.value(QStringLiteral("cxTextEdit1")));
        c.addContains(QStringLiteral("zu_supplier.supplier_name"), find.value(QStringLiteral("cxTextEdit2")).toString());
        c.addEquals(QStringLiteral("zu_supplier.linkman"), find.value(QStringLiteral("cxTextEdit3")));
        // This is the mobile number, shown as 手机. The column tel, shown as 联系电话, is not searched.
        c.addEquals(QStringLiteral("zu_supplier.phone"), find.value(QStringLiteral("cxTextEdit4")));
        c.addEquals(QStringLiteral("zu_supplier.account"), find.value(QStringLiteral("cxTextEdit5")));
        c.addStates(QStringLiteral("zu_supplier.state"), find.isChecked(QStringLiteral("cxCheckBox1")),
                    find.isChecked(QStringLiteral("cxCheckBox2")));
    };

    d.dialogName = QStringLiteral("frmSupplierEdit");
    d.dialogCaption = QStringLiteral("供应商信息");
    d.dialogTab = QStringLiteral("供应商信息");
    d.dialogSize = QSize(560, 600);
    // Stores group_id and takes the readable name from group_name, which comes from the join and
    // is therefore missing in the column lists for writing.
    MasterEditor group{MasterEditor::Kind::Lookup, field("cxDBLookupComboBox1"), QStringLiteral("供应商组别*："),
                       field("group_id")};
    group.lookupSql = QStringLiteral("select group_id,group_name from zu_supplier_group order by parent_id,group_id");
    group.nameField = field("group_name");
    // Builds the twelve plain text editors. The control name comes first and the column last; both
    // are C strings, so swapping them would still compile.
    auto text = [](const char *name, const QString &label, const char *f) {
        return MasterEditor{MasterEditor::Kind::Text, field(name), label, field(f)};
    };
    d.editors = {group,
                 {MasterEditor::Kind::ReadOnly, field("cxDBTextEdit1"), QStringLiteral("供应商代码："),
                  field("supplier_code")},
                 text("cxDBTextEdit2", QStringLiteral("供应商名称*："), "supplier_name"),
                 text("cxDBTextEdit3", QStringLiteral("联系人："), "linkman"),
                 text("cxDBTextEdit4", QStringLiteral("电话："), "tel"),
                 text("cxDBTextEdit5", QStringLiteral("手机："), "phone"),
                 text("cxDBTextEdit6", QStringLiteral("传真："), "fax"),
                 text("cxDBTextEdit7", QStringLiteral("网址："), "url"),
                 text("cxDBTextEdit8", QStringLiteral("邮箱："), "email"),
                 text("cxDBTextEdit9", QStringLiteral("地址："), "address"),
                 text("cxDBTextEdit10", QStringLiteral("开户行："), "bank"),
                 text("cxDBTextEdit11", QStringLiteral("户名："), "account_name"),
                 text("cxDBTextEdit12", QStringLiteral("帐号："), "account"),
                 text("cxDBTextEdit13", QStringLiteral("备注："), "memo"),
                 {MasterEditor::Kind::Check, field("cxDBCheckBox1"), QStringLiteral("禁用"), field("state")}};
    // Covers the two labels marked with *; the other editors may stay empty as far as these checks
    // go.
    d.checks = {{field("group_id"), QStringLiteral("【供应商组别】不能为空！")},
                {field("supplier_name"), QStringLiteral("【供应商名称】不能为空！")}};
    // The only source of a new supplier's code, as its editor is read-only.
    d.codeRule = [](const QSqlDatabase &db) { return QVariant(MasterCodes::nextSupplierCode(db)); };
    d.newRowDefaults = {{field("state"), 0}};
    // The next new row starts with the same group, its id and name kept together so that they
    // agree.
    d.keepOnContinue = {field("group_id"), field("group_name")};
    // supplier_code has to stay in first place, since the update columns are derived by leaving
    // out the first entry.
    d.insertColumns = {field("supplier_code"), field("group_id"), field("supplier_name"), field("linkman"),
                       field("tel"),           field("phone"),    field("fax"),           field("url"),
                       field("email"),         field("address"),  field("bank"),          field("account_name"),
                       field("account"),       field("state"),    field("memo")};
    // Drops the key: of the fifteen insert columns the fourteen from group_id to memo remain, so a
    // change never rewrites the code. A column added above after the first place is updated as
    // well without further work.
    d.updateColumns = d.insertColumns.mid(1);
    // Gives the new supplier an account row with all six amounts at 0. The parameter
    // :supplier_code is the code of the row being inserted.
    d.extraInsertSql = {QStringLiteral(
        "insert into zu_supplier_account(supplier_code,begin_money,add_money,del_money,settle_money,outlay_money,"
        "pay_money) values(:supplier_code,0,0,0,0,0,0)")};
    // Here a link to a goods item blocks the deletion, whereas deleting a goods item removes its
    // links first. A supplier's links must therefore be deleted before the supplier can be.
    d.inUseSql = QStringLiteral("select 1 from zu_supplier_goods where supplier_code=:key");
    d.inUseMessage = QStringLiteral("此供应商有对应的【主商品信息】，不能删除！");
    d.deleteQuestion = QStringLiteral("真的要删除【供应商记录】吗!");
    return d;
}

// Hands out a new dialog without a parent, so the caller is responsible for its lifetime.
MasterEditDialog *TfrmSupplier::createDialog()
{
    return new TfrmSupplierEdit;
}
