/*
 * Maps a SKU row to a commodity code, typed or picked, and reports what the cell should show.
 * mapTyped resolves the text with findCommodity and mapPicked takes a row from the picker; both
 * then go through confirmAndWrite, which asks and calls write. Reading and writing share
 * keyCondition, so they address a row in the same way. Table and column names come from the target
 * and are put into the SQL text, while keys and codes are bound. The interactive calls turn an
 * AppError into a message box; the lower ones let it through.
 */
#include "dialogs/SkuMapping.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "db/SqlStatement.h"
#include "dialogs/ufrmCommoditySelected.h"
#include "framework/SqlDataSet.h"

#include <memory>

namespace {
const QString notFoundText = QStringLiteral("此商品不存在！");
const QString questionText = QStringLiteral("真的修改商品对应关系吗？");
} // namespace

SkuMappingTarget SkuMappingTarget::platformSku()
{
    return {QStringLiteral("tb_sku"), {QStringLiteral("num_iid"), QStringLiteral("sku_id")}};
}

SkuMappingTarget SkuMappingTarget::distributionSku()
{
    return {QStringLiteral("fx_Sku"), {QStringLiteral("pid"), QStringLiteral("id")}};
}

SkuMapping::SkuMapping(SkuMappingTarget target, const QSqlDatabase &db)
    : m_target(std::move(target)), m_db(db)
{
}

QString SkuMapping::findCommodity(const QString &typed) const
{
    const QString value = typed.trimmed();
    // A blank value would match every commodity whose barcode is empty.
    if (value.isEmpty())
        return {};
    // Rows whose code equals the value rank 0 and barcode matches rank 1, so limit 1 prefers the
    // code. If two commodities share the barcode, both rank 1 and the lower commodity_code is
    // taken.
    return Sql::scalar(m_db,
                       QStringLiteral("select commodity_code from zu_commodity "
                                      "where commodity_code=:value or bar=:value "
                                      "order by case when commodity_code=:value then 0 else 1 end,"
                                      "commodity_code limit 1"),
                       {{QStringLiteral("value"), value}})
        .toString()
        .trimmed();
}

// For distributionSku with pid 10 and id 20 this returns "pid=:k0 and id=:k1" and adds k0="10",
// k1="20" to params. Entries already in params stay, and key entries that are not key columns are
// ignored.
QString SkuMapping::keyCondition(const QVariantMap &key, QVariantMap &params) const
{
    QString sql;
    for (int i = 0; i < m_target.keyColumns.size(); ++i) {
        const QString &column = m_target.keyColumns.at(i);
        // A missing column must stop the call: leaving it out of the condition would let an update
        // reach the other SKUs of the same item.
        if (!key.contains(column))
            throw AppError(QStringLiteral("SKU对应关系缺少 %1").arg(column));
        const QString name = QStringLiteral("k%1").arg(i);
        sql += (i == 0 ? QString() : QStringLiteral(" and ")) + column + QStringLiteral("=:") + name;
        params.insert(name, key.value(column).toString());
    }
    return sql;
}

// A null mapping and an empty text both come back as an empty string, so callers cannot tell them
// apart.
QString SkuMapping::storedCode(const QVariantMap &key) const
{
    QVariantMap params;
    const QString where = keyCondition(key, params);
    const QString sql =
        QStringLiteral("select %1 from %2 where ").arg(m_target.mappingColumn, m_target.table);
    return Sql::scalar(m_db, sql + where, params).toString().trimmed();
}

void SkuMapping::write(const QVariantMap &key, const QString &commodityCode) const
{
    QVariantMap params;
    // Clearing stores a typed SQL null, not an empty string.
    const QVariant nullText{QMetaType(QMetaType::QString)};
    params.insert(QStringLiteral("code"), commodityCode.isEmpty() ? nullText : QVariant(commodityCode));
    // keyCondition adds its values to the params that already hold "code"; its names k0, k1 cannot
    // collide with that one. The exec below needs both parts, so it has to come after this.
    const QString sql =
        QStringLiteral("update %1 set %2=:code where ").arg(m_target.table, m_target.mappingColumn)
        + keyCondition(key, params);
    SqlStatement statement(m_db, sql);
    // A SKU that a download removed meanwhile must not look mapped in the window.
    if (statement.exec(params).numRowsAffected() < 1)
        throw AppError(QStringLiteral("此宝贝SKU已不存在！"));
}

SkuMapping::Result SkuMapping::mapTyped(QWidget *parent, const QVariantMap &key, const QString &typed,
                                        const QString &stored) const
{
    if (typed.trimmed().isEmpty())
        return {stored, false};
    QString code;
    try {
        // A failed lookup is kept apart from an unknown code: here the stored code stays in the
        // cell, while an unknown code empties it.
        code = findCommodity(typed);
    } catch (const AppError &error) {
        MessageBox::error(parent, error.message());
        return {stored, false};
    }
    if (code.isEmpty()) {
        MessageBox::error(parent, notFoundText);
        return {QString(), false};
    }
    // The resolved code is passed on, not the typed text, so a barcode is never written into the
    // mapping column.
    return confirmAndWrite(parent, key, code, stored);
}

SkuMapping::Result SkuMapping::mapPicked(QWidget *parent, const QVariantMap &key, const QString &stored) const
{
    auto picker = std::make_unique<TfrmCommoditySelected>();
    picker->setSelectMode(QStringLiteral("single"));
    // The picker's statement is replaced before exec so that it lists commodities whatever their
    // state.
    picker->mainQuery()->setSql(allCommoditiesSql());
    if (picker->exec() != QDialog::Accepted)
        return {stored, false};
    const QList<QVariantMap> rows = picker->chosenRows();
    if (rows.isEmpty())
        return {stored, false};
    const QString code = rows.first().value(QStringLiteral("commodity_code")).toString().trimmed();
    // An empty code would make write clear the mapping, so a row without one counts as nothing
    // chosen.
    if (code.isEmpty())
        return {stored, false};
    return confirmAndWrite(parent, key, code, stored);
}

// No lookup happens here, and an empty code would clear the mapping once confirmed. Callers must
// resolve the code first.
SkuMapping::Result SkuMapping::confirmAndWrite(QWidget *parent, const QVariantMap &key, const QString &code,
                                               const QString &stored) const
{
    if (!MessageBox::question(parent, questionText))
        return {stored, false};
    // An incomplete key also ends in this handler, because write builds its condition before it
    // runs the statement.
    try {
        write(key, code);
    } catch (const AppError &error) {
        MessageBox::error(parent, error.message());
        return {stored, false};
    }
    return {code, true};
}

// The left joins keep commodities that lack goods, group or brand. Group and brand are reached
// through the goods row, so without one both names are null. "0 as selected" starts each row
// unselected, and "where 1=1" leaves room for appended conditions.
QString SkuMapping::allCommoditiesSql()
{
    return QStringLiteral(
        "select 0 as selected,zu_goods.goods_name,zu_goods.norms,zu_goods.units,zu_goods.group_id,"
        "zu_goods_group.group_name,zu_brand.brand_name,zu_commodity.commodity_code,zu_commodity.bar,"
        "zu_commodity.style,zu_commodity.color,zu_commodity.cost_price,zu_commodity.sales_price,"
        "zu_commodity.last_cost_price,zu_commodity.stock,zu_commodity.stock_money,zu_commodity.num_iid,"
        "zu_commodity.sku_id "
        "from zu_commodity left join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
        "left join zu_goods_group on zu_goods_group.group_id=zu_goods.group_id "
        "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id where 1=1");
}
