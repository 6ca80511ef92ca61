/*
 * Supplies the purchase order's document kind and the SQL for its window, its list and the
 * receipt's picker. The kind is built once and shared; prepareMaster() and prepareDetail() give a
 * dataset its select, its written columns and its keys. List and picker start from one common
 * statement, so a change to its columns or joins reaches both.
 */
#include "modules/stock/PurchaseOrder.h"

#include "framework/SqlDataSet.h"
#include "framework/document/DocumentKind.h"
#include "framework/document/DocumentStatements.h"

namespace {

DocumentKind makeKind()
{
    DocumentKind k;
    k.displayName = QStringLiteral("订货单");
    k.prefix = QStringLiteral("DH");
    k.masterTable = QStringLiteral("zu_order_master");
    k.detailTable = QStringLiteral("zu_order_detail");
    k.keyColumn = QStringLiteral("order_id");
    k.stateColumn = QStringLiteral("order_state");
    k.moneyColumn = QStringLiteral("order_money");
    k.quantityColumn = QStringLiteral("order_num");
    k.priceColumn = QStringLiteral("cost_price");
    k.requiredFields = {
        {QStringLiteral("supplier_code"), QStringLiteral("【供应商】不能为空！"),
         QStringLiteral("cxDBButtonEdit1")},
        {QStringLiteral("storage_id"), QStringLiteral("订货【仓位】不能为空！"),
         QStringLiteral("cxDBLookupComboBox1")},
        {QStringLiteral("jbren"), QStringLiteral("经为人不能为空！"), QStringLiteral("cxDBLookupComboBox2")},
    };
    k.procedure = QStringLiteral("zu_audit_order");
    k.printTemplate = QStringLiteral("RMOrder.rmf");
    k.listTemplate = QStringLiteral("RMOrderList.rmf");
    // State 3 comes after the audited state 2: the goods have been received, and the two texts
    // refuse audit and cancel from then on.
    k.laterStates = {{3, QStringLiteral("已进货"), QStringLiteral("此【订货单】已进货,不能审核!"),
                      QStringLiteral("此【订货单】已进货,不能再取消!")}};
    // The standard messages must be set first, since the assignments below replace three of them
    // with the order's own wording.
    k.messages = DocumentMessages::standard(k.displayName);
    k.messages.auditCancelled = QStringLiteral("此【订货单】已经被取消,不能审核！");
    k.messages.auditAudited = QStringLiteral("些【订货单】已审核过,不能审核！");
    k.messages.cancelCancelled = QStringLiteral("此【订货单】已经取消了,不能再取消!！");
    return k;
}

// Ends inside its where clause, so callers add conditions with " and ". The joins are inner: an
// order is listed only if its supplier and its storage are both found. Being a namespace-level
// object, it must not be read by static initialisers of other source files.
const QString mastersFrom =
    QStringLiteral("select zu_order_master.*,zu_supplier.supplier_name,zu_storage.storage_name "
                   "from zu_order_master,zu_supplier,zu_storage "
                   "where zu_order_master.supplier_code=zu_supplier.supplier_code "
                   "and zu_order_master.storage_id=zu_storage.storage_id");

} // namespace

const DocumentKind &PurchaseOrder::kind()
{
    static const DocumentKind order = makeKind();
    return order;
}

void PurchaseOrder::prepareMaster(SqlDataSet &master)
{
    // The supplier has to exist for the order to open, whereas a storage that is not found merely
    // leaves storage_name null.
    master.setSql(QStringLiteral(
        "select zu_order_master.*,zu_supplier.supplier_name,zu_storage.storage_name from zu_order_master "
        "inner join zu_supplier on zu_supplier.supplier_code=zu_order_master.supplier_code "
        "left join zu_storage on zu_storage.storage_id=zu_order_master.storage_id "
        "where zu_order_master.order_id=:order_id"));
    // Lists the master table's own columns without the two joined names. The text is split at bare
    // commas, so a space after one would become part of a column name.
    DocumentStatements::setTableUpdates(
        master, QStringLiteral("zu_order_master"),
        QStringLiteral("order_id,purch_id,supplier_code,storage_id,jbren,order_money,input_ren,input_time,"
                       "audit_ren,audit_time,order_state,memo")
            .split(QLatin1Char(',')),
        {QStringLiteral("order_id")});
    DocumentStatements::addStateName(master, kind());
}

void PurchaseOrder::prepareDetail(SqlDataSet &detail)
{
    detail.setSql(QStringLiteral(
        "select zu_order_detail.*,zu_commodity.bar,zu_commodity.style,zu_commodity.color,zu_commodity.stock,"
        "zu_goods.goods_name,zu_goods.units,zu_goods.num_iid,zu_brand.brand_name from zu_order_detail "
        "left join zu_commodity on zu_commodity.commodity_code=zu_order_detail.commodity_code "
        "left join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
        "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
        "where zu_order_detail.order_id=:order_id order by zu_order_detail.seq"));
    // Rows are found by order and commodity, not by seq, so a commodity may stand only once in an
    // order.
    DocumentStatements::setTableUpdates(
        detail, QStringLiteral("zu_order_detail"),
        QStringLiteral("order_id,seq,commodity_code,order_num,cost_price,sales_price")
            .split(QLatin1Char(',')),
        {QStringLiteral("order_id"), QStringLiteral("commodity_code")});
    // Computed from the row and not among the written columns: 3 pieces at 12.5 give 37.5, and an
    // empty quantity or price counts as 0.
    detail.addCalculatedField(QStringLiteral("sum_cost_price"), QMetaType(QMetaType::Double),
                              [](const SqlDataSet::Row &row) {
                                  return QVariant(row.value(QStringLiteral("order_num")).toDouble() *
                                                  row.value(QStringLiteral("cost_price")).toDouble());
                              });
}

QString PurchaseOrder::listSelect()
{
    return mastersFrom;
}

QString PurchaseOrder::auditedSelect()
{
    // The leading space is needed to part the condition from the common statement. Received
    // orders, in state 3, drop out as well as unaudited ones.
    return mastersFrom + QStringLiteral(" and zu_order_master.order_state=2");
}
