/*
 * Gives a picker's two queries the same column list and joins, so that both result sets have the
 * same columns. Goods are inner joined, so a commodity without its goods row is not listed, while
 * a missing group or brand just leaves its name null.
 */
#include "modules/fulfilment/PickingCommodities.h"

#include "framework/SqlDataSet.h"
#include "framework/pick/PickDialog.h"

namespace {

const QString columns = QStringLiteral(
    "select 0 as selected,zu_goods.goods_name,zu_goods.norms,zu_goods.units,zu_goods.group_id,"
    "zu_goods_group.group_name,zu_brand.brand_name,zu_commodity.commodity_code,zu_commodity.bar,"
    "zu_commodity.style,zu_commodity.color,zu_commodity.cost_price,zu_commodity.sales_price,"
    "zu_commodity.last_cost_price,zu_commodity.stock,zu_commodity.presell,zu_commodity.stock_money,"
    "zu_commodity.num_iid,zu_commodity.sku_id ");
const QString from = QStringLiteral(
    "from zu_commodity inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
    "left join zu_goods_group on zu_goods_group.group_id=zu_goods.group_id "
    "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id ");

} // namespace

void PickingCommodities::prepare(PickDialog &picker)
{
    picker.mainQuery()->setSql(columns + from + QStringLiteral("where 1=1"));
    // A picker may have no selected query. Where there is one, 1=2 matches no row, so it starts
    // empty but with its columns known.
    if (picker.selectedQuery())
        picker.selectedQuery()->setSql(columns + from + QStringLiteral("where 1=2"));
}
