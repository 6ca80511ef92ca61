/*
 * Sets up the generic group tree for goods groups and registers the window by class name.
 * treeDescription() names the group table, the table of its members, the texts and the dialog
 * factory; the constructor passes all this to GroupTreeWindow, which holds the behaviour.
 */
#include "modules/masterdata/zuDDM70/ufrmGoodsGroupEx.h"

#include "framework/ClassRegistry.h"
#include "modules/masterdata/zuDDM70/ufrmGoodsGroupEdit.h"

namespace {
const WindowClassRegistration registration(QStringLiteral("TfrmGoodsGroupEx"), [] { return new TfrmGoodsGroupEx; },
                                           QStringLiteral("商品类别设置"));
}

TfrmGoodsGroupEx::TfrmGoodsGroupEx(QWidget *parent)
    : GroupTreeWindow(treeDescription(), parent)
{
}

GroupTreeDescription TfrmGoodsGroupEx::treeDescription()
{
    GroupTreeDescription d;
    d.formName = QStringLiteral("frmGoodsGroupEx");
    d.caption = QStringLiteral("商品类别设置");
    d.table = QStringLiteral("zu_goods_group");
    // Goods are the members of a group; membersFound is the text for refusing to delete a group
    // that still has some.
    d.memberTable = QStringLiteral("zu_goods");
    // The letter after & is the keyboard mnemonic, so A, M and D must stay different within this
    // menu.
    d.addMenu = QStringLiteral("增加类别(&A)");
    d.changeMenu = QStringLiteral("修改类别(&M)");
    d.deleteMenu = QStringLiteral("删除类别(&D)");
    d.parentCaption = QStringLiteral("父级类别");
    d.codeCaption = QStringLiteral("类别代码");
    d.nameCaption = QStringLiteral("类别名称");
    d.emptyName = QStringLiteral("【商品类别】不能为空!");
    d.membersFound = QStringLiteral("此类别下有【主商品信息】，不能删除！");
    d.deleteQuestion = QStringLiteral("真的要删除【商品类别】吗!");
    d.countNoun = QStringLiteral("商品类别");
    d.searchHint = QStringLiteral("例如：输入代码、类别、名称、品牌等");
    // Returns a new dialog on each call, without a parent.
    d.createDialog = [] { return new TfrmGoodsGroupEdit; };
    return d;
}
