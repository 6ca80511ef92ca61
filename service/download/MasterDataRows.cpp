/*
 * Gives shop items and their SKUs rows in zu_goods and zu_commodity, reusing the row already
 * stored for a num_iid or sku_id and otherwise inserting one under a fresh code. An item's goods
 * code comes first, because commodity codes are built from it and numbered by a counter keyed with
 * it. The work can be done one item at a time, with statements prepared on first use and kept, or
 * for a whole page in linkAll, which reserves blocks of numbers and writes with a few large
 * statements. Both ways pick the lowest code when several rows match.
 */
#include "service/download/MasterDataRows.h"

#include "common/AppError.h"
#include "db/Counter.h"
#include "db/MasterCodes.h"
#include "db/SqlStatement.h"
#include "service/download/MirrorTable.h"

#include <QSet>

namespace {

// Every code of a key has been tried once the counter went this far past the first one.
constexpr int kMaxAttempts = 100000;

// The master data's columns are narrower than the mirror's texts.
constexpr int kGoodsNameWidth = 200;
// Limits the style and the color alike.
constexpr int kStyleWidth = 20;
constexpr int kBarWidth = 30;

// The order matters: goodsFor reads just the first row, so the lowest code wins when several rows
// share a num_iid.
const QString kFindGoods =
    QStringLiteral("select goods_code from zu_goods where num_iid=:num_iid order by goods_code");
// Renames each row with this num_iid, including those whose code goodsFor does not return.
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
// Ordered so that the first row seen for a sku_id is its lowest code, which is the one
// commoditiesOf keeps.
const QString kItemCommodities = QStringLiteral(
    "select sku_id,commodity_code from zu_commodity where num_iid=:num_iid order by commodity_code");
const QString kRestyleCommodity = QStringLiteral(
    "update zu_commodity set style=:style,color=:color where sku_id=:sku_id and num_iid=:num_iid");
// As with the goods, a taken commodity_code yields no returned row, which tells insertCommodity to
// try the next number.
const QString kInsertCommodity = QStringLiteral(
    "insert into zu_commodity(goods_code,commodity_code,style,color,sales_price,sku_id,num_iid,bar,"
    "cost_price,state) values(:goods_code,:commodity_code,:style,:color,:sales_price,:sku_id,:num_iid,"
    ":bar,0,0) on conflict(commodity_code) do nothing returning commodity_code");

// For the items of a page: the rows found by num_iid, the renames and the restyles.
const QString kFindGoodsOf =
    QStringLiteral("select num_iid,goods_code from zu_goods where num_iid in (%1) order by goods_code");
// The case has no else, so it gives NULL for an id it does not list. The where clause must
// therefore name the same ids as the whens, or other goods would lose their names.
const QString kRenameGoodsOf =
    QStringLiteral("update zu_goods set goods_name=case num_iid %1 end where num_iid in (%2)");
// For row 0 this becomes " when :num_iid_0 then :goods_name_0".
const QString kRenameGoodsWhen = QStringLiteral(" when :num_iid_%1 then :goods_name_%1");
const QString kCommoditiesOf = QStringLiteral(
    "select num_iid,sku_id,commodity_code from zu_commodity where num_iid in (%1) order by commodity_code");
// Both cases lack an else, so the where clause has to hold exactly the pairs listed in the whens.
// A row matched by it alone would get NULL as style and color.
const QString kRestyleCommodities =
    QStringLiteral("update zu_commodity set style=case %1 end,color=case %2 end where %3");
// %1 is the row and %2 the column: row 0 with style gives "when num_iid=:num_iid_0_style and
// sku_id=:sku_id_0_style then :style_0". The column in the names keeps each placeholder unique
// within the statement.
const QString kRestyleWhen =
    QStringLiteral(" when num_iid=:num_iid_%1_%2 and sku_id=:sku_id_%1_%2 then :%2_%1");
// Matches num_iid and sku_id as a pair. Two separate in-lists would also match one item's id
// combined with another item's SKU.
const QString kRestyleWhere = QStringLiteral("(num_iid=:num_iid_%1 and sku_id=:sku_id_%1)");

// The new rows of a page, inserted only where their code is still free.
MirrorTable::Description newGoodsTable()
{
    // The column names are the keys of the row maps that linkAll builds for new goods, so the two
    // lists have to change together.
    return {QStringLiteral("zu_goods"),
            {QStringLiteral("goods_code")},
            QStringLiteral("goods_code,goods_name,units,num_iid,price,group_id,brand_id,input_tax,output_tax,"
                           "state,cost")
                .split(QLatin1Char(',')),
            {},
            {}};
}

MirrorTable::Description newCommodityTable()
{
    // These columns likewise match the keys of the rows made by the add lambda in linkAll.
    return {QStringLiteral("zu_commodity"),
            {QStringLiteral("commodity_code")},
            QStringLiteral(
                "goods_code,commodity_code,style,color,sales_price,sku_id,num_iid,bar,cost_price,state")
                .split(QLatin1Char(',')),
            {},
            {}};
}

// An empty text stays an empty text when bound, never NULL.
QVariant text(const QString &value)
{
    // splitNames leaves the style null when there is no colon, and Qt binds a null QString as
    // NULL, so it is replaced by an empty text that is not null.
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

// ":name_0,:name_1,..." for count values, bound from values.
QString placeholders(const QString &name, const QStringList &values, QVariantMap &bound)
{
    // With name "num_iid" and two values the result is ":num_iid_0,:num_iid_1". The values are
    // added to what bound already holds, so name must differ from the prefixes used there. An
    // empty list gives an empty text, which would make "in ()" invalid SQL; linkAll calls this
    // with filled lists.
    QStringList list;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString placeholder = QStringLiteral("%1_%2").arg(name).arg(i);
        list.append(QLatin1Char(':') + placeholder);
        bound.insert(placeholder, values.at(i));
    }
    return list.join(QLatin1Char(','));
}

} // namespace

MasterDataRows::MasterDataRows(const QSqlDatabase &db) : m_db(db) {}

// Defaulted here, below the includes, because destroying a unique_ptr needs the complete type it
// points to.
MasterDataRows::~MasterDataRows() = default;

// Works on the connection passed in and leaves m_counter alone, unlike nextNumber.
int MasterDataRows::NextTableNumber(const QSqlDatabase &db, const QString &key)
{
    return Counter::next(db, key);
}

// Splits at the first colon: "red:XL:long" gives color "red" and style "XL:long", and "red" gives
// color "red" with a null style. If nothing but blanks stands before the colon, as in ":XL", the
// whole text becomes the color. names must not be the same object as color, since it is read again
// after color is assigned.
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
    // sql counts just on the first call for a slot; later calls get the statement already
    // prepared. A slot must therefore be used with one SQL text.
    if (!slot)
        slot = std::make_unique<SqlStatement>(m_db, sql);
    return *slot;
}

// Returns the code of the item's goods row, renaming a stored row or inserting a new one. The
// price goes into a new row only; a stored row keeps its own.
QString MasterDataRows::goodsFor(const QString &numIid, const QString &title, double price)
{
    QSqlQuery &found = statement(m_findGoods, kFindGoods).exec({{QStringLiteral("num_iid"), numIid}});
    if (found.next()) {
        // The code is copied out before finish, which drops the result it is read from.
        const QString code = found.value(0).toString();
        found.finish();
        statement(m_renameGoods, kRenameGoods)
            .exec({{QStringLiteral("goods_name"), title.left(kGoodsNameWidth)},
                   {QStringLiteral("num_iid"), numIid}});
        return code;
    }
    SqlStatement &insert = statement(m_insertGoods, kInsertGoods);
    // The counter may lag behind codes that are already in the table. Each pass takes the next
    // number, and a code that is taken simply costs one attempt, until an insert returns its row.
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

// Returns the lowest code stored for the pair, or a null text when there is none.
QString MasterDataRows::findCommodity(const QString &numIid, const QString &skuId)
{
    QSqlQuery &found = statement(m_findCommodity, kFindCommodity)
                           .exec({{QStringLiteral("num_iid"), numIid}, {QStringLiteral("sku_id"), skuId}});
    const QString code = found.next() ? found.value(0).toString() : QString();
    found.finish();
    return code;
}

// style and color are variants so that a caller can pass either a text or NULL.
QString MasterDataRows::insertCommodity(const QString &goodsCode, const QString &numIid,
                                        const QString &skuId, const QVariant &style, const QVariant &color,
                                        double price, const QString &outerId)
{
    SqlStatement &insert = statement(m_insertCommodity, kInsertCommodity);
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        // The goods code is the counter key, so each goods row has its own number series for its
        // commodities.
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

// Reads the item's codes by sku_id in one query, with the lowest code for a repeated sku_id. The
// item's own SKU row, if it has one, appears under the num_iid.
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

// found is the SKU's stored code, as commoditiesOf gives it. An empty found leads straight to an
// insert without another lookup, so a caller that skips the lookup could add a second row for the
// same SKU. price and outerId are used for a new row only.
QString MasterDataRows::commodityForSku(const QString &goodsCode, const QString &numIid,
                                        const QString &skuId, const QString &propertyNames, double price,
                                        const QString &outerId, const QString &found)
{
    QString color;
    QString style;
    splitNames(propertyNames, color, style);
    // Each part is cut after the split, so a long color takes nothing from the style's width.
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

// An item without SKUs is stored as a commodity whose sku_id is its own num_iid. A stored row is
// returned unchanged, with no restyle.
QString MasterDataRows::commodityForItem(const QString &goodsCode, const QString &numIid, double price,
                                         const QString &outerId)
{
    const QString found = findCommodity(numIid, numIid);
    if (!found.isEmpty())
        return found;
    // A typed null variant is bound as NULL, in contrast to text(), so such a row has no style or
    // color instead of empty ones.
    const QVariant none(QMetaType(QMetaType::QString));
    return insertCommodity(goodsCode, numIid, numIid, none, none, price, outerId);
}

// Does for a page what goodsFor, commodityForSku and commodityForItem do for one item, and fills
// in the codes in items. It starts no transaction of its own, so statements that ran before a
// throw are not undone here.
void MasterDataRows::linkAll(QList<ItemLink> &items)
{
    if (items.isEmpty())
        return;
    QStringList ids;
    for (const ItemLink &item : std::as_const(items)) {
        // A repeated new item would be queued twice below and get two goods codes.
        if (ids.contains(item.numIid))
            throw AppError(QStringLiteral("宝贝 %1 在同一页中出现两次").arg(item.numIid));
        ids.append(item.numIid);
    }

    // The goods rows: the one with the item's num_iid (the lowest code), renamed, or a new one.
    QHash<QString, QString> goods;
    {
        QVariantMap values;
        SqlStatement find(m_db, kFindGoodsOf.arg(placeholders(QStringLiteral("num_iid"), ids, values)));
        QSqlQuery &query = find.exec(values);
        while (query.next()) {
            const QString numIid = query.value(0).toString();
            if (!goods.contains(numIid))
                goods.insert(numIid, query.value(1).toString());
        }
        query.finish();
    }
    QString whens;
    QStringList renamed;
    QVariantMap renames;
    // The pointers lead into items, which gains and loses no entries below, so they stay valid.
    QList<ItemLink *> newGoods;
    for (ItemLink &item : items) {
        const auto found = goods.constFind(item.numIid);
        if (found == goods.cend()) {
            newGoods.append(&item);
            continue;
        }
        item.goodsCode = found.value();
        // Numbers the renamed items without gaps; new items are skipped and take no number.
        const qsizetype row = renamed.size();
        whens += kRenameGoodsWhen.arg(row);
        renames.insert(QStringLiteral("num_iid_%1").arg(row), item.numIid);
        renames.insert(QStringLiteral("goods_name_%1").arg(row), item.title.left(kGoodsNameWidth));
        renamed.append(item.numIid);
    }
    if (!renamed.isEmpty()) {
        // The ids are bound a second time under their own prefix, because num_iid_0 and so on
        // already belong to the whens.
        const QString where = placeholders(QStringLiteral("renamed"), renamed, renames);
        SqlStatement(m_db, kRenameGoodsOf.arg(whens, where)).exec(renames);
    }
    if (!newGoods.isEmpty()) {
        const QString key = QStringLiteral("zu_goods");
        const int count = int(newGoods.size());
        // The result is taken as the last number of the reserved block. With three new items and a
        // result of 12, the numbering starts at 12 - 3 + 1 = 10 and uses 10, 11 and 12.
        int number = Counter::takeEach(m_db, {{key, count}}).value(key) - count + 1;
        QList<QVariantMap> rows;
        for (ItemLink *item : std::as_const(newGoods)) {
            item->goodsCode = MasterCodes::goodsCode(number++);
            rows.append({{QStringLiteral("goods_code"), item->goodsCode},
                         {QStringLiteral("goods_name"), item->title.left(kGoodsNameWidth)},
                         {QStringLiteral("units"), QStringLiteral("件")},
                         {QStringLiteral("num_iid"), item->numIid},
                         {QStringLiteral("price"), item->price},
                         {QStringLiteral("group_id"), 1},
                         {QStringLiteral("brand_id"), 1},
                         {QStringLiteral("input_tax"), 0.17},
                         {QStringLiteral("output_tax"), 0.17},
                         {QStringLiteral("state"), 0},
                         {QStringLiteral("cost"), 0}});
        }
        if (!m_newGoods)
            m_newGoods = std::make_unique<MirrorTable>(m_db, newGoodsTable());
        // Unlike goodsFor, there is no second try with another number: fewer rows written than
        // given means that a code was taken, and the page fails.
        if (m_newGoods->upsertAll(rows) != rows.size())
            throw AppError(QStringLiteral("新商品编码已被占用"));
    }

    // The commodity rows: the SKU's own (the lowest code), restyled, or a new one.
    QHash<QString, QHash<QString, QString>> commodities;
    {
        QVariantMap values;
        SqlStatement find(m_db, kCommoditiesOf.arg(placeholders(QStringLiteral("num_iid"), ids, values)));
        QSqlQuery &query = find.exec(values);
        while (query.next()) {
            QHash<QString, QString> &ofItem = commodities[query.value(0).toString()];
            const QString skuId = query.value(1).toString();
            if (!ofItem.contains(skuId))
                ofItem.insert(skuId, query.value(2).toString());
        }
        query.finish();
    }
    // Relies on the goods step above having set goodsCode for each item, since that code is also
    // the counter key.
    QMap<QString, int> needed; // new codes by goods code
    QString styles;
    QString colors;
    QStringList restyled;
    QVariantMap restyles;
    for (ItemLink &item : items) {
        const QHash<QString, QString> ofItem = commodities.value(item.numIid);
        QSet<QString> skuIds;
        for (ItemLink::Sku &sku : item.skus) {
            // The second entry would find the same stored code, or none, and in the latter case
            // get a commodity row of its own.
            if (skuIds.contains(sku.skuId))
                throw AppError(QStringLiteral("宝贝 %1 的SKU %2 出现两次").arg(item.numIid, sku.skuId));
            skuIds.insert(sku.skuId);
            // Overwrites whatever the caller left here. An empty code from now on marks a SKU that
            // the insert pass below has to serve.
            sku.commodityCode = ofItem.value(sku.skuId);
            if (sku.commodityCode.isEmpty()) {
                ++needed[item.goodsCode];
                continue;
            }
            QString color;
            QString style;
            splitNames(sku.propertyNames, color, style);
            const qsizetype row = restyled.size();
            // Each pair is bound three times: for the style case, for the color case and, further
            // down, for the where clause.
            for (const QString column : {QStringLiteral("style"), QStringLiteral("color")}) {
                restyles.insert(QStringLiteral("num_iid_%1_%2").arg(row).arg(column), item.numIid);
                restyles.insert(QStringLiteral("sku_id_%1_%2").arg(row).arg(column), sku.skuId);
            }
            styles += kRestyleWhen.arg(row).arg(QStringLiteral("style"));
            colors += kRestyleWhen.arg(row).arg(QStringLiteral("color"));
            restyles.insert(QStringLiteral("style_%1").arg(row), text(style.left(kStyleWidth)));
            restyles.insert(QStringLiteral("color_%1").arg(row), text(color.left(kStyleWidth)));
            restyles.insert(QStringLiteral("num_iid_%1").arg(row), item.numIid);
            restyles.insert(QStringLiteral("sku_id_%1").arg(row), sku.skuId);
            restyled.append(kRestyleWhere.arg(row));
        }
        // A stored own row is just looked up and not restyled, as in commodityForItem.
        if (item.ownSku) {
            item.ownCommodityCode = ofItem.value(item.numIid);
            if (item.ownCommodityCode.isEmpty())
                ++needed[item.goodsCode];
        }
    }
    if (!needed.isEmpty()) {
        QMap<QString, int> next = Counter::takeEach(m_db, needed);
        // Turns the last number of each block into its first: with 2 codes needed and a result of
        // 5, the value becomes 4, and add then uses 4 and 5.
        for (auto it = next.begin(); it != next.end(); ++it)
            it.value() -= needed.value(it.key()) - 1;
        QList<QVariantMap> rows;
        // Queues one row and moves the goods code's number on, so it must run exactly as often as
        // needed has counted for that code.
        const auto add = [&](const ItemLink &item, const QString &skuId, const QVariant &style,
                             const QVariant &color, double price, const QString &outerId) {
            const QString code = MasterCodes::commodityCode(item.goodsCode, next[item.goodsCode]++);
            rows.append({{QStringLiteral("goods_code"), item.goodsCode},
                         {QStringLiteral("commodity_code"), code},
                         {QStringLiteral("style"), style},
                         {QStringLiteral("color"), color},
                         {QStringLiteral("sales_price"), price},
                         {QStringLiteral("sku_id"), skuId},
                         {QStringLiteral("num_iid"), item.numIid},
                         {QStringLiteral("bar"), outerId.left(kBarWidth)},
                         {QStringLiteral("cost_price"), 0},
                         {QStringLiteral("state"), 0}});
            return code;
        };
        // Visits the same entries that were counted above, recognised by their empty codes, and
        // fills those codes in before the rows are written.
        for (ItemLink &item : items) {
            for (ItemLink::Sku &sku : item.skus) {
                if (!sku.commodityCode.isEmpty())
                    continue;
                QString color;
                QString style;
                splitNames(sku.propertyNames, color, style);
                sku.commodityCode = add(item, sku.skuId, text(style.left(kStyleWidth)),
                                        text(color.left(kStyleWidth)), sku.price, sku.outerId);
            }
            if (item.ownSku && item.ownCommodityCode.isEmpty()) {
                const QVariant none(QMetaType(QMetaType::QString));
                item.ownCommodityCode = add(item, item.numIid, none, none, item.price, item.outerId);
            }
        }
        if (!m_newCommodities)
            m_newCommodities = std::make_unique<MirrorTable>(m_db, newCommodityTable());
        // The codes are already set in items at this point, so after this throw they do not stand
        // for stored rows.
        if (m_newCommodities->upsertAll(rows) != rows.size())
            throw AppError(QStringLiteral("新商品子码已被占用"));
    }
    // Skipped when no stored SKU was found, since a case without whens is not valid SQL.
    if (!restyled.isEmpty())
        SqlStatement(m_db, kRestyleCommodities.arg(styles, colors, restyled.join(QStringLiteral(" or "))))
            .exec(restyles);
}
