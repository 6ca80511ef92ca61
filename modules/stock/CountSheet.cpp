/*
 * Describes the count sheet of a stocktaking and supplies its SQL. The kind names the tables and
 * the header fields a sheet needs, and prepareMaster and prepareDetail set up the data sets of one
 * sheet. The two lookups find a typed commodity within the stocktaking's items for one take and
 * storage; they share their columns and joins and differ in where the prices come from and whether
 * items with a stock of zero are accepted.
 */
#include "modules/stock/CountSheet.h"

#include "db/procedures/StockMovement.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentKind.h"
#include "modules/stock/StockKindSupport.h"

namespace {

DocumentKind makeKind()
{
    DocumentKind k;
    k.displayName = QStringLiteral("盘点");
    k.prefix = QStringLiteral("PD");
    k.masterTable = QStringLiteral("zu_check_master");
    k.detailTable = QStringLiteral("zu_check_detail");
    k.keyColumn = QStringLiteral("check_id");
    k.stateColumn = QStringLiteral("check_state");
    // Both fields are also parameters of the commodity lookups, which find nothing without a take
    // and a storage. The third entry of each names the editor concerned.
    k.requiredFields = {
        {QStringLiteral("storage_id"), QStringLiteral("【盘点仓库】不能为空！"), QStringLiteral("cxDBLookupComboBox1")},
        {QStringLiteral("take_id"), QStringLiteral("【盘点批次号】不能为空！"), QStringLiteral("cxDBTextEdit2")},
    };
    k.printTemplate = QStringLiteral("RMCheck.rmf");
    k.listTemplate = QStringLiteral("RMCheckList.rmf");
    // A saved sheet has state 0, which prepareMaster shows as not yet collected; 1 is the
    // collected state.
    k.savedState = 0;
    k.messages = StockKindSupport::messages(QStringLiteral("盘点"));
    // Has to follow the line above, which fills in all the messages and would bring the question
    // back.
    k.messages.newQuestion.clear();
    return k;
}

// The text starts with a blank because lookupColumns ends without one. The inner join to
// zu_take_stock_item keeps out a commodity that is not an item of this take in this storage, even
// if its code exists.
const QString lookupFrom = QStringLiteral(
    " from zu_commodity inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
    "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
    "inner join zu_take_stock_item on zu_take_stock_item.commodity_code=zu_commodity.commodity_code "
    "where zu_take_stock_item.take_id=:take_id and zu_take_stock_item.storage_id=:storage_id "
    "and (zu_commodity.commodity_code=:code or zu_commodity.bar=:code)");
// %1 and %2 take the cost and sales price expressions. Whatever they are, the result columns are
// called cost_price and sales_price, so a caller can use either lookup in the same way.
const QString lookupColumns = QStringLiteral(
    "select zu_commodity.commodity_code,zu_commodity.bar,%1 cost_price,%2 sales_price,zu_commodity.style,"
    "zu_commodity.color,zu_goods.goods_name,zu_goods.group_id,zu_goods.units,zu_goods.num_iid,"
    "zu_brand.brand_name");

} // namespace

const DocumentKind &CountSheet::kind()
{
    static const DocumentKind sheet = makeKind();
    return sheet;
}

void CountSheet::prepareMaster(SqlDataSet &master)
{
    master.setSql(QStringLiteral("select zu_check_master.*,zu_storage.storage_name from zu_check_master "
                                 "left join zu_storage on zu_storage.storage_id=zu_check_master.storage_id "
                                 "where zu_check_master.check_id=:check_id"));
    // storage_name is joined and state_name calculated, so neither belongs among the written
    // columns.
    StockKindSupport::setTableUpdates(
        master, QStringLiteral("zu_check_master"),
        QStringLiteral("check_id,take_id,area_id,storage_id,input_ren,input_time,check_state"),
        QStringLiteral("check_id=:OLD_check_id"));
    master.addCalculatedField(QStringLiteral("state_name"), QMetaType(QMetaType::QString),
                              [](const SqlDataSet::Row &row) {
                                  // Only 1 counts as collected; an empty state becomes 0 through
                                  // toInt() and shows as not collected.
                                  return QVariant(row.value(QStringLiteral("check_state")).toInt() == 1
                                                      ? QStringLiteral("已汇总")
                                                      : QStringLiteral("未汇总"));
                              });
}

void CountSheet::prepareDetail(SqlDataSet &detail)
{
    // The prices are the commodity's present ones, read for display; the row itself stores the
    // amounts check_cmoney and check_smoney. Left joins keep a counted row even when its commodity
    // record is gone.
    detail.setSql(QStringLiteral(
        "select zu_check_detail.*,zu_commodity.bar,zu_commodity.style,zu_commodity.color,"
        "zu_commodity.cost_price,zu_commodity.sales_price,zu_goods.goods_name,zu_goods.group_id "
        "from zu_check_detail "
        "left join zu_commodity on zu_commodity.commodity_code=zu_check_detail.commodity_code "
        "left join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
        "where zu_check_detail.check_id=:check_id order by zu_check_detail.seq"));
    StockKindSupport::setTableUpdates(
        detail, QStringLiteral("zu_check_detail"),
        QStringLiteral("check_id,seq,commodity_code,check_num,check_cmoney,check_smoney"),
        QStringLiteral("check_id=:OLD_check_id and seq=:OLD_seq and commodity_code=:OLD_commodity_code"));
}

// Prices come from the amounts and the number recorded in the stocktaking item, not from the
// commodity, so later price changes don't alter them. Items with a stock_num of 0 are left out, as
// no unit price can be derived from them.
QString CountSheet::lookupAtSnapshot()
{
    return lookupColumns.arg(
               StockMovement::average(QStringLiteral("zu_take_stock_item.stock_cmoney"),
                                      QStringLiteral("zu_take_stock_item.stock_num")),
               StockMovement::average(QStringLiteral("zu_take_stock_item.stock_smoney"),
                                      QStringLiteral("zu_take_stock_item.stock_num"))) +
           lookupFrom + QStringLiteral(" and zu_take_stock_item.stock_num<>0");
}

// Takes the commodity's own prices, so an item with a stock_num of 0 is found here although
// lookupAtSnapshot passes over it.
QString CountSheet::lookupAtOwnPrices()
{
    return lookupColumns.arg(QStringLiteral("zu_commodity.cost_price"), QStringLiteral("zu_commodity.sales_price")) +
           lookupFrom;
}
