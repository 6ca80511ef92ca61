#pragma once

#include "service/download/PagedFetch.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

class DownloadHost;
class MasterDataRows;
class SqlStatement;

// The item side of the download: the shop's own categories, items on sale and in stock, one item,
// their SKUs, property values and platform categories, and the showcase and listing refresh.
// New items of the owner's shop get goods and commodity rows. Make one per run (or per button
// press): it keeps its prepared statements for its lifetime.
class ItemDownload
{
public:
    explicit ItemDownload(DownloadHost &host);
    ~ItemDownload();
    ItemDownload(const ItemDownload &) = delete;
    ItemDownload &operator=(const ItemDownload &) = delete;

    bool DownloadSellerCats(const QString &nick);
    // kind 0: items on sale, 1: items in stock; from page on.
    bool DownloadItems(int kind, int page);
    bool DownloadItem(const QString &numIid);
    bool DownloadSkus(const QString &numIid, const QString &cid, const QString &goodsCode,
                      const QString &nick);
    // The aliases of the property values joined by ":"; empty text when the call failed.
    QString DownloadPropValues(const QString &cid, const QString &properties);
    bool DownloadItemCats(const QString &cid);
    // The showcase list (showcase true) or the listing flags (false), from page on.
    bool DownloadShowcaseListing(bool showcase, int page);

    // The last non-empty entry of a comma-separated list, trimmed; empty text when there is none.
    static QString LastListEntry(const QString &list);
    // The stored names of a property combination, or empty text.
    QString PropValueName(const QString &pvsId);
    // The counter's next number for key; 0 (and a red line) when it could not be taken.
    int NextTableNumber(const QString &key);

    // The description of DownloadItems, for callers that page through the items themselves.
    FetchDescription itemsDescription(int kind);
    // The description of DownloadShowcaseListing: its rows flag the items in the showcase (written
    // into tb_recommend) or on sale (tb_listing.is_listing). The description uses this object.
    FetchDescription showcaseListingDescription(bool showcase);

private:
    struct PropValues
    {
        bool fetched = false;
        QString names;
    };
    struct Sku
    {
        QVariantMap values;
        PropValues names;
        QString commodityCode; // set when the row is written
    };
    // What the requests of one item brought: its platform categories and its SKUs.
    struct SkuFetch
    {
        QList<QVariantMap> categories;
        bool skusFetched = false;
        bool hasSkusElement = false; // false: the item has no SKUs and one SKU row of its own
        QList<Sku> skus;
        QString itemCommodityCode; // of the SKU row of an item without SKUs
    };
    // The mirrored item's values that its own SKU row copies.
    struct ItemValues
    {
        bool found = false;
        int num = 0;
        double price = 0;
        QString outerId;
    };

    FetchDescription itemDescription(const QString &method);
    bool prepareItem(FetchedRow &row);
    void linkMasterData(FetchedRow &row);
    // A page's items with their master data, SKUs, names and categories, a few statements for
    // each table, with the rows that the items one by one give. Throws when it cannot.
    void writeItems(const QList<FetchedRow> &rows);

    SkuFetch fetchSkus(const QString &numIid, const QString &cid);
    PropValues fetchPropValues(const QString &cid, const QString &properties);
    bool fetchItemCats(const QString &cid, QList<QVariantMap> &categories);

    void createCommodities(SkuFetch &fetch, const QString &numIid, const QString &goodsCode,
                           const ItemValues &item);
    void writeSkus(const SkuFetch &fetch, const QString &numIid, const ItemValues &item);
    ItemValues storedItem(const QString &numIid);
    static QVariantMap ownSkuRow(const SkuFetch &fetch, const QString &numIid, const ItemValues &item);
    void writePropValues(const QString &properties, const QString &names);
    static QVariantMap propValuesRow(const QString &properties, const QString &names);
    void writeEmptyProperties();
    bool isOwner(const QString &nick) const;

    MirrorTable &table(std::unique_ptr<MirrorTable> &slot, const MirrorTable::Description &description);
    SqlStatement &statement(std::unique_ptr<SqlStatement> &slot, const QString &sql);
    MasterDataRows &master();

    DownloadHost &m_host;
    std::unique_ptr<MasterDataRows> m_master;
    std::unique_ptr<MirrorTable> m_items;
    std::unique_ptr<MirrorTable> m_cids;
    std::unique_ptr<MirrorTable> m_properties;
    std::unique_ptr<MirrorTable> m_skus;
    std::unique_ptr<MirrorTable> m_itemSku;
    std::unique_ptr<SqlStatement> m_emptyProperties;
    std::unique_ptr<SqlStatement> m_propertyName;
    std::unique_ptr<SqlStatement> m_itemValues;
    std::unique_ptr<SqlStatement> m_listing;
};
