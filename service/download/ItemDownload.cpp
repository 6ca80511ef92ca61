/*
 * Downloads a shop's items with their SKUs, category names and property-value names and mirrors
 * them into database tables, along with seller categories and showcase and listing marks. The
 * requests for one item run in prepareItem, which leaves their results in the row's extra slot as
 * a SkuFetch that the write hooks read later. An item can be written in two ways, alone through
 * linkMasterData and writeSkus or with its whole page through writeItems, so a change to one path
 * usually belongs in the other too. Goods and commodity codes are made only for items of the
 * owner's nick, and before the mirror rows that carry them. Tables and statements are created on
 * first use and kept for the object's lifetime.
 */
#include "service/download/ItemDownload.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "service/download/DownloadHost.h"
#include "service/download/MasterDataRows.h"
#include "service/download/ReplyDocument.h"

#include <QSet>

namespace {

// These names and the ones itemFields() reads are the same ten; a new column has to be added to
// both, and to itemTable() to be stored.
const QString kItemFields =
    QStringLiteral("nick,num_iid,title,num,price,cid,seller_cids,outer_id,has_showcase,approve_status");
const QString kSkuFields = QStringLiteral("sku_id,num_iid,price,quantity,properties,outer_id");
// Stored both as the properties of an item's own SKU row and as a pvs_id in tb_properties, so the
// usual lookup by properties also finds a name for that row.
const QString kEmptyProperties = QStringLiteral("empty");

const QString kPropertyName = QStringLiteral("select pvs_name from tb_properties where pvs_id=:pvs_id");
// The conflict clause keeps a row that is already there, so the statement can run again after each
// batch of names.
const QString kEmptyPropertiesRow = QStringLiteral(
    "insert into tb_properties(pvs_id,pvs_name) values(:pvs_id,:pvs_name) on conflict(pvs_id) do nothing");
const QString kItemValues = QStringLiteral("select num,price,outer_id from tb_item where num_iid=:num_iid");
// Only updates: an item that has no tb_listing row yet is not given one.
const QString kListing = QStringLiteral("update tb_listing set is_listing=1 where num_iid=:num_iid");

// A SKU's mapping is the client's once it is set: a download fills it only while it is empty.
const QString kKeepCommodity =
    QStringLiteral("case when coalesce(tb_sku.commodity_code,'')='' then excluded.commodity_code "
                   "else tb_sku.commodity_code end");

ReplyFields itemFields()
{
    return {{QStringLiteral("nick")},
            {QStringLiteral("num_iid")},
            {QStringLiteral("title")},
            {QStringLiteral("cid")},
            {QStringLiteral("seller_cids"), ReplyField::List},
            {QStringLiteral("outer_id")},
            {QStringLiteral("approve_status")},
            {QStringLiteral("num"), ReplyField::Integer},
            {QStringLiteral("price"), ReplyField::Money2},
            {QStringLiteral("has_showcase"), ReplyField::Flag}};
}

// goods_code comes from no reply: linkMasterData or writeItems has to insert it into the row
// before the upsert. nick and num_iid are written on insert only. Unlike commodity_code in tb_sku,
// goods_code has no keep rule here.
MirrorTable::Description itemTable()
{
    return {QStringLiteral("tb_item"),
            {QStringLiteral("num_iid")},
            QStringLiteral("goods_code,nick,num_iid,title,cid,seller_cids,num,price,outer_id,has_showcase,"
                           "approve_status")
                .split(QLatin1Char(',')),
            QStringLiteral("goods_code,title,cid,seller_cids,num,price,outer_id,has_showcase,approve_status")
                .split(QLatin1Char(',')),
            {}};
}

ReplyFields skuFields()
{
    return {{QStringLiteral("sku_id")},
            {QStringLiteral("num_iid")},
            {QStringLiteral("properties"), ReplyField::List},
            {QStringLiteral("outer_id")},
            {QStringLiteral("price"), ReplyField::Money2},
            {QStringLiteral("quantity"), ReplyField::Integer}};
}

// The key takes both ids. With kKeepCommodity, a stored empty code and a new code A1 give A1,
// while a stored B2 stays B2 whatever the download brings. commodity_code is not part of the reply
// and is added just before the write.
MirrorTable::Description skuTable()
{
    return {QStringLiteral("tb_sku"),
            {QStringLiteral("sku_id"), QStringLiteral("num_iid")},
            QStringLiteral("commodity_code,sku_id,num_iid,price,quantity,properties,outer_id")
                .split(QLatin1Char(',')),
            QStringLiteral("commodity_code,price,quantity,properties,outer_id").split(QLatin1Char(',')),
            {{QStringLiteral("commodity_code"), kKeepCommodity}}};
}

// The one SKU row of an item without SKUs; its properties stay "empty".
MirrorTable::Description itemSkuTable()
{
    return {QStringLiteral("tb_sku"),
            {QStringLiteral("sku_id"), QStringLiteral("num_iid")},
            QStringLiteral("commodity_code,num_iid,sku_id,properties,quantity,price,outer_id")
                .split(QLatin1Char(',')),
            QStringLiteral("commodity_code,quantity,price,outer_id").split(QLatin1Char(',')),
            {{QStringLiteral("commodity_code"), kKeepCommodity}}};
}

MirrorTable::Description cidTable()
{
    return {QStringLiteral("tb_cid"),
            {QStringLiteral("cid")},
            {QStringLiteral("cid"), QStringLiteral("name")},
            {QStringLiteral("name")},
            {}};
}

MirrorTable::Description propertiesTable()
{
    return {QStringLiteral("tb_properties"),
            {QStringLiteral("pvs_id")},
            {QStringLiteral("pvs_id"), QStringLiteral("pvs_name")},
            {QStringLiteral("pvs_name")},
            {}};
}

// The key includes the nick, so the same cid can be held once for each shop.
MirrorTable::Description sellerCidsTable()
{
    return {QStringLiteral("tb_seller_cids"),
            {QStringLiteral("cid"), QStringLiteral("nick")},
            QStringLiteral("nick,parent_cid,cid,name,sort_order").split(QLatin1Char(',')),
            QStringLiteral("parent_cid,sort_order,name").split(QLatin1Char(',')),
            {}};
}

MirrorTable::Description recommendTable()
{
    return {QStringLiteral("tb_recommend"),
            {QStringLiteral("num_iid")},
            QStringLiteral("nick,num_iid,is_recommend").split(QLatin1Char(',')),
            {QStringLiteral("is_recommend")},
            {}};
}

// A column missing from the row gives an empty string, not an error.
QString text(const QVariantMap &row, const QString &column)
{
    return row.value(column).toString();
}

// The key of a tb_sku row.
QString skuKey(const QVariantMap &row)
{
    // The separator keeps different pairs apart: without it, ids 12 and 3 would give the same key
    // as 1 and 23.
    return text(row, QStringLiteral("sku_id")) + QChar(0x1F) + text(row, QStringLiteral("num_iid"));
}

} // namespace

ItemDownload::ItemDownload(DownloadHost &host) : m_host(host) {}

// Defaulted here, where the types owned through unique_ptr are complete and can be deleted.
ItemDownload::~ItemDownload() = default;

// The description counts only on the first call for a slot; later calls return the existing table
// and ignore it. Each slot must therefore go with one description, which is why m_skus and
// m_itemSku are separate although both write tb_sku.
MirrorTable &ItemDownload::table(std::unique_ptr<MirrorTable> &slot,
                                 const MirrorTable::Description &description)
{
    if (!slot)
        slot = std::make_unique<MirrorTable>(m_host.database(), description);
    return *slot;
}

// As with table(), the SQL is used only when the slot is empty, so a slot must not be shared
// between two texts. The returned statement is shared by its callers, so a query's results have to
// be read before the slot is executed again.
SqlStatement &ItemDownload::statement(std::unique_ptr<SqlStatement> &slot, const QString &sql)
{
    if (!slot)
        slot = std::make_unique<SqlStatement>(m_host.database(), sql);
    return *slot;
}

MasterDataRows &ItemDownload::master()
{
    if (!m_master)
        m_master = std::make_unique<MasterDataRows>(m_host.database());
    return *m_master;
}

// An empty nick is not the owner's even when the host's owner nick is empty too; otherwise items
// without a nick would get goods and commodity rows.
bool ItemDownload::isOwner(const QString &nick) const
{
    return !nick.isEmpty() && nick == m_host.ownerNick();
}

// Walks the list from its end and skips blanks: ",12,34," splits into "", "12", "34" and "", and
// gives "34". A list of nothing but commas and spaces gives an empty string.
QString ItemDownload::LastListEntry(const QString &list)
{
    const QStringList entries = list.split(QLatin1Char(','));
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        const QString entry = it->trimmed();
        if (!entry.isEmpty())
            return entry;
    }
    return {};
}

// Gives an empty string when no name is stored. The value is copied out before finish() ends the
// query, which leaves the kept statement ready for its next use.
QString ItemDownload::PropValueName(const QString &pvsId)
{
    QSqlQuery &query = statement(m_propertyName, kPropertyName).exec({{QStringLiteral("pvs_id"), pvsId}});
    const QString name = query.next() ? query.value(0).toString() : QString();
    query.finish();
    return name;
}

// A failure is logged and reported as 0 rather than thrown, so the caller has to check the number
// before using it.
int ItemDownload::NextTableNumber(const QString &key)
{
    try {
        return MasterDataRows::NextTableNumber(m_host.database(), key);
    } catch (const std::exception &error) {
        m_host.addLog(PagedFetch::messageOf(error), DownloadHost::Error);
        return 0;
    }
}

// ---- seller categories

bool ItemDownload::DownloadSellerCats(const QString &nick)
{
    FetchDescription routine;
    routine.method = QStringLiteral("taobao.sellercats.list.get");
    routine.filters = {{QStringLiteral("nick"), nick}};
    routine.listElement = QStringLiteral("seller_cats");
    routine.rowFields = {{QStringLiteral("parent_cid"), ReplyField::Integer},
                         {QStringLiteral("cid"), ReplyField::Integer},
                         {QStringLiteral("sort_order"), ReplyField::Integer},
                         {QStringLiteral("name")}};
    routine.table = sellerCidsTable();
    // The row fields read from the reply have no nick, yet it is part of the table's key, so it is
    // added here. The lambda holds its own copy.
    routine.prepareRow = [nick](FetchedRow &row) {
        row.values.insert(QStringLiteral("nick"), ReplyDocument::textValue(nick));
        return true;
    };
    return PagedFetch(m_host, routine).run();
}

// ---- items

FetchDescription ItemDownload::itemDescription(const QString &method)
{
    FetchDescription routine;
    routine.method = method;
    routine.fields = kItemFields;
    routine.rowFields = itemFields();
    routine.table = itemTable();
    // These hooks capture this, so the description must not be used after the ItemDownload is
    // gone. They depend on each other: prepareItem fills row.extra, linkMasterData puts codes into
    // it, and the write of the SKUs reads both.
    routine.prepareRow = [this](FetchedRow &row) { return prepareItem(row); };
    routine.beforeWrite = [this](FetchedRow &row) { linkMasterData(row); };
    routine.afterWrite = [this](const FetchedRow &row) {
        // The cast to a reference throws if row.extra holds no SkuFetch, so prepareItem must have
        // run on the row. The item values come from the row itself and are marked found, which
        // saves reading the item back.
        writeSkus(std::any_cast<const SkuFetch &>(row.extra), text(row.values, QStringLiteral("num_iid")),
                  {true, row.values.value(QStringLiteral("num")).toInt(),
                   row.values.value(QStringLiteral("price")).toDouble(),
                   text(row.values, QStringLiteral("outer_id"))});
    };
    routine.writeAll = [this](const QList<FetchedRow> &rows) { writeItems(rows); };
    return routine;
}

// Writes a page in three passes: collect the items and their links, have the codes made for all
// links at once, then build the row lists and upsert them. It has to give what writing the items
// one after another would give; where it cannot, it throws before its first upsert.
void ItemDownload::writeItems(const QList<FetchedRow> &rows)
{
    QList<QVariantMap> items;
    QList<SkuFetch> fetches;
    QList<MasterDataRows::ItemLink> links;
    QList<qsizetype> linked; // the item of each link
    // The names an item's commodities get when its own request brought none: the ones stored
    // when its turn comes, so those that the page's earlier items stored.
    QHash<QString, QString> storedNames;
    bool namesStored = false;
    QSet<QString> numIids;
    for (const FetchedRow &row : rows) {
        items.append(row.values);
        // Copied because the rows are const and the codes are filled in later. The reference taken
        // below is good only until the next append to fetches.
        fetches.append(std::any_cast<const SkuFetch &>(row.extra));
        const SkuFetch &fetch = fetches.constLast();
        const QString numIid = text(row.values, QStringLiteral("num_iid"));
        // Only lookups have run so far, so a repeated item ends the batch before anything is
        // stored.
        if (numIids.contains(numIid))
            throw AppError(QStringLiteral("宝贝 %1 在同一页中出现两次").arg(numIid));
        numIids.insert(numIid);
        if (isOwner(text(row.values, QStringLiteral("nick")))) {
            MasterDataRows::ItemLink link;
            link.numIid = numIid;
            link.title = text(row.values, QStringLiteral("title"));
            link.price = row.values.value(QStringLiteral("price")).toDouble();
            link.outerId = text(row.values, QStringLiteral("outer_id"));
            for (const Sku &sku : fetch.skus) {
                const QString properties = text(sku.values, QStringLiteral("properties"));
                QString names = sku.names.names;
                // Without names of its own, a SKU takes those an earlier item of the page fetched
                // for the same properties, and only then the stored ones. If item A brought "red"
                // for a combination and the request for item B failed, B also gets "red"; the
                // database alone would miss it, as A's names are not written yet.
                if (!sku.names.fetched) {
                    // The row of an item without SKUs is added on the way: its name is left to
                    // the items one by one.
                    if (properties == kEmptyProperties && namesStored) {
                        // Writing one by one, an earlier item's names would have brought the
                        // "empty" row into tb_properties before this lookup. In the batch that row
                        // is not there yet, so the lookup could give a different name.
                        throw AppError(QStringLiteral("SKU %1 的属性为 empty")
                                           .arg(text(sku.values, QStringLiteral("sku_id"))));
                    }
                    names = storedNames.contains(properties) ? storedNames.value(properties)
                                                             : PropValueName(properties);
                }
                // One entry is added for each SKU, in the same order; the codes are copied back by
                // index below. The last, empty member is where the commodity code is read from
                // afterwards.
                link.skus.append({text(sku.values, QStringLiteral("sku_id")), names,
                                  sku.values.value(QStringLiteral("price")).toDouble(),
                                  text(sku.values, QStringLiteral("outer_id")),
                                  {}});
            }
            // Only a reply that was read and had no skus element means an item without SKUs. A
            // failed request must not count as one, or the item would get a made-up SKU row.
            link.ownSku = fetch.skusFetched && !fetch.hasSkusElement;
            links.append(link);
            linked.append(items.size() - 1);
        }
        // Done after the item's links are built, since in the single path createCommodities also
        // runs before writeSkus stores the item's names. An item's SKUs therefore do not see each
        // other's new names.
        for (const Sku &sku : fetch.skus) {
            if (sku.names.fetched) {
                storedNames.insert(text(sku.values, QStringLiteral("properties")), sku.names.names);
                namesStored = true;
            }
        }
    }

    // The codes are left in links, from where they are copied into the items and SKUs below.
    master().linkAll(links);
    // Every item needs the column, also those of other nicks that have no link; the owner's items
    // get their real code in the next loop.
    for (QVariantMap &item : items)
        item.insert(QStringLiteral("goods_code"), ReplyDocument::textValue(QString()));
    for (qsizetype i = 0; i < links.size(); ++i) {
        const MasterDataRows::ItemLink &link = links.at(i);
        // Links exist only for the owner's items, so their index differs from the item's. With
        // items 0, 1 and 2 of which 0 and 2 are the owner's, linked is {0, 2} and link 1 belongs
        // to item 2.
        items[linked.at(i)].insert(QStringLiteral("goods_code"), ReplyDocument::textValue(link.goodsCode));
        SkuFetch &fetch = fetches[linked.at(i)];
        for (qsizetype s = 0; s < fetch.skus.size(); ++s)
            fetch.skus[s].commodityCode = link.skus.at(s).commodityCode;
        fetch.itemCommodityCode = link.ownCommodityCode;
    }

    QList<QVariantMap> categories;
    QList<QVariantMap> names;
    QList<QVariantMap> skus;
    QList<QVariantMap> ownSkus;
    QSet<QString> skuKeys;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const SkuFetch &fetch = fetches.at(i);
        const QVariantMap &item = items.at(i);
        categories.append(fetch.categories);
        for (const Sku &sku : fetch.skus) {
            if (sku.names.fetched)
                names.append(propValuesRow(text(sku.values, QStringLiteral("properties")), sku.names.names));
            QVariantMap values = sku.values;
            values.insert(QStringLiteral("commodity_code"), ReplyDocument::textValue(sku.commodityCode));
            skuKeys.insert(skuKey(values));
            skus.append(values);
        }
        if (fetch.skusFetched && !fetch.hasSkusElement) {
            const QString numIid = text(item, QStringLiteral("num_iid"));
            ownSkus.append(ownSkuRow(fetch, numIid,
                                     {true, item.value(QStringLiteral("num")).toInt(),
                                      item.value(QStringLiteral("price")).toDouble(),
                                      text(item, QStringLiteral("outer_id"))}));
        }
    }
    // The one SKU row of an item and a SKU of another item under the same key: one by one.
    for (const QVariantMap &own : std::as_const(ownSkus)) {
        if (skuKeys.contains(skuKey(own)))
            throw AppError(QStringLiteral("宝贝 %1 的SKU行重复").arg(text(own, QStringLiteral("num_iid"))));
    }

    table(m_items, itemTable()).upsertAll(items);
    table(m_cids, cidTable()).upsertAll(categories);
    table(m_properties, propertiesTable()).upsertAll(names);
    // The "empty" row is added only when names were stored, the same condition writeSkus uses.
    if (!names.isEmpty())
        writeEmptyProperties();
    table(m_skus, skuTable()).upsertAll(skus);
    table(m_itemSku, itemSkuTable()).upsertAll(ownSkus);
}

// Kind 0 lists the items on sale; any other value lists the inventory. Both share the row handling
// of itemDescription and differ only in the method called.
FetchDescription ItemDownload::itemsDescription(int kind)
{
    FetchDescription routine = itemDescription(kind == 0 ? QStringLiteral("taobao.items.onsale.get")
                                                         : QStringLiteral("taobao.items.inventory.get"));
    routine.pageParameter = QStringLiteral("page_no");
    routine.pageSize = 20;
    routine.listElement = QStringLiteral("items");
    routine.progressWords = QStringLiteral("正在下载宝贝信息.第");
    routine.endLine = QStringLiteral("本次宝贝信息下载完成!");
    return routine;
}

bool ItemDownload::DownloadItems(int kind, int page)
{
    return PagedFetch(m_host, itemsDescription(kind)).run(page);
}

// Uses the same hooks as the page download, but names a single row element instead of a list and
// sets no paging.
bool ItemDownload::DownloadItem(const QString &numIid)
{
    FetchDescription routine = itemDescription(QStringLiteral("taobao.item.get"));
    routine.filters = {{QStringLiteral("num_iid"), numIid}};
    routine.parameterOrder = {QStringLiteral("num_iid"), QStringLiteral("fields")};
    routine.rowElement = QStringLiteral("item");
    routine.endLine = QStringLiteral("单品下载完成!");
    return PagedFetch(m_host, routine).run();
}

// Runs the item's further requests and reduces seller_cids to its last entry, so ",12,34," is
// stored as "34".
bool ItemDownload::prepareItem(FetchedRow &row)
{
    // The list is taken apart before any cut, so the id kept is never a truncated one.
    const QString category = LastListEntry(text(row.values, QStringLiteral("seller_cids")));
    row.values.insert(QStringLiteral("seller_cids"),
                      ReplyDocument::textValue(ReplyDocument::cleanText(category)));
    const QString numIid = text(row.values, QStringLiteral("num_iid"));
    m_host.addLog(numIid + QLatin1Char(' ') + text(row.values, QStringLiteral("title")),
                  DownloadHost::Progress);
    // fetchSkus returns a SkuFetch even when its requests fail, so the casts in the write hooks
    // still succeed and the item is kept without SKUs.
    row.extra = fetchSkus(numIid, text(row.values, QStringLiteral("cid")));
    return true;
}

// The goods row of an owner's item and the commodity rows of its SKUs are made together in a
// savepoint of their own: when one fails they are all undone and their codes stay empty, and the
// item is still mirrored.
void ItemDownload::linkMasterData(FetchedRow &row)
{
    // Taken by reference so that the codes set here stay in the row for the SKU write that
    // follows.
    auto &fetch = std::any_cast<SkuFetch &>(row.extra);
    QString code;
    if (isOwner(text(row.values, QStringLiteral("nick")))) {
        const QString numIid = text(row.values, QStringLiteral("num_iid"));
        try {
            DbSavepoint savepoint(m_host.database());
            code = master().goodsFor(numIid, text(row.values, QStringLiteral("title")),
                                     row.values.value(QStringLiteral("price")).toDouble());
            createCommodities(fetch, numIid, code,
                              {true, row.values.value(QStringLiteral("num")).toInt(),
                               row.values.value(QStringLiteral("price")).toDouble(),
                               text(row.values, QStringLiteral("outer_id"))});
            // Must stay the last step of the block: an exception before it leaves the savepoint
            // unreleased.
            savepoint.release();
        } catch (const std::exception &error) {
            m_host.addLog(PagedFetch::messageOf(error), DownloadHost::Error);
            // Undoing the database rows does not touch the codes already held in memory. Left in
            // place, they would be written into tb_item and tb_sku and point to rows that no
            // longer exist.
            code.clear();
            for (Sku &sku : fetch.skus)
                sku.commodityCode.clear();
            fetch.itemCommodityCode.clear();
        }
    }
    row.values.insert(QStringLiteral("goods_code"), ReplyDocument::textValue(code));
}

// ---- SKUs, property values, categories: requests

ItemDownload::SkuFetch ItemDownload::fetchSkus(const QString &numIid, const QString &cid)
{
    // The two flags tell three results apart: skusFetched false means the call failed or the reply
    // could not be read; true without hasSkusElement means an item without SKUs; true with it
    // means an item that has them, even if none could be read.
    SkuFetch fetch;
    // The result is not checked: missing category names do not keep the SKUs from being fetched.
    fetchItemCats(cid, fetch.categories);

    Tapi_params params{{QStringLiteral("num_iids"), numIid}, {QStringLiteral("fields"), kSkuFields}};
    QString reply;
    if (!m_host.callApi(QStringLiteral("taobao.item.skus.get"), params, reply))
        return fetch;
    try {
        const ReplyDocument document(reply);
        const QDomElement skus = document.root().firstChildElement(QStringLiteral("skus"));
        fetch.hasSkusElement = !skus.isNull();
        // Set before the loop, so a stop or an unreadable SKU still leaves the fetch marked as
        // done, with the SKUs read up to then.
        fetch.skusFetched = true;
        for (const QDomElement &element : ReplyDocument::children(skus)) {
            // A stop ends the SKUs at the next one: no further property-value request is sent.
            if (m_host.stopRequested())
                break;
            // An inner block for each SKU: one that fails is logged and left out, and the rest
            // still follow.
            try {
                Sku sku{ReplyDocument::readRow(element, skuFields()), {}, {}};
                // Without a category no names are requested; names.fetched stays false and the
                // stored names are used later.
                if (!cid.isEmpty())
                    sku.names = fetchPropValues(cid, text(sku.values, QStringLiteral("properties")));
                m_host.addLog(QString(14, QLatin1Char(' ')) + text(sku.values, QStringLiteral("sku_id"))
                                  + QLatin1Char(' ') + sku.names.names,
                              DownloadHost::Progress);
                fetch.skus.append(sku);
            } catch (const std::exception &error) {
                m_host.addLog(PagedFetch::messageOf(error), DownloadHost::Error);
            }
        }
    } catch (const std::exception &error) {
        m_host.addLog(PagedFetch::messageOf(error), DownloadHost::Error);
    }
    return fetch;
}

ItemDownload::PropValues ItemDownload::fetchPropValues(const QString &cid, const QString &properties)
{
    PropValues result;
    Tapi_params params{{QStringLiteral("cid"), cid},
                       {QStringLiteral("fields"), QStringLiteral("pid,prop_name,vid,name,name_alias")},
                       {QStringLiteral("pvs"), properties}};
    QString reply;
    if (!m_host.callApi(QStringLiteral("taobao.itempropvalues.get"), params, reply))
        return result;
    try {
        const ReplyDocument document(reply);
        QString names;
        for (const QDomElement &row : document.rowsOf(QStringLiteral("prop_values"))) {
            const QDomElement alias = row.firstChildElement(QStringLiteral("name_alias"));
            // Each value adds a colon and its alias, and the first colon is cut off at the end:
            // "red" and "XL" give ":red:XL", then "red:XL". A value without an alias still adds
            // its colon, so "red" followed by such a value gives "red:" and positions are kept.
            names += QLatin1Char(':') + ReplyDocument::cleanText(alias.isNull() ? QString() : alias.text());
        }
        result.names = names.mid(1);
        // A reply without values also counts as fetched and gives an empty name; only a failed
        // call or an exception leaves this false.
        result.fetched = true;
    } catch (const std::exception &error) {
        m_host.addLog(PagedFetch::messageOf(error), DownloadHost::Error);
    }
    return result;
}

bool ItemDownload::fetchItemCats(const QString &cid, QList<QVariantMap> &categories)
{
    Tapi_params params{{QStringLiteral("cids"), cid},
                       {QStringLiteral("fields"), QStringLiteral("cid,name")}};
    QString reply;
    if (!m_host.callApi(QStringLiteral("taobao.itemcats.get"), params, reply))
        return false;
    try {
        const ReplyDocument document(reply);
        const ReplyFields fields{{QStringLiteral("cid")}, {QStringLiteral("name")}};
        for (QVariantMap category : ReplyDocument::readRows(
                 document.root().firstChildElement(QStringLiteral("item_cats")), fields)) {
            // Commas are taken out of the id, so "50,012" becomes "50012" and matches the cid held
            // by the items.
            category.insert(QStringLiteral("cid"),
                            text(category, QStringLiteral("cid")).remove(QLatin1Char(',')));
            categories.append(category);
        }
        return true;
    } catch (const std::exception &error) {
        m_host.addLog(PagedFetch::messageOf(error), DownloadHost::Error);
        return false;
    }
}

// ---- SKUs, property values, categories: writes (inside the caller's row)

void ItemDownload::createCommodities(SkuFetch &fetch, const QString &numIid, const QString &goodsCode,
                                     const ItemValues &item)
{
    // The item's existing codes are read once and looked up by SKU id; a SKU without one passes an
    // empty string. The method only puts codes into fetch, and the tb_sku rows that carry them are
    // written by writeSkus.
    const QHash<QString, QString> existing = master().commoditiesOf(numIid);
    for (Sku &sku : fetch.skus) {
        const QString properties = text(sku.values, QStringLiteral("properties"));
        // The names just fetched are the ones stored for these properties; without them, the stored ones.
        const QString names = sku.names.fetched ? sku.names.names : PropValueName(properties);
        const QString skuId = text(sku.values, QStringLiteral("sku_id"));
        sku.commodityCode = master().commodityForSku(
            goodsCode, numIid, skuId, names, sku.values.value(QStringLiteral("price")).toDouble(),
            text(sku.values, QStringLiteral("outer_id")), existing.value(skuId));
    }
    // The own row needs the item's price and outer id, so nothing is made when the item was not
    // found.
    if (fetch.skusFetched && !fetch.hasSkusElement && item.found)
        fetch.itemCommodityCode = master().commodityForItem(goodsCode, numIid, item.price, item.outerId);
}

// Expects the codes to be in fetch already. Categories are written even when the SKU request
// failed, since they come from a request of their own.
void ItemDownload::writeSkus(const SkuFetch &fetch, const QString &numIid, const ItemValues &item)
{
    for (const QVariantMap &category : fetch.categories)
        table(m_cids, cidTable()).upsert(category);

    bool namesStored = false;
    for (const Sku &sku : fetch.skus) {
        if (sku.names.fetched) {
            writePropValues(text(sku.values, QStringLiteral("properties")), sku.names.names);
            namesStored = true;
        }
        // Works on a copy, as fetch is const and the reply has no commodity_code. An empty code
        // does no harm to a stored one because of the keep rule in skuTable().
        QVariantMap values = sku.values;
        values.insert(QStringLiteral("commodity_code"), ReplyDocument::textValue(sku.commodityCode));
        table(m_skus, skuTable()).upsert(values);
    }
    if (namesStored)
        writeEmptyProperties();

    // The same condition under which createCommodities makes the item's own code, so the row and
    // its code go together.
    if (fetch.skusFetched && !fetch.hasSkusElement && item.found)
        table(m_itemSku, itemSkuTable()).upsert(ownSkuRow(fetch, numIid, item));
}

// The one SKU row of an item without SKUs copies the mirrored item.
QVariantMap ItemDownload::ownSkuRow(const SkuFetch &fetch, const QString &numIid, const ItemValues &item)
{
    // The item's id serves as the SKU id too: item 777 gets the row with sku_id 777 and num_iid
    // 777, which a later download finds again by the same key.
    return {{QStringLiteral("commodity_code"), ReplyDocument::textValue(fetch.itemCommodityCode)},
            {QStringLiteral("num_iid"), numIid},
            {QStringLiteral("sku_id"), numIid},
            {QStringLiteral("properties"), kEmptyProperties},
            {QStringLiteral("quantity"), item.num},
            {QStringLiteral("price"), item.price},
            {QStringLiteral("outer_id"), ReplyDocument::textValue(item.outerId)}};
}

// found stays false when the item is not mirrored, which tells it from an item with zero stock and
// price. The column positions follow the select list of kItemValues.
ItemDownload::ItemValues ItemDownload::storedItem(const QString &numIid)
{
    ItemValues item;
    QSqlQuery &query = statement(m_itemValues, kItemValues).exec({{QStringLiteral("num_iid"), numIid}});
    if (query.next()) {
        item.found = true;
        item.num = query.value(0).toInt();
        item.price = query.value(1).toDouble();
        item.outerId = query.value(2).toString();
    }
    query.finish();
    return item;
}

void ItemDownload::writePropValues(const QString &properties, const QString &names)
{
    table(m_properties, propertiesTable()).upsert(propValuesRow(properties, names));
}

// Shared by the single and the page write, so both store a name in the same form.
QVariantMap ItemDownload::propValuesRow(const QString &properties, const QString &names)
{
    return {{QStringLiteral("pvs_id"), ReplyDocument::textValue(properties)},
            {QStringLiteral("pvs_name"), ReplyDocument::textValue(names)}};
}

// The names of the SKU row of an item without SKUs, once property values have been stored.
void ItemDownload::writeEmptyProperties()
{
    statement(m_emptyProperties, kEmptyPropertiesRow)
        .exec({{QStringLiteral("pvs_id"), kEmptyProperties},
               {QStringLiteral("pvs_name"), QStringLiteral("无")}});
}

// ---- the single routines

bool ItemDownload::DownloadSkus(const QString &numIid, const QString &cid, const QString &goodsCode,
                                const QString &nick)
{
    // The requests run before writeRows, so nothing waits on the network while the rows are being
    // written.
    SkuFetch fetch = fetchSkus(numIid, cid);
    const bool written = PagedFetch::writeRows(m_host, 1, [&](qsizetype) {
        // Only the item's id is known here, so the quantity, price and outer id for an item
        // without SKUs are read from tb_item.
        const ItemValues item = storedItem(numIid);
        // Commodity codes are made from the goods code: without it there are none.
        if (isOwner(nick) && !goodsCode.isEmpty()) {
            try {
                DbSavepoint savepoint(m_host.database());
                createCommodities(fetch, numIid, goodsCode, item);
                savepoint.release();
            } catch (const std::exception &error) {
                m_host.addLog(PagedFetch::messageOf(error), DownloadHost::Error);
                // As in linkMasterData, the codes of undone rows are cleared, and the SKUs are
                // then written without them.
                for (Sku &sku : fetch.skus)
                    sku.commodityCode.clear();
                fetch.itemCommodityCode.clear();
            }
        }
        writeSkus(fetch, numIid, item);
    });
    // Needs both: after a failed SKU request the write may still have stored categories, but the
    // result is false.
    return fetch.skusFetched && written;
}

QString ItemDownload::DownloadPropValues(const QString &cid, const QString &properties)
{
    // Returns the names as fetched, whatever becomes of the write. An empty result can mean a
    // failed request as well as a reply without names.
    const PropValues values = fetchPropValues(cid, properties);
    if (values.fetched) {
        PagedFetch::writeRows(m_host, 1, [&](qsizetype) {
            writePropValues(properties, values.names);
            writeEmptyProperties();
        });
    }
    return values.names;
}

bool ItemDownload::DownloadItemCats(const QString &cid)
{
    QList<QVariantMap> categories;
    const bool fetched = fetchItemCats(cid, categories);
    // Each category is a row of its own for writeRows. After a failed request the list is empty
    // and the result is false whatever the write returns.
    const bool written = PagedFetch::writeRows(m_host, categories.size(), [&](qsizetype index) {
        table(m_cids, cidTable()).upsert(categories.at(index));
    });
    return fetched && written;
}

// ---- showcase and listing

bool ItemDownload::DownloadShowcaseListing(bool showcase, int page)
{
    return PagedFetch(m_host, showcaseListingDescription(showcase)).run(page);
}

// With showcase set, the rows go into tb_recommend; otherwise no table is set and the hook marks
// the item in tb_listing. Both branches only set a mark to 1, and neither sets one back.
FetchDescription ItemDownload::showcaseListingDescription(bool showcase)
{
    FetchDescription routine;
    routine.method = QStringLiteral("taobao.items.onsale.get");
    routine.pageParameter = QStringLiteral("page_no");
    routine.pageSize = 20;
    routine.fields = QStringLiteral("num_iid");
    if (showcase)
        routine.filters = {{QStringLiteral("has_showcase"), QStringLiteral("true")}};
    routine.listElement = QStringLiteral("items");
    routine.rowFields = {{QStringLiteral("num_iid")}};
    routine.progressWords = showcase ? QStringLiteral("下载橱窗信息.第") : QStringLiteral("下载上架信息.第");
    routine.endLine = QStringLiteral("橱窗\\上架信息下载完成!");
    if (showcase) {
        routine.table = recommendTable();
        // Read once while the description is built, so the rows of all pages carry the same nick
        // even if the current shop changes during the run.
        const QString nick = m_host.currentNick();
        routine.prepareRow = [nick](FetchedRow &row) {
            row.values.insert(QStringLiteral("nick"), ReplyDocument::textValue(nick));
            row.values.insert(QStringLiteral("is_recommend"), 1);
            return true;
        };
    } else {
        routine.afterWrite = [this](const FetchedRow &row) {
            statement(m_listing, kListing)
                .exec({{QStringLiteral("num_iid"), row.values.value(QStringLiteral("num_iid"))}});
        };
    }
    return routine;
}
