/*
 * Describes the return of goods to a supplier as a document kind, with its statements and its
 * stock limit. kind() is the shared description, and prepareMaster() and prepareDetail() set up
 * the data sets of one return, while listSelect() serves the list. The detail's stock column and
 * allowedQuantity() belong together: the one delivers the stock on hand, possibly null, and the
 * other cuts a quantity down to it.
 */
#include "modules/stock/SupplierReturn.h"

#include "framework/SqlDataSet.h"
#include "framework/document/DocumentKind.h"
#include "framework/document/DocumentStatements.h"

#include <cmath>

namespace {

DocumentKind makeKind()
{
    DocumentKind k;
    k.displayName = QStringLiteral("退货单");
    k.prefix = QStringLiteral("DH");
    k.masterTable = QStringLiteral("zu_reject_master");
    k.detailTable = QStringLiteral("zu_reject_detail");
    k.keyColumn = QStringLiteral("reject_id");
    k.stateColumn = QStringLiteral("reject_state");
    k.moneyColumn = QStringLiteral("reject_money");
    k.quantityColumn = QStringLiteral("reject_num");
    k.priceColumn = QStringLiteral("cost_price");
    k.requiredFields = {
        {QStringLiteral("supplier_code"), QStringLiteral("供应商不能为空！"),
         QStringLiteral("cxDBButtonEdit1")},
        {QStringLiteral("storage_id"), QStringLiteral("仓位不能为空！"),
         QStringLiteral("cxDBLookupComboBox1")},
    };
    k.procedure = QStringLiteral("zu_audit_reject");
    k.printTemplate = QStringLiteral("RMReject.rmf");
    k.listTemplate = QStringLiteral("RMRejectList.rmf");
    // Each entry holds a state number, its display name, the refusal to audit and the refusal to
    // cancel, in this order.
    k.laterStates = {
        {3, QStringLiteral("已结算"), QStringLiteral("此【退货单】已结算过,不能再审核！"),
         QStringLiteral("此【退货单】已结算,不能再取消！")},
        {4, QStringLiteral("已付款"), QStringLiteral("此【退货单】已付款过,不能再审核！"),
         QStringLiteral("此【退货单】已付款,不能再取消！")},
    };
    // Uses displayName, which must be set by now. The three texts below replace standard ones and
    // therefore have to follow.
    k.messages = DocumentMessages::standard(k.displayName);
    k.messages.auditCancelled = QStringLiteral("此【退货单】已经取消了,不能再审核！");
    k.messages.cancelAudited = QStringLiteral("已审核的单据,不能再取消！");
    k.messages.cancelCancelled = QStringLiteral("此【退货单】已经取消,不能再取消！");
    return k;
}

} // namespace

const DocumentKind &SupplierReturn::kind()
{
    // Created once at the first call; all callers share this object.
    static const DocumentKind reject = makeKind();
    return reject;
}

void SupplierReturn::prepareMaster(SqlDataSet &master)
{
    // The supplier is an inner join, so a header whose supplier_code is not in zu_supplier returns
    // no row. A missing storage only leaves storage_name null.
    master.setSql(QStringLiteral(
        "select zu_reject_master.*,zu_supplier.supplier_name,zu_storage.storage_name from zu_reject_master "
        "inner join zu_supplier on zu_supplier.supplier_code=zu_reject_master.supplier_code "
        "left join zu_storage on zu_storage.storage_id=zu_reject_master.storage_id "
        "where zu_reject_master.reject_id=:reject_id"));
    // supplier_name and storage_name are not listed for writing, as they belong to the joined
    // tables.
    DocumentStatements::setTableUpdates(
        master, QStringLiteral("zu_reject_master"),
        QStringLiteral("reject_id,supplier_code,storage_id,reject_money,input_ren,input_time,audit_ren,"
                       "audit_time,reject_state,memo")
            .split(QLatin1Char(',')),
        {QStringLiteral("reject_id")});
    DocumentStatements::addStateName(master, kind());
}

void SupplierReturn::prepareDetail(SqlDataSet &detail)
{
    // Two values must be bound: reject_id for the rows and storage_id for the stock. The storage
    // is compared in the join and not in the where clause, because there it would drop every row
    // whose commodity has no stock in that storage; here such a row stays, with null stock.
    detail.setSql(QStringLiteral(
        "select zu_reject_detail.*,zu_commodity.bar,zu_commodity.style,zu_commodity.color,zu_stock.stock,"
        "zu_goods.goods_name,zu_goods.units,zu_goods.num_iid,zu_brand.brand_name from zu_reject_detail "
        "left join zu_commodity on zu_commodity.commodity_code=zu_reject_detail.commodity_code "
        "left join zu_stock on zu_stock.commodity_code=zu_reject_detail.commodity_code "
        "and zu_stock.storage_id=:storage_id "
        "left join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
        "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
        "where zu_reject_detail.reject_id=:reject_id order by zu_reject_detail.seq"));
    // Document and commodity together identify a row, so the same commodity must not stand twice
    // in one return.
    DocumentStatements::setTableUpdates(
        detail, QStringLiteral("zu_reject_detail"),
        QStringLiteral("reject_id,seq,commodity_code,reject_num,cost_price,sales_price")
            .split(QLatin1Char(',')),
        {QStringLiteral("reject_id"), QStringLiteral("commodity_code")});
    // For example, 4 returned at 2.5 give 10; null factors count as 0.
    detail.addCalculatedField(QStringLiteral("sum_cost_price"), QMetaType(QMetaType::Double),
                              [](const SqlDataSet::Row &row) {
                                  return QVariant(row.value(QStringLiteral("reject_num")).toDouble() *
                                                  row.value(QStringLiteral("cost_price")).toDouble());
                              });
}

QString SupplierReturn::listSelect()
{
    // Returns whose supplier or storage no longer exists are absent from the list, as both are
    // joined by equality. More conditions continue the where clause with "and".
    return QStringLiteral("select zu_reject_master.*,zu_supplier.supplier_name,zu_storage.storage_name "
                          "from zu_reject_master,zu_supplier,zu_storage "
                          "where zu_reject_master.supplier_code=zu_supplier.supplier_code "
                          "and zu_reject_master.storage_id=zu_storage.storage_id");
}

// Limits a quantity to the stock on hand. Wanted 5 with stock 3 returns 3 and sets cut to true;
// wanted 2 with stock 3 returns 2 and sets it to false.
double SupplierReturn::allowedQuantity(const QVariant &quantity, const QVariant &stock, bool *cut)
{
    // Whole numbers, halves to the even neighbour.
    const double wanted = std::nearbyint(quantity.toDouble());
    // Null means that the storage has no stock row for the commodity, which counts as nothing on
    // hand: wanted 1 then returns 0.
    const double onHand = stock.isNull() ? 0.0 : std::nearbyint(stock.toDouble());
    const bool over = wanted > onHand;
    // The caller may pass null when it does not need to know whether the quantity was reduced.
    if (cut)
        *cut = over;
    // Rounding serves the comparison and the limit only; a quantity within the stock comes back as
    // it was given.
    return over ? onHand : quantity.toDouble();
}
