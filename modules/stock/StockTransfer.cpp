/*
 * Describes the transfer document to the document framework and supplies its statements. kind()
 * holds the table, column, procedure and message names, while prepareMaster() and prepareDetail()
 * give a data set its select, its writable columns and its derived fields. The column names in the
 * kind have to agree with those in the statements, since both speak of the same two tables.
 * listSelect() is the separate statement for many transfers at once.
 */
#include "modules/stock/StockTransfer.h"

#include "framework/SqlDataSet.h"
#include "framework/document/DocumentKind.h"
#include "modules/stock/StockKindSupport.h"

namespace {

DocumentKind makeKind()
{
    DocumentKind k;
    k.displayName = QStringLiteral("调拨单");
    k.prefix = QStringLiteral("DB");
    k.masterTable = QStringLiteral("zu_allot_master");
    k.detailTable = QStringLiteral("zu_allot_detail");
    k.keyColumn = QStringLiteral("allot_id");
    k.stateColumn = QStringLiteral("allot_state");
    k.stampEntryOnCreate = true;
    k.moneyColumn = QStringLiteral("allot_money");
    k.quantityColumn = QStringLiteral("allot_num");
    k.priceColumn = QStringLiteral("cost_price");
    k.requiredFields = {
        {QStringLiteral("output_storage"), QStringLiteral("【调出仓库】不能为空！"),
         QStringLiteral("cxDBLookupComboBox1")},
        {QStringLiteral("input_storage"), QStringLiteral("【调入仓库】不能为空！"),
         QStringLiteral("cxDBLookupComboBox2")},
    };
    k.procedure = QStringLiteral("zu_audit_allot");
    k.printTemplate = QStringLiteral("RMAllot.rmf");
    k.listTemplate = QStringLiteral("RMAllotList.rmf");
    k.messages = StockKindSupport::messages(QStringLiteral("【调拨单】"));
    // This has to come after the assignment of the whole message set, which would otherwise
    // overwrite it.
    k.messages.cancelAudited = QStringLiteral("已审核的单据,不能再取消！");
    return k;
}

} // namespace

const DocumentKind &StockTransfer::kind()
{
    // Built at the first call and shared from then on, so callers may keep the reference.
    static const DocumentKind transfer = makeKind();
    return transfer;
}

void StockTransfer::prepareMaster(SqlDataSet &master)
{
    // zu_storage is joined twice under two aliases, once for each side of the transfer. The left
    // joins keep the header row when a storage is not found; its name is then null.
    master.setSql(QStringLiteral(
        "select zu_allot_master.*,out_storage.storage_name storage_name_out,"
        "in_storage.storage_name storage_name_in from zu_allot_master "
        "left join zu_storage out_storage on out_storage.storage_id=zu_allot_master.output_storage "
        "left join zu_storage in_storage on in_storage.storage_id=zu_allot_master.input_storage "
        "where zu_allot_master.allot_id=:allot_id"));
    // storage_name_out and storage_name_in are not in the column list because they come from
    // zu_storage, not from the table being written.
    StockKindSupport::setTableUpdates(
        master, QStringLiteral("zu_allot_master"),
        QStringLiteral("allot_id,input_storage,output_storage,allot_money,input_ren,input_time,audit_ren,"
                       "audit_time,allot_state,memo"),
        QStringLiteral("allot_id=:OLD_allot_id"));
    StockKindSupport::addStateName(master, kind());
}

// The stock shown is that of the output storage in the stored header, reached through
// zu_allot_master. A storage chosen in the window but not yet saved therefore has no influence on
// it.
void StockTransfer::prepareDetail(SqlDataSet &detail)
{
    // A row without a stock row in the output storage shows (and is checked against) stock 0.
    detail.setSql(QStringLiteral(
        "select zu_allot_detail.*,zu_commodity.bar,zu_commodity.style,zu_commodity.color,"
        "coalesce(zu_stock.stock,0) stock,zu_goods.goods_name,zu_goods.units,zu_goods.num_iid,"
        "zu_brand.brand_name from zu_allot_detail "
        "left join zu_allot_master on zu_allot_master.allot_id=zu_allot_detail.allot_id "
        "left join zu_stock on zu_stock.storage_id=zu_allot_master.output_storage "
        "and zu_stock.commodity_code=zu_allot_detail.commodity_code "
        "left join zu_commodity on zu_commodity.commodity_code=zu_allot_detail.commodity_code "
        "left join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
        "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
        "where zu_allot_detail.allot_id=:allot_id order by zu_allot_detail.seq"));
    // A row is addressed by document and commodity, so a commodity may stand only once in a
    // transfer; two rows with the same code would both match. The joined descriptions and the
    // stock are left out of the written columns.
    StockKindSupport::setTableUpdates(
        detail, QStringLiteral("zu_allot_detail"),
        QStringLiteral("allot_id,seq,commodity_code,allot_num,cost_price,sales_price"),
        QStringLiteral("allot_id=:OLD_allot_id and commodity_code=:OLD_commodity_code"));
    // Quantity times cost price: 3 pieces at 12.5 give 37.5. A null quantity or price counts as 0,
    // so the sum is then 0.
    detail.addCalculatedField(QStringLiteral("sum_cost_price"), QMetaType(QMetaType::Double),
                              [](const SqlDataSet::Row &row) {
                                  return QVariant(row.value(QStringLiteral("allot_num")).toDouble() *
                                                  row.value(QStringLiteral("cost_price")).toDouble());
                              });
}

QString StockTransfer::listSelect()
{
    // The joins are written as where conditions, so a transfer appears only if both its storages
    // exist. Further conditions have to be appended with "and", as the where clause is already
    // open.
    return QStringLiteral(
        "select zu_allot_master.*,out_storage.storage_name storage_name_out,in_storage.storage_name "
        "storage_name_in from zu_allot_master,zu_storage out_storage,zu_storage in_storage "
        "where zu_allot_master.output_storage=out_storage.storage_id "
        "and zu_allot_master.input_storage=in_storage.storage_id");
}
