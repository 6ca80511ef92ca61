#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <memory>

class Counter;
class MirrorTable;
class SqlStatement;

// The goods and commodity rows that new items of the owner's shop create in the master data, with
// their codes from the counter table by the rules of MasterCodes. Codes never repeat: a code that the rule gives but that a
// row already has (counter values past 9999 wrap, and rows may be entered by hand) is skipped
// for the next counter value. Runs inside the caller's transaction; failures throw AppError.
class MasterDataRows
{
public:
    explicit MasterDataRows(const QSqlDatabase &db);
    ~MasterDataRows();
    MasterDataRows(const MasterDataRows &) = delete;
    MasterDataRows &operator=(const MasterDataRows &) = delete;

    // The counter table's next number for key (zu_tables), taken in one atomic step.
    static int NextTableNumber(const QSqlDatabase &db, const QString &key);
    // Colour and style from a SKU's property names "colour:style"; without a colour part the
    // whole text is the colour.
    static void splitNames(const QString &names, QString &color, QString &style);

    // The goods row of an item: the one with its num_iid, renamed to the title, or a new one.
    QString goodsFor(const QString &numIid, const QString &title, double price);
    // The commodity codes of an item's SKUs by sku_id (the lowest code where a SKU has several).
    QHash<QString, QString> commoditiesOf(const QString &numIid);
    // The commodity row of a SKU: found (the code commoditiesOf gave), given the colour and style of
    // its property names, or a new one when found is empty.
    QString commodityForSku(const QString &goodsCode, const QString &numIid, const QString &skuId,
                            const QString &propertyNames, double price, const QString &outerId,
                            const QString &found);
    // The commodity row of an item without SKUs (sku_id = num_iid), or a new one.
    QString commodityForItem(const QString &goodsCode, const QString &numIid, double price,
                             const QString &outerId);

    // One item of a page for linkAll: what the item gives, and the codes it gets.
    struct ItemLink
    {
        struct Sku
        {
            QString skuId;
            QString propertyNames;
            double price = 0;
            QString outerId;
            QString commodityCode; // set by linkAll
        };
        QString numIid;
        QString title;
        double price = 0;
        QString outerId;
        QList<Sku> skus;
        bool ownSku = false;      // an item without SKUs: one commodity row of its own
        QString goodsCode;        // set by linkAll
        QString ownCommodityCode; // set by linkAll
    };
    // The rows and codes that goodsFor, commoditiesOf, commodityForSku and commodityForItem give
    // item after item, in a few statements for all the items. Throws AppError when it cannot give
    // the same ones (an item or a SKU twice, a new code that a row already has): the caller then
    // goes item by item.
    void linkAll(QList<ItemLink> &items);

private:
    QString findCommodity(const QString &numIid, const QString &skuId);
    QString insertCommodity(const QString &goodsCode, const QString &numIid, const QString &skuId,
                            const QVariant &style, const QVariant &color, double price,
                            const QString &outerId);
    SqlStatement &statement(std::unique_ptr<SqlStatement> &slot, const QString &sql);

    int nextNumber(const QString &key);

    QSqlDatabase m_db;
    std::unique_ptr<Counter> m_counter;
    std::unique_ptr<SqlStatement> m_findGoods;
    std::unique_ptr<SqlStatement> m_renameGoods;
    std::unique_ptr<SqlStatement> m_insertGoods;
    std::unique_ptr<SqlStatement> m_findCommodity;
    std::unique_ptr<SqlStatement> m_itemCommodities;
    std::unique_ptr<SqlStatement> m_restyleCommodity;
    std::unique_ptr<SqlStatement> m_insertCommodity;
    std::unique_ptr<MirrorTable> m_newGoods;
    std::unique_ptr<MirrorTable> m_newCommodities;
};
