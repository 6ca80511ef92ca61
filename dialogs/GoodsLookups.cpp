/*
 * Adds the goods-group and brand choosers to a search form, each with its own named query. The id
 * and name columns passed after each statement must be among those it selects; the group query
 * also returns parent_id, by which it sorts first.
 */
#include "dialogs/GoodsLookups.h"

#include "framework/find/FindFormBuilder.h"

#include <QString>

void GoodsLookups::addGroupAndBrand(FindFormBuilder &form)
{
    form.addLookup(
        QStringLiteral("cxLookupComboBox1"), QStringLiteral("类别名称："), QStringLiteral("q_group"),
        QStringLiteral(
            "select parent_id,group_id,group_name from zu_goods_group order by parent_id,group_id"),
        QStringLiteral("group_id"), QStringLiteral("group_name"));
    form.addLookup(QStringLiteral("cxLookupComboBox2"), QStringLiteral("品牌名称："),
                   QStringLiteral("q_brand"),
                   QStringLiteral("select brand_id,brand_name from zu_brand order by brand_id"),
                   QStringLiteral("brand_id"), QStringLiteral("brand_name"));
}
