/*
 * Sets up the generic group tree for supplier groups and registers the window by class name. It
 * follows the same pattern as the goods groups: treeDescription() supplies tables, texts and the
 * dialog factory, and GroupTreeWindow does the work.
 */
#include "modules/masterdata/zuDDM70/ufrmSupplierGroupEx.h"

#include "framework/ClassRegistry.h"
#include "modules/masterdata/zuDDM70/ufrmSupplierGroupEdit.h"

namespace {
const WindowClassRegistration registration(QStringLiteral("TfrmSupplierGroupEx"), [] { return new TfrmSupplierGroupEx; },
                                           QStringLiteral("供应商组别设置"));
}

// The description is made by a static method, since it is needed before the base class exists.
TfrmSupplierGroupEx::TfrmSupplierGroupEx(QWidget *parent)
    : GroupTreeWindow(treeDescription(), parent)
{
}

GroupTreeDescription TfrmSupplierGroupEx::treeDescription()
{
    GroupTreeDescription d;
    d.formName = QStringLiteral("frmSupplierGroupEx");
    d.caption = QStringLiteral("供应商组别设置");
    d.table = QStringLiteral("zu_supplier_group");
    // Suppliers are the members here; the text in membersFound tells the user why a group that
    // still holds some is kept.
    d.memberTable = QStringLiteral("zu_supplier");
    d.addMenu = QStringLiteral("增加组别(&A)");
    d.changeMenu = QStringLiteral("修改组别(&M)");
    d.deleteMenu = QStringLiteral("删除组别(&D)");
    d.parentCaption = QStringLiteral("父级组别");
    d.codeCaption = QStringLiteral("组别代码");
    d.nameCaption = QStringLiteral("组别名称");
    d.emptyName = QStringLiteral("【供应商组别】不能为空!");
    d.membersFound = QStringLiteral("此类别下有【供应商信息】，不能删除！");
    d.deleteQuestion = QStringLiteral("真的要删除【供应商组别】吗!");
    d.countNoun = QStringLiteral("供应商组别");
    d.searchHint = QStringLiteral("例如：输入代码、类别、名称、品牌等");
    // The factory ties this tree to its own dialog, so the captions there speak of supplier
    // groups.
    d.createDialog = [] { return new TfrmSupplierGroupEdit; };
    return d;
}
