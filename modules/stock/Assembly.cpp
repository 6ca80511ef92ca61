/*
 * Describes the assembly document to the document framework and supplies its SQL. The kind names
 * the tables, key and state column; prepareMaster and prepareDetail set up the two data sets of
 * one document, whose rows can be filled from billOfMaterials once composite has confirmed the
 * code. The detail statement and the bill of materials both show stock from one fixed storage, and
 * the detail's calculated quantity reads the master live, which ties the two data sets together.
 */
#include "modules/stock/Assembly.h"

#include "db/procedures/AuditCompose.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentKind.h"
#include "modules/stock/StockKindSupport.h"

namespace {

DocumentKind makeKind()
{
    DocumentKind k;
    k.displayName = QStringLiteral("产品组装/拆解单");
    k.prefix = QStringLiteral("ZC");
    k.masterTable = QStringLiteral("zu_compose_master");
    k.detailTable = QStringLiteral("zu_compose_detail");
    k.keyColumn = QStringLiteral("compose_id");
    k.stateColumn = QStringLiteral("compose_state");
    k.stampEntryOnCreate = true;
    k.procedure = QStringLiteral("zu_audit_compose");
    k.printTemplate = QStringLiteral("RMCompose.rmf");
    k.listTemplate = QStringLiteral("RMCompose_List.rmf");
    // The detail table is keyed by document and sub-commodity instead of a row number, as the
    // update condition in prepareDetail shows.
    k.numbersRows = false;
    k.detailCodeColumn = QStringLiteral("sub_commodity_code");
    k.messages = StockKindSupport::messages(QStringLiteral("【产品组装/拆解单】"));
    return k;
}

// Takes the number from the audit procedure's own constant, so the stock shown on screen belongs
// to the same storage id that AuditCompose defines.
QString storage()
{
    return QString::number(AuditCompose::storageId);
}

} // namespace

const DocumentKind &Assembly::kind()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const DocumentKind assembly = makeKind();
    return assembly;
}

void Assembly::prepareMaster(SqlDataSet &master)
{
    master.setSql(QStringLiteral(
        "select zu_compose_master.*,zu_goods.goods_name,zu_commodity.style,zu_commodity.color,"
        "zu_commodity.bar from zu_compose_master "
        "left join zu_commodity on zu_commodity.commodity_code=zu_compose_master.commodity_code "
        "left join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
        "where zu_compose_master.compose_id=:compose_id"));
    // Only columns of zu_compose_master are listed. The goods name, style, color and bar come from
    // joined tables and must stay out of the written columns.
    StockKindSupport::setTableUpdates(
        master, QStringLiteral("zu_compose_master"),
        QStringLiteral("compose_id,commodity_code,compose_num,compose_cost,compose_price,input_ren,input_time,"
                       "audit_ren,audit_time,compose_state,memo"),
        QStringLiteral("compose_id=:OLD_compose_id"));
    StockKindSupport::addStateName(master, kind());
}

void Assembly::prepareDetail(SqlDataSet &detail, const SqlDataSet *master)
{
    // The storage is tested in the join and not in the where clause; otherwise a sub-material
    // without a stock row there would vanish from the document instead of showing an empty stock.
    detail.setSql(QStringLiteral(
        "select zu_compose_detail.*,zu_commodity.bar,zu_commodity.style,zu_commodity.color,"
        "zu_goods.goods_name,zu_goods.norms,zu_stock.stock from zu_compose_detail "
        "left join zu_commodity on zu_commodity.commodity_code=zu_compose_detail.sub_commodity_code "
        "left join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
        "left join zu_stock on zu_stock.storage_id=%1 "
        "and zu_stock.commodity_code=zu_compose_detail.sub_commodity_code "
        "where zu_compose_detail.compose_id=:compose_id order by zu_compose_detail.sub_commodity_code")
                      .arg(storage()));
    StockKindSupport::setTableUpdates(
        detail, QStringLiteral("zu_compose_detail"),
        QStringLiteral("compose_id,sub_commodity_code,sub_num,cost_price,sales_price"),
        QStringLiteral("compose_id=:OLD_compose_id and sub_commodity_code=:OLD_sub_commodity_code"));
    if (!master)
        return;
    // The calculation keeps this pointer and uses it whenever a row is computed, so the master
    // must live as long as the detail is in use.
    const SqlDataSet *m = master;
    detail.addCalculatedField(QStringLiteral("cf_num"), QMetaType(QMetaType::Double),
                              [m](const SqlDataSet::Row &row) {
                                  if (!m->isOpen() || m->isEmpty())
                                      return QVariant();
                                  // Read at each calculation and not once here, so the result
                                  // follows the master's current quantity.
                                  const QVariant num = m->value(QStringLiteral("compose_num"));
                                  if (num.isNull() || num.toString().isEmpty())
                                      return QVariant();
                                  // With sub_num 2, a compose_num of 5 gives 10 and one of -3
                                  // gives -6. A compose_num of 0 gives 0, while an empty one
                                  // leaves the field empty.
                                  return QVariant(row.value(QStringLiteral("sub_num")).toDouble() * num.toDouble());
                              });
}

// The inner joins drop a sub-material whose commodity or goods record is missing; one without
// stock in the storage stays, with an empty stock. The result columns carry the names the detail
// uses, so rows can be copied by name.
QString Assembly::billOfMaterials()
{
    return QStringLiteral(
               "select zu_sub_commodity.sub_commodity_code,zu_sub_commodity.sub_num,zu_goods.goods_name,"
               "zu_goods.norms,zu_commodity.bar,zu_commodity.style,zu_commodity.color,zu_commodity.cost_price,"
               "zu_commodity.sales_price,zu_stock.stock from zu_sub_commodity "
               "inner join zu_commodity on zu_commodity.commodity_code=zu_sub_commodity.sub_commodity_code "
               "inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
               "left join zu_stock on zu_stock.storage_id=%1 "
               "and zu_stock.commodity_code=zu_sub_commodity.sub_commodity_code "
               "where zu_sub_commodity.commodity_code=:code order by zu_sub_commodity.sub_commodity_code")
        .arg(storage());
}

QString Assembly::composite()
{
    // Testing with "in" keeps the result to one row per commodity; a join to zu_sub_commodity
    // would repeat the composite for each of its sub-materials.
    return QStringLiteral(
        "select zu_commodity.commodity_code,zu_goods.goods_name,zu_commodity.style,zu_commodity.color,"
        "zu_commodity.cost_price,zu_commodity.sales_price from zu_goods,zu_commodity "
        "where zu_goods.goods_code=zu_commodity.goods_code "
        "and zu_commodity.commodity_code in (select distinct commodity_code from zu_sub_commodity) "
        "and zu_commodity.commodity_code=:code");
}

QString Assembly::listSelect()
{
    // The closing "where 1=1" lets further conditions be appended with "and", whether there are
    // none or several.
    return QStringLiteral(
        "select zu_compose_master.*,zu_goods.goods_name,zu_commodity.bar,zu_commodity.style,zu_commodity.color "
        "from zu_compose_master "
        "left join zu_commodity on zu_compose_master.commodity_code=zu_commodity.commodity_code "
        "left join zu_goods on zu_commodity.goods_code=zu_goods.goods_code where 1=1");
}
