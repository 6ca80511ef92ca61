/*
 * Describes the points redemption to the document framework: kind() supplies its tables, key,
 * checks and messages, and the prepare methods give the master and detail data sets their select
 * and write statements. The write statements are built from two column lists, so a column that is
 * to be saved must be in its list; columns joined in for display are left out. The kind is built
 * once and shared, and the state_name column in prepareMaster keeps a pointer to it.
 */
#include "modules/members/VipSwapDocument.h"

#include "framework/SqlDataSet.h"
#include "framework/document/DocumentKind.h"

namespace {

// The helpers below split this at bare commas, so a space in the list would end up in a parameter
// name.
const QString masterColumns =
    QStringLiteral("vipswap_id,vip_code,vip_integral,vipswap_integral,input_ren,input_time,audit_ren,"
                   "audit_time,memo,vipswap_state");
const QString detailColumns =
    QStringLiteral("vipswap_id,seq,commodity_code,vipswap_num,cost_price,sales_price");

// Puts a colon before the first name and after each comma: seq,memo becomes :seq,:memo.
QString placeholders(const QString &columns)
{
    return QLatin1Char(':') + QString(columns).replace(QLatin1Char(','), QLatin1String(",:"));
}

// Builds the set list of an update: seq,memo becomes seq=:seq,memo=:memo.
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
    k.displayName = QStringLiteral("积分兑换单");
    k.prefix = QStringLiteral("HH");
    k.masterTable = QStringLiteral("zu_vipswap_master");
    k.detailTable = QStringLiteral("zu_vipswap_detail");
    k.keyColumn = QStringLiteral("vipswap_id");
    k.stateColumn = QStringLiteral("vipswap_state");
    // No money total: the save sums nothing into the master.
    k.quantityColumn = QStringLiteral("vipswap_num");
    k.priceColumn = QStringLiteral("sales_price");
    k.requiredFields = {
        {QStringLiteral("vip_code"), QStringLiteral("【会员】不能为空！"), QStringLiteral("cxDBButtonEdit1")},
        {QStringLiteral("vipswap_integral"), QStringLiteral("【兑换积分数】不能为空！"),
         QStringLiteral("cxDBTextEdit2")},
    };
    // Compares the points with the vip_integral held in the document itself, not with a fresh read
    // of the card. With 300 points left, 300 passes and 301 is refused; null reads as 0. Each
    // refusal names the editor concerned, and the empty result at the end means no objection.
    k.saveCheck = [](const SqlDataSet &master) {
        const QString editor = QStringLiteral("cxDBTextEdit2");
        const double points = master.value(QStringLiteral("vipswap_integral")).toDouble();
        if (points < 0)
            return DocumentRequiredField{{}, QStringLiteral("【兑换积分数】不能为负数！"), editor};
        if (points > master.value(QStringLiteral("vip_integral")).toDouble())
            return DocumentRequiredField{{}, QStringLiteral("【兑换积分数】不能大于剩余积分！"), editor};
        return DocumentRequiredField{};
    };
    k.procedure = QStringLiteral("zu_audit_vipswap");
    k.printTemplate = QStringLiteral("RMVipSwap.rmf");
    k.listTemplate = QStringLiteral("RMVipSwapList.rmf");
    // Needs the displayName set above. The single messages are replaced after this line, since it
    // overwrites the whole set.
    k.messages = DocumentMessages::standard(k.displayName);
    // "新建" starts a new document without asking.
    k.messages.newQuestion.clear();
    k.messages.auditCancelled = QStringLiteral("此【积分兑换单】已经取消,不能再审核！");
    k.messages.auditAudited = QStringLiteral("此【积分兑换单】已审核,不能再审核！");
    k.messages.cancelCancelled = QStringLiteral("此【积分兑换单】已经取消,不能再取消！");
    k.messages.statusBar = QStringLiteral(" 兑换商品明细，共 %1 条记录！");
    return k;
}

} // namespace

// Built on the first call and alive until the program ends, so callers may keep the reference or
// its address.
const DocumentKind &VipSwapDocument::kind()
{
    static const DocumentKind swap = makeKind();
    return swap;
}

void VipSwapDocument::prepareMaster(SqlDataSet &master)
{
    master.setSql(QStringLiteral(
        "select zu_vipswap_master.*,zu_vipcard.vip_name,zu_vipcard.type_id from zu_vipswap_master "
        "left join zu_vipcard on zu_vipcard.vip_code=zu_vipswap_master.vip_code "
        "where zu_vipswap_master.vipswap_id=:vipswap_id"));
    // The set list writes the key column too, so the where clauses match on a separate OLD_
    // parameter for the stored key.
    master.setUpdateSql({QStringLiteral("update zu_vipswap_master set %1 where vipswap_id=:OLD_vipswap_id")
                             .arg(assignments(masterColumns))},
                        {QStringLiteral("insert into zu_vipswap_master(%1) values(%2)")
                             .arg(masterColumns, placeholders(masterColumns))},
                        {QStringLiteral("delete from zu_vipswap_master where vipswap_id=:OLD_vipswap_id")});
    const DocumentKind *swap = &kind();
    master.addCalculatedField(
        QStringLiteral("state_name"), QMetaType(QMetaType::QString), [swap](const SqlDataSet::Row &row) {
            return QVariant(swap->stateName(row.value(QStringLiteral("vipswap_state")).toInt()));
        });
}

void VipSwapDocument::prepareDetail(SqlDataSet &detail)
{
    detail.setSql(QStringLiteral(
        "select zu_vipswap_detail.*,zu_commodity.bar,zu_commodity.style,zu_commodity.color,"
        "zu_commodity.stock,zu_goods.goods_name,zu_goods.units,zu_goods.num_iid,zu_brand.brand_name "
        "from zu_vipswap_detail "
        "inner join zu_commodity on zu_commodity.commodity_code=zu_vipswap_detail.commodity_code "
        "inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
        "inner join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
        "where zu_vipswap_detail.vipswap_id=:vipswap_id order by zu_vipswap_detail.seq"));
    // Update and delete share this condition. Its three columns are themselves in the set list, so
    // the OLD_ parameters must hold the stored values for the row to be found.
    const QString where = QStringLiteral(
        " where vipswap_id=:OLD_vipswap_id and seq=:OLD_seq and commodity_code=:OLD_commodity_code");
    detail.setUpdateSql(
        {QStringLiteral("update zu_vipswap_detail set %1").arg(assignments(detailColumns)) + where},
        {QStringLiteral("insert into zu_vipswap_detail(%1) values(%2)")
             .arg(detailColumns, placeholders(detailColumns))},
        {QStringLiteral("delete from zu_vipswap_detail") + where});
    // Computed per row and absent from the saved columns: 3 pieces at 20 give 60.
    detail.addCalculatedField(QStringLiteral("sum_sales_price"), QMetaType(QMetaType::Double),
                              [](const SqlDataSet::Row &row) {
                                  return QVariant(row.value(QStringLiteral("vipswap_num")).toDouble() *
                                                  row.value(QStringLiteral("sales_price")).toDouble());
                              });
}

QString VipSwapDocument::listSelect()
{
    // Ends in a condition that always holds, so that further ones can be appended with "and" and
    // the statement is also valid without them.
    return QStringLiteral("select zu_vipswap_master.*,zu_vipcard.vip_name from zu_vipswap_master "
                          "left join zu_vipcard on zu_vipcard.vip_code=zu_vipswap_master.vip_code where 1=1");
}
