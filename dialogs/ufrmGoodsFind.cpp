#include "dialogs/ufrmGoodsFind.h"

#include "framework/ClassRegistry.h"
#include "framework/find/FindFormBuilder.h"

namespace {
const WindowClassRegistration registration(
    QStringLiteral("TfrmGoodsFind"), [] { return new TfrmGoodsFind; }, QStringLiteral("主商品资料查询"));
}

TfrmGoodsFind::TfrmGoodsFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmGoodsFind"));
    setWindowTitle(QStringLiteral("主商品资料查询"));
    FindFormBuilder form(this);
    form.addLookup(
        QStringLiteral("cxLookupComboBox1"), QStringLiteral("类别名称："), QStringLiteral("q_group"),
        QStringLiteral(
            "select parent_id,group_id,group_name from zu_goods_group order by parent_id,group_id"),
        QStringLiteral("group_id"), QStringLiteral("group_name"));
    form.addLookup(QStringLiteral("cxLookupComboBox2"), QStringLiteral("品牌名称："),
                   QStringLiteral("q_brand"),
                   QStringLiteral("select brand_id,brand_name from zu_brand order by brand_id"),
                   QStringLiteral("brand_id"), QStringLiteral("brand_name"));
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("主商品代码："));
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("主商品名称："));
    form.addText(QStringLiteral("cxTextEdit3"), QStringLiteral("淘宝代码："));
    form.addChecks(QStringLiteral("商品状态："), {{QStringLiteral("cxCheckBox1"), QStringLiteral("正常")},
                                                  {QStringLiteral("cxCheckBox2"), QStringLiteral("禁用")}});
}
