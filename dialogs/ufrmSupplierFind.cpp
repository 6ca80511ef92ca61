/*
 * Builds the search form for suppliers. The constructor creates a group list, text editors and two
 * state boxes under fixed names. TfrmSupplierSelected reads them by these names, so both sides
 * have to change together.
 */
#include "dialogs/ufrmSupplierFind.h"

#include "framework/ClassRegistry.h"
#include "framework/find/FindFormBuilder.h"

namespace {
const WindowClassRegistration registration(
    QStringLiteral("TfrmSupplierFind"), [] { return new TfrmSupplierFind; },
    QStringLiteral("供应商资料查询"),
    ClassRegistry::Use::OpenedByWindows);
}

TfrmSupplierFind::TfrmSupplierFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmSupplierFind"));
    setWindowTitle(QStringLiteral("供应商资料查询"));
    FindFormBuilder form(this);
    // The list displays group_name, but the value read back is the group_id, which the picker
    // compares with zu_supplier.group_id.
    form.addLookup(
        QStringLiteral("cxLookupComboBox1"), QStringLiteral("组别名称："), QStringLiteral("q_group"),
        QStringLiteral(
            "select parent_id,group_id,group_name from zu_supplier_group order by parent_id,group_id"),
        QStringLiteral("group_id"), QStringLiteral("group_name"));
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("供应商代码："));
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("供应商名称："));
    form.addText(QStringLiteral("cxTextEdit3"), QStringLiteral("联系人："));
    form.addText(QStringLiteral("cxTextEdit4"), QStringLiteral("手机："));
    form.addText(QStringLiteral("cxTextEdit5"), QStringLiteral("帐号："));
    // The two boxes are read as separate flags, 正常 first, and passed on in that order.
    form.addChecks(QStringLiteral("状态:"), {{QStringLiteral("cxCheckBox1"), QStringLiteral("正常")},
                                             {QStringLiteral("cxCheckBox2"), QStringLiteral("禁用")}});
}
