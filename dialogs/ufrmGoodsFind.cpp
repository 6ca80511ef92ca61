/*
 * Builds the search form for main goods, whose editors TfrmGoodsSelected reads back by object
 * name.
 */
#include "dialogs/ufrmGoodsFind.h"

#include "dialogs/GoodsLookups.h"
#include "framework/ClassRegistry.h"
#include "framework/find/FindFormBuilder.h"

namespace {
const WindowClassRegistration registration(
    QStringLiteral("TfrmGoodsFind"), [] { return new TfrmGoodsFind; }, QStringLiteral("主商品资料查询"),
    ClassRegistry::Use::OpenedByWindows);
}

TfrmGoodsFind::TfrmGoodsFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmGoodsFind"));
    setWindowTitle(QStringLiteral("主商品资料查询"));
    FindFormBuilder form(this);
    GoodsLookups::addGroupAndBrand(form);
    // The names are local to this form: cxTextEdit1 is the goods code and cxTextEdit3 the num_iid
    // here, while in TfrmCommodityFind they stand for the commodity code and the sku_id.
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("主商品代码："));
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("主商品名称："));
    form.addText(QStringLiteral("cxTextEdit3"), QStringLiteral("淘宝代码："));
    form.addChecks(QStringLiteral("商品状态："), {{QStringLiteral("cxCheckBox1"), QStringLiteral("正常")},
                                                  {QStringLiteral("cxCheckBox2"), QStringLiteral("禁用")}});
}
