/*
 * Supplies one document type's fixed description and the SQL that loads, lists and writes it back.
 * kind() hands out a single shared description; prepareMaster and prepareDetail give a data set
 * its select, its write statements and a calculated field, and the master's field looks up its
 * state text in that same description. The write statements are generated from two column lists,
 * so the set, insert and value parts cannot drift apart.
 */
#include "modules/stock/PurchaseReceipt.h"

#include "framework/SqlDataSet.h"
#include "framework/document/DocumentKind.h"

namespace {

// The names are split at bare commas, so a blank after a comma would end up inside a parameter
// name. Joined columns such as supplier_name stay out, as they belong to other tables.
const QString masterColumns = QStringLiteral(
    "purch_id,order_id,supplier_code,storage_id,purch_money,input_ren,input_time,audit_ren,audit_time,"
    "purch_state,memo");
const QString detailColumns = QStringLiteral("purch_id,seq,commodity_code,purch_num,cost_price,sales_price");

// ":a,:b,..." for "a,b,..."
QString placeholders(const QString &columns)
{
    // Works on a copy, since replace changes the string in place; the leading colon serves the
    // first name, which has no comma before it.
    return QLatin1Char(':') + QString(columns).replace(QLatin1Char(','), QLatin1String(",:"));
}

// "a=:a,b=:b,..."
QString assignments(const QString &columns)
{
    QStringList parts;
    for (const QString &column : columns.split(QLatin1Char(',')))
        parts.append(column + QStringLiteral("=:") + column);
    return parts.join(QLatin1Char(','));
}

DocumentKind makeKind()
{
    DocumentKind k;
    k.displayName = QStringLiteral("进货单");
    k.prefix = QStringLiteral("JH");
    k.masterTable = QStringLiteral("zu_purch_master");
    k.detailTable = QStringLiteral("zu_purch_detail");
    k.keyColumn = QStringLiteral("purch_id");
    k.stateColumn = QStringLiteral("purch_state");
    k.moneyColumn = QStringLiteral("purch_money");
    k.quantityColumn = QStringLiteral("purch_num");
    k.priceColumn = QStringLiteral("cost_price");
    k.requiredFields = {
        {QStringLiteral("supplier_code"), QStringLiteral("【供应商】不能为空！"),
         QStringLiteral("cxDBButtonEdit1")},
        {QStringLiteral("storage_id"), QStringLiteral("【仓位】不能为空！"),
         QStringLiteral("cxDBLookupComboBox1")},
    };
    k.procedure = QStringLiteral("zu_audit_purch");
    k.printTemplate = QStringLiteral("RMPurch.rmf");
    k.listTemplate = QStringLiteral("RMPurchList.rmf");
    k.laterStates = {
        {3, QStringLiteral("已结算"), QStringLiteral("此【进货单】已结算过,不能再审核！"),
         QStringLiteral("此【进货单】已结算,不能再取消！")},
        {4, QStringLiteral("已付款"), QStringLiteral("此【进货单】已付款过,不能再审核！"),
         QStringLiteral("此【进货单】已付款,不能再取消！")},
    };
    // Takes displayName, which therefore has to be set first.
    k.messages = DocumentMessages::standard(k.displayName);
    return k;
}

} // namespace

const DocumentKind &PurchaseReceipt::kind()
{
    // Built on the first call and kept until the program ends, so its address may be stored, as
    // prepareMaster does.
    static const DocumentKind receipt = makeKind();
    return receipt;
}

void PurchaseReceipt::prepareMaster(SqlDataSet &master)
{
    // A missing storage leaves storage_name null, but the inner join returns no row at all when
    // the supplier code has no match.
    master.setSql(QStringLiteral(
        "select zu_purch_master.*,zu_supplier.supplier_name,zu_storage.storage_name from zu_purch_master "
        "inner join zu_supplier on zu_supplier.supplier_code=zu_purch_master.supplier_code "
        "left join zu_storage on zu_storage.storage_id=zu_purch_master.storage_id "
        "where zu_purch_master.purch_id=:purch_id"));
    // The set list writes purch_id too, so the row is found by the separate OLD_ parameter.
    master.setUpdateSql({QStringLiteral("update zu_purch_master set %1 where purch_id=:OLD_purch_id")
                             .arg(assignments(masterColumns))},
                        {QStringLiteral("insert into zu_purch_master(%1) values(%2)")
                             .arg(masterColumns, placeholders(masterColumns))},
                        {QStringLiteral("delete from zu_purch_master where purch_id=:OLD_purch_id")});
    const DocumentKind *receipt = &kind();
    master.addCalculatedField(
        QStringLiteral("state_name"), QMetaType(QMetaType::QString), [receipt](const SqlDataSet::Row &row) {
            return QVariant(receipt->stateName(row.value(QStringLiteral("purch_state")).toInt()));
        });
}

void PurchaseReceipt::prepareDetail(SqlDataSet &detail)
{
    detail.setSql(QStringLiteral(
        "select zu_purch_detail.*,zu_commodity.bar,zu_commodity.style,zu_commodity.color,zu_commodity.stock,"
        "zu_goods.goods_name,zu_goods.units,zu_goods.num_iid,zu_brand.brand_name from zu_purch_detail "
        "left join zu_commodity on zu_commodity.commodity_code=zu_purch_detail.commodity_code "
        "left join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
        "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
        "where zu_purch_detail.purch_id=:purch_id order by zu_purch_detail.seq"));
    // The leading blank is needed because this is glued straight onto the set list and the table
    // name. seq is written but not used to find the row, so a renumbered row is still matched.
    const QString where =
        QStringLiteral(" where purch_id=:OLD_purch_id and commodity_code=:OLD_commodity_code");
    detail.setUpdateSql(
        {QStringLiteral("update zu_purch_detail set %1").arg(assignments(detailColumns)) + where},
        {QStringLiteral("insert into zu_purch_detail(%1) values(%2)")
             .arg(detailColumns, placeholders(detailColumns))},
        {QStringLiteral("delete from zu_purch_detail") + where});
    detail.addCalculatedField(QStringLiteral("sum_cost_price"), QMetaType(QMetaType::Double),
                              [](const SqlDataSet::Row &row) {
                                  // Quantity times cost price without rounding, a null counting as
                                  // 0: 3 at 12.5 gives 37.5.
                                  return QVariant(row.value(QStringLiteral("purch_num")).toDouble() *
                                                  row.value(QStringLiteral("cost_price")).toDouble());
                              });
}

QString PurchaseReceipt::listSelect()
{
    // These joins drop receipts whose supplier or storage has no match. The text ends inside the
    // where clause without a blank, so a further condition starts with " and".
    return QStringLiteral("select zu_purch_master.*,zu_supplier.supplier_name,zu_storage.storage_name "
                          "from zu_purch_master,zu_supplier,zu_storage "
                          "where zu_purch_master.supplier_code=zu_supplier.supplier_code "
                          "and zu_purch_master.storage_id=zu_storage.storage_id");
}
