/*
 * Describes the stock adjustment and prepares its master, row and list queries. The write
 * statements and the state text are made by StockKindSupport, which gets the table, the columns
 * and the row condition from here. The master's calculated field keeps hold of the object kind()
 * returns.
 */
#include "modules/stock/StockAdjustment.h"

#include "framework/SqlDataSet.h"
#include "framework/document/DocumentKind.h"
#include "modules/stock/StockKindSupport.h"

namespace {

DocumentKind makeKind()
{
    DocumentKind k;
    k.displayName = QStringLiteral("库存调整单");
    k.prefix = QStringLiteral("KC");
    k.masterTable = QStringLiteral("zu_adjust_stock_master");
    k.detailTable = QStringLiteral("zu_adjust_stock_detail");
    k.keyColumn = QStringLiteral("adjust_stock_id");
    k.stateColumn = QStringLiteral("adjust_stock_state");
    k.stampEntryOnCreate = true;
    k.moneyColumn = QStringLiteral("stock_money");
    k.quantityColumn = QStringLiteral("stock_num");
    k.priceColumn = QStringLiteral("cost_price");
    k.requiredFields = {{QStringLiteral("storage_id"), QStringLiteral("【调整仓库】不能为空！！"),
                         QStringLiteral("cxDBLookupComboBox1")}};
    k.procedure = QStringLiteral("zu_audit_adjust_stock");
    k.printTemplate = QStringLiteral("RMAdjust_Stock.rmf");
    k.listTemplate = QStringLiteral("RMAdjust_StockList.rmf");
    // This name carries its own brackets, because the support texts insert it as it stands;
    // displayName has none.
    k.messages = StockKindSupport::messages(QStringLiteral("库存【调整单】"));
    return k;
}

} // namespace

const DocumentKind &StockAdjustment::kind()
{
    // Created on first use and never moved, so addStateName can keep a pointer to it.
    static const DocumentKind adjustment = makeKind();
    return adjustment;
}

void StockAdjustment::prepareMaster(SqlDataSet &master)
{
    // The left join keeps an adjustment whose storage has no match, with storage_name null.
    master.setSql(QStringLiteral(
        "select zu_adjust_stock_master.*,zu_storage.storage_name from zu_adjust_stock_master "
        "left join zu_storage on zu_storage.storage_id=zu_adjust_stock_master.storage_id "
        "where zu_adjust_stock_master.adjust_stock_id=:adjust_stock_id"));
    // storage_name is selected but not listed, since it belongs to zu_storage and must not enter
    // the update.
    StockKindSupport::setTableUpdates(
        master, QStringLiteral("zu_adjust_stock_master"),
        QStringLiteral("adjust_stock_id,storage_id,take_id,stock_money,input_ren,input_time,audit_ren,"
                       "audit_time,adjust_stock_state,memo,stock_type"),
        QStringLiteral("adjust_stock_id=:OLD_adjust_stock_id"));
    StockKindSupport::addStateName(master, kind());
}

void StockAdjustment::prepareDetail(SqlDataSet &detail)
{
    // Left joins keep a row even when its commodity, goods or brand has no match; the goods are
    // reached through the commodity, and the brand through the goods.
    detail.setSql(QStringLiteral(
        "select zu_adjust_stock_detail.*,zu_commodity.bar,zu_commodity.style,zu_commodity.color,"
        "zu_goods.goods_name,zu_goods.units,zu_goods.num_iid,zu_brand.brand_name from zu_adjust_stock_detail "
        "left join zu_commodity on zu_commodity.commodity_code=zu_adjust_stock_detail.commodity_code "
        "left join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
        "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
        "where zu_adjust_stock_detail.adjust_stock_id=:adjust_stock_id order by zu_adjust_stock_detail.seq"));
    // A row is found by adjustment and commodity, so seq can change without losing it.
    StockKindSupport::setTableUpdates(
        detail, QStringLiteral("zu_adjust_stock_detail"),
        QStringLiteral("adjust_stock_id,seq,commodity_code,stock_num,stock,cost_price,sales_price"),
        QStringLiteral("adjust_stock_id=:OLD_adjust_stock_id and commodity_code=:OLD_commodity_code"));
    detail.addCalculatedField(QStringLiteral("sum_cost_price"), QMetaType(QMetaType::Double),
                              [](const SqlDataSet::Row &row) {
                                  // A negative quantity gives a negative amount: -2 at 5.5 makes
                                  // -11.
                                  return QVariant(row.value(QStringLiteral("stock_num")).toDouble() *
                                                  row.value(QStringLiteral("cost_price")).toDouble());
                              });
}

QString StockAdjustment::listSelect()
{
    // Here the storage must exist, so an adjustment without a matching one is left out of the
    // list. Conditions are appended with a leading " and".
    return QStringLiteral("select zu_adjust_stock_master.*,zu_storage.storage_name "
                          "from zu_adjust_stock_master,zu_storage "
                          "where zu_adjust_stock_master.storage_id=zu_storage.storage_id");
}
