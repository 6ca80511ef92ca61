/*
 * Describes a supplier picker for PickDialog. It sets no selectedSql and has no selected column,
 * because one row is chosen by being the current one instead of by ticking. The group tree, the
 * grid and the search form are set up as in the goods picker, and the conditions callback maps the
 * TfrmSupplierFind editors to zu_supplier columns.
 */
#include "dialogs/ufrmSupplierSelected.h"

#include "dialogs/ufrmSupplierFind.h"
#include "framework/ClassRegistry.h"
#include "framework/find/SearchConditions.h"

namespace {
const WindowClassRegistration registration(
    QStringLiteral("TfrmSupplierSelected"), [] { return new TfrmSupplierSelected; },
    QStringLiteral("选择供应商"),
    ClassRegistry::Use::OpenedByWindows);
} // namespace

TfrmSupplierSelected::TfrmSupplierSelected(QWidget *parent)
    : PickDialog(pickDescription(), parent)
{
}

// Runs before the base class is constructed, which is why it is static and returns the description
// by value.
PickDescription TfrmSupplierSelected::pickDescription()
{
    PickDescription d;
    d.formName = QStringLiteral("frmSupplierSelected");
    d.caption = QStringLiteral("选择供应商");
    d.mainQuery = QStringLiteral("q_supplier");
    // Only suppliers with state 0 are listed. The left join keeps a supplier whose group is
    // missing, with a null group_name. The other fields come from zu_supplier.*, so a grid column
    // below works only if the table has a field of that name.
    d.mainSql =
        QStringLiteral("select zu_supplier.*,zu_supplier_group.group_name from zu_supplier "
                       "left join zu_supplier_group on zu_supplier_group.group_id=zu_supplier.group_id "
                       "where zu_supplier.state=0");
    d.keyField = QStringLiteral("supplier_code");
    d.treeSql = QStringLiteral(
        "select parent_id,group_id,group_name from zu_supplier_group order by parent_id,group_id");
    d.treeFilterField = QStringLiteral("group_id");
    d.countNoun = QStringLiteral("供应商资料");
    d.findButton = QStringLiteral("m_LBFind");
    d.columns = {
        {QStringLiteral("供应商代码"), QStringLiteral("supplier_code"), 80},
        {QStringLiteral("组别名称"), QStringLiteral("group_name"), 80},
        {QStringLiteral("供应商名称"), QStringLiteral("supplier_name"), 160},
        {QStringLiteral("联系人"), QStringLiteral("linkman"), 70},
        {QStringLiteral("联系电话"), QStringLiteral("tel"), 90},
        {QStringLiteral("手机"), QStringLiteral("phone"), 90},
        {QStringLiteral("传真"), QStringLiteral("fax"), 90},
        {QStringLiteral("网址"), QStringLiteral("url"), 120},
        {QStringLiteral("邮箱"), QStringLiteral("email"), 120},
        {QStringLiteral("地址"), QStringLiteral("address"), 160},
        {QStringLiteral("开户行"), QStringLiteral("bank"), 100},
        {QStringLiteral("户名"), QStringLiteral("account_name"), 90},
        {QStringLiteral("帐号"), QStringLiteral("account"), 120},
        {QStringLiteral("备注"), QStringLiteral("memo"), 120},
    };
    d.createFind = [] { return new TfrmSupplierFind; };
    // Only the supplier name goes through addContains; code, contact, mobile and account are
    // equality terms and need the full value.
    d.conditions = [](const TfrmFindBase &find, SearchConditions &c) {
        // The helper holds find by reference, which is enough because it is used only within this
        // call. The names are plain ASCII, so fromLatin1 converts them unchanged.
        auto value = [&find](const char *name) { return find.value(QString::fromLatin1(name)); };
        c.addEquals(QStringLiteral("zu_supplier.group_id"), value("cxLookupComboBox1"));
        c.addEquals(QStringLiteral("zu_supplier.supplier_code"), value("cxTextEdit1"));
        c.addContains(QStringLiteral("zu_supplier.supplier_name"), value("cxTextEdit2").toString());
        c.addEquals(QStringLiteral("zu_supplier.linkman"), value("cxTextEdit3"));
        c.addEquals(QStringLiteral("zu_supplier.phone"), value("cxTextEdit4"));
        c.addEquals(QStringLiteral("zu_supplier.account"), value("cxTextEdit5"));
        c.addStates(QStringLiteral("zu_supplier.state"), find.isChecked(QStringLiteral("cxCheckBox1")),
                    find.isChecked(QStringLiteral("cxCheckBox2")));
    };
    return d;
}
