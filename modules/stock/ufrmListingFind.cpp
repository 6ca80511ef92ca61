/*
 * Builds the search form for listing schedules; TfrmListingList::conditionsFrom reads its editors
 * back by the names given here, so both must change together.
 */
#include "modules/stock/ufrmListingFind.h"

#include "framework/find/FindFormBuilder.h"

TfrmListingFind::TfrmListingFind(QWidget *parent)
    : TfrmFindBase(parent)
{
    setObjectName(QStringLiteral("frmListingFind"));
    setWindowTitle(QStringLiteral("自动上架设置查询"));
    FindFormBuilder form(this);
    form.addText(QStringLiteral("cxTextEdit1"), QStringLiteral("设置单号："));
    form.addLookup(QStringLiteral("cxLookupComboBox1"), QStringLiteral("上架星期："), QStringLiteral("q_week"),
                   QStringLiteral("select week_id,week_name from zu_week order by week_id"),
                   QStringLiteral("week_id"), QStringLiteral("week_name"));
    form.addText(QStringLiteral("cxTextEdit2"), QStringLiteral("宝贝ID："));
    form.addText(QStringLiteral("cxTextEdit3"), QStringLiteral("宝贝名称："));
    // The shop's nick serves as key and as shown text, because the search compares the nick stored
    // with each item.
    form.addLookup(QStringLiteral("cxLookupComboBox2"), QStringLiteral("掌柜名称："), QStringLiteral("q_shop"),
                   QStringLiteral("select nick from tb_shop order by shop_id"), QStringLiteral("nick"),
                   QStringLiteral("nick"));
}
