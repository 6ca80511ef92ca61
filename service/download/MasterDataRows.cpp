#include "service/download/MasterDataRows.h"

#include "common/AppError.h"
#include "db/Counter.h"
#include "db/MasterCodes.h"
#include "db/SqlStatement.h"

namespace {

// Every code of a key has been tried once the counter went this far past the first one.
constexpr int kMaxAttempts = 100000;

// The master data's columns are narrower than the mirror's texts.
constexpr int kGoodsNameWidth = 200;
constexpr int kStyleWidth = 20;
constexpr int kBarWidth = 30;

const QString kFindGoods =
    QStringLiteral("select goods_code from zu_goods where num_iid=:num_iid order by goods_code");
const QString kRenameGoods =
    QStringLiteral("update zu_goods set goods_name=:goods_name where num_iid=:num_iid");
// A code that a row already has inserts nothing and returns nothing.
const QString kInsertGoods = QStringLiteral(
    "insert into zu_goods(goods_code,goods_name,units,num_iid,price,group_id,brand_id,input_tax,"
    "output_tax,state,cost) values(:goods_code,:goods_name,:units,:num_iid,:price,1,1,0.17,0.17,0,0) "
    "on conflict(goods_code) do nothing returning goods_code");
const QString kFindCommodity =
    QStringLiteral("select commodity_code from zu_commodity where num_iid=:num_iid and sku_id=:sku_id "
                   "order by commodity_code");
const QString kItemCommodities = QStringLiteral(
    "select sku_id,commodity_code from zu_commodity where num_iid=:num_iid order by commodity_code");
const QString kRestyleCommodity = QStringLiteral(
    "update zu_commodity set style=:style,color=:color where sku_id=:sku_id and num_iid=:num_iid");
const QString kInsertCommodity = QStringLiteral(
    "insert into zu_commodity(goods_code,commodity_code,style,color,sales_price,sku_id,num_iid,bar,"
    "cost_price,state) values(:goods_code,:commodity_code,:style,:color,:sales_price,:sku_id,:num_iid,"
    ":bar,0,0) on conflict(commodity_code) do nothing returning commodity_code");

// An empty text stays an empty text when bound, never NULL.
QVariant text(const QString &value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

} // namespace

MasterDataRows::MasterDataRows(const QSqlDatabase &db) : m_db(db) {}

MasterDataRows::~MasterDataRows() = default;

int MasterDataRows::NextTableNumber(const QSqlDatabase &db, const QString &key)
{
    return Counter::next(db, key);
}

void MasterDataRows::splitNames(const QString &names, QString &color, QString &style)
{
    const qsizetype colon = names.indexOf(QLatin1Char(':'));
    color = colon < 0 ? names : names.left(colon);
    style = colon < 0 ? QString() : names.mid(colon + 1);
    if (color.trimmed().isEmpty()) {
        color = names;
        style.clear();
    }
}

int MasterDataRows::nextNumber(const QString &key)
{
    if (!m_counter)
        m_counter = std::make_unique<Counter>(m_db);
    return m_counter->take(key);
}

SqlStatement &MasterDataRows::statement(std::unique_ptr<SqlStatement> &slot, const QString &sql)
{
    if (!slot)
        slot = std::make_unique<SqlStatement>(m_db, sql);
    return *slot;
}

QString MasterDataRows::goodsFor(const QString &numIid, const QString &title, double price)
{
    QSqlQuery &found = statement(m_findGoods, kFindGoods).exec({{QStringLiteral("num_iid"), numIid}});
    if (found.next()) {
        const QString code = found.value(0).toString();
        found.finish();
        statement(m_renameGoods, kRenameGoods)
            .exec({{QStringLiteral("goods_name"), title.left(kGoodsNameWidth)},
                   {QStringLiteral("num_iid"), numIid}});
        return code;
    }
    SqlStatement &insert = statement(m_insertGoods, kInsertGoods);
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const QString code = MasterCodes::goodsCode(nextNumber(QStringLiteral("zu_goods")));
        QSqlQuery &inserted = insert.exec({{QStringLiteral("goods_code"), code},
                                           {QStringLiteral("goods_name"), title.left(kGoodsNameWidth)},
                                           {QStringLiteral("units"), QStringLiteral("件")},
                                           {QStringLiteral("num_iid"), numIid},
                                           {QStringLiteral("price"), price}});
        const bool added = inserted.next();
        inserted.finish();
        if (added)
            return code;
    }
    throw AppError(QStringLiteral("没有可用的商品编码"));
}

QString MasterDataRows::findCommodity(const QString &numIid, const QString &skuId)
{
    QSqlQuery &found = statement(m_findCommodity, kFindCommodity)
                           .exec({{QStringLiteral("num_iid"), numIid}, {QStringLiteral("sku_id"), skuId}});
    const QString code = found.next() ? found.value(0).toString() : QString();
    found.finish();
    return code;
}

QString MasterDataRows::insertCommodity(const QString &goodsCode, const QString &numIid,
                                        const QString &skuId, const QVariant &style, const QVariant &color,
                                        double price, const QString &outerId)
{
    SqlStatement &insert = statement(m_insertCommodity, kInsertCommodity);
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const QString code = MasterCodes::commodityCode(goodsCode, nextNumber(goodsCode));
        QSqlQuery &inserted = insert.exec({{QStringLiteral("goods_code"), goodsCode},
                                           {QStringLiteral("commodity_code"), code},
                                           {QStringLiteral("style"), style},
                                           {QStringLiteral("color"), color},
                                           {QStringLiteral("sales_price"), price},
                                           {QStringLiteral("sku_id"), skuId},
                                           {QStringLiteral("num_iid"), numIid},
                                           {QStringLiteral("bar"), outerId.left(kBarWidth)}});
        const bool added = inserted.next();
        inserted.finish();
        if (added)
            return code;
    }
    throw AppError(QStringLiteral("商品 %1 没有可用的商品子码").arg(goodsCode));
}

QHash<QString, QString> MasterDataRows::commoditiesOf(const QString &numIid)
{
    QHash<QString, QString> codes;
    QSqlQuery &query =
        statement(m_itemCommodities, kItemCommodities).exec({{QStringLiteral("num_iid"), numIid}});
    while (query.next()) {
        const QString skuId = query.value(0).toString();
        if (!codes.contains(skuId))
            codes.insert(skuId, query.value(1).toString());
    }
    query.finish();
    return codes;
}

QString MasterDataRows::commodityForSku(const QString &goodsCode, const QString &numIid,
                                        const QString &skuId, const QString &propertyNames, double price,
                                        const QString &outerId, const QString &found)
{
    QString color;
    QString style;
    splitNames(propertyNames, color, style);
    color = color.left(kStyleWidth);
    style = style.left(kStyleWidth);
    if (!found.isEmpty()) {
        statement(m_restyleCommodity, kRestyleCommodity)
            .exec({{QStringLiteral("style"), text(style)},
                   {QStringLiteral("color"), text(color)},
                   {QStringLiteral("sku_id"), skuId},
                   {QStringLiteral("num_iid"), numIid}});
        return found;
    }
    return insertCommodity(goodsCode, numIid, skuId, text(style), text(color), price, outerId);
}

QString MasterDataRows::commodityForItem(const QString &goodsCode, const QString &numIid, double price,
                                         const QString &outerId)
{
    const QString found = findCommodity(numIid, numIid);
    if (!found.isEmpty())
        return found;
    const QVariant none(QMetaType(QMetaType::QString));
    return insertCommodity(goodsCode, numIid, numIid, none, none, price, outerId);
}
