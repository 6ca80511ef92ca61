/*
 * Builds the search form for commodities. The constructor creates the editors under fixed object
 * names, and TfrmCommoditySelected later reads them back by those names and turns each into an SQL
 * condition. A name changed here must therefore be changed in its conditions callback too.
 */
#include "dialogs/ufrmCommodityFind.h"

#include "dialogs/GoodsLookups.h"
#include "framework/ClassRegistry.h"
#include "framework/find/FindFormBuilder.h"

namespace {
const WindowClassRegistration registration(
    QStringLiteral("TfrmCommodityFind"), [] { return new TfrmCommodityFind; },
    QStringLiteral("商品信息查询"),
    ClassRegistry::Use::OpenedByWindows);
}

TfrmCommodityFind::TfrmCommodityFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmCommodityFind"));
    setWindowTitle(QStringLiteral("商品信息查询"));
    FindFormBuilder form(this);
    GoodsLookups::addGroupAndBrand(form);
    // The numbers in the editor names do not follow the order on screen. cxTextEdit8, shown first,
    // is matched with zu_goods.goods_code, while cxTextEdit1 is matched with
    // zu_commodity.commodity_code.
    form.addText(QStringLiteral("cxTextEdit8"), QStringLiteral("主商品代码："));
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("商品代码："));
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("商品名称："));
    form.addText(QStringLiteral("cxTextEdit5"), QStringLiteral("款式："));
    form.addText(QStringLiteral("cxTextEdit6"), QStringLiteral("颜色："));
    form.addText(QStringLiteral("cxTextEdit4"), QStringLiteral("淘宝代码："));
    form.addText(QStringLiteral("cxTextEdit3"), QStringLiteral("sku码："));
    form.addText(QStringLiteral("cxTextEdit7"), QStringLiteral("条形码："));
    form.addText(QStringLiteral("cxTextEdit9"), QStringLiteral("商家编码："));
    form.addChecks(QStringLiteral("商品状态："), {{QStringLiteral("cxCheckBox1"), QStringLiteral("正常")},
                                                  {QStringLiteral("cxCheckBox2"), QStringLiteral("禁用")}});
}
