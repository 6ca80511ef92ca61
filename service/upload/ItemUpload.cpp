/*
 * Sends stock, prices and titles that differ from the local mirror of the platform's items. The
 * three uploads share one path: a query limited to the current shop's nick picks the differing
 * rows, PlatformUpdates sends them one by one, and a successful send is then written to tb_sku or
 * tb_item, against which later runs compare. A row that could not be sent keeps its old mirror
 * value and so stays a candidate. Stop requests are checked between rows, never in the middle of
 * one.
 */
#include "service/upload/ItemUpload.h"

#include "db/SqlStatement.h"
#include "service/download/DownloadHost.h"
#include "service/upload/LocalRows.h"
#include "service/upload/PlatformUpdates.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// A comparison with null is not true in SQL, so a sku without a mirrored quantity is left out,
// like goods without a stock figure. The offset is part of the comparison because the mirror
// stores stock plus offset.
const QString kStockRows = QStringLiteral(
    "select distinct tb_sku.num_iid,tb_sku.sku_id,zu_commodity.stock from zu_commodity "
    "join tb_sku on zu_commodity.commodity_code=tb_sku.commodity_code "
    "join tb_item on tb_sku.num_iid=tb_item.num_iid "
    "where zu_commodity.stock is not null and tb_sku.quantity<>zu_commodity.stock+:stock_offset "
    "and tb_item.nick=:nick order by tb_sku.num_iid,tb_sku.sku_id");
const QString kStockSent =
    QStringLiteral("update tb_sku set quantity=:quantity where num_iid=:num_iid and sku_id=:sku_id");
// Returns a row only when the stock of all the item's matched skus adds up to 0 or less: 0 and 0
// give a row, 0 and 3 give none. An item without matched skus forms no group and gives none
// either.
const QString kStockEmpty =
    QStringLiteral("select tb_sku.num_iid from zu_commodity join tb_sku on "
                   "tb_sku.commodity_code=zu_commodity.commodity_code "
                   "join tb_item on tb_sku.num_iid=tb_item.num_iid "
                   "where zu_commodity.stock is not null and tb_sku.num_iid=:num_iid and tb_item.nick=:nick "
                   "group by tb_sku.num_iid having sum(zu_commodity.stock)<=0");

const QString kPriceRows = QStringLiteral(
    "select distinct tb_sku.num_iid,tb_sku.properties,zu_commodity.sales_price,zu_goods.price from "
    "zu_commodity "
    "join tb_sku on zu_commodity.commodity_code=tb_sku.commodity_code "
    "join tb_item on tb_sku.num_iid=tb_item.num_iid "
    "join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
    "where tb_sku.price<>zu_commodity.sales_price and tb_item.nick=:nick "
    "order by tb_sku.num_iid,tb_sku.properties");
// coalesce lets a sku whose properties are null take part in the match, which a plain = would
// never allow.
const QString kPriceSent = QStringLiteral(
    "update tb_sku set price=:price where num_iid=:num_iid and coalesce(properties,'')=:properties");

const QString kTitleRows = QStringLiteral(
    "select distinct tb_item.num_iid,zu_goods.goods_name title from zu_goods "
    "join zu_commodity on zu_goods.goods_code=zu_commodity.goods_code "
    "join tb_sku on zu_commodity.commodity_code=tb_sku.commodity_code "
    "join tb_item on tb_item.num_iid=tb_sku.num_iid "
    "where zu_goods.goods_name<>tb_item.title and tb_item.nick=:nick order by tb_item.num_iid");
const QString kTitleSent = QStringLiteral("update tb_item set title=:title where num_iid=:num_iid");

// Gives the fewest digits that read back as the same double, so 12.5 is logged as 12.5 without
// trailing zeros.
QString shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

ItemUpload::ItemUpload(DownloadHost &host, PlatformUpdates &updates) : m_host(host), m_updates(updates) {}

void ItemUpload::stock(int offset, bool delistEmpty)
{
    LocalRows local(m_host);
    QList<QVariantMap> rows;
    if (!local.read(
            kStockRows,
            {{QStringLiteral("stock_offset"), offset}, {QStringLiteral("nick"), m_host.currentNick()}},
            rows) ||
        rows.isEmpty())
        return;
    m_host.addLog(QStringLiteral("***********开始同步库存***********"), DownloadHost::Milestone);
    QSet<QString> delisted;
    for (const QVariantMap &row : std::as_const(rows)) {
        // Leaves the loop but not the method, so the closing milestone is still logged after a
        // stop.
        if (m_host.stopRequested())
            break;
        const QString numIid = LocalRows::text(row, "num_iid");
        const QString skuId = LocalRows::text(row, "sku_id");
        // The mirror keeps what the platform was told before the floor at 0, so a row whose
        // local stock is unchanged compares equal and is not sent again.
        const qint64 platformStock =
            qint64(std::floor(row.value(QStringLiteral("stock")).toDouble())) + offset;
        // With stock 3.7 and offset 2, 5 is both sent and mirrored. With stock -4 and offset 1, 0
        // is sent but -3 is mirrored.
        const qint64 quantity = std::max<qint64>(platformStock, 0);
        if (m_updates.UpdateItemQuantity(numIid, skuId, quantity)) {
            // The platform has the new stock: the line says so, also when the mirror could not
            // be updated (its red line stands above).
            local.exec(kStockSent, {{QStringLiteral("quantity"), platformStock},
                                    {QStringLiteral("num_iid"), numIid},
                                    {QStringLiteral("sku_id"), skuId}});
            m_host.addLog(QStringLiteral("库存同步 ") + numIid + QLatin1Char(':') + skuId +
                              QStringLiteral(" 现在库存:") + QString::number(quantity),
                          DownloadHost::Progress);
        }
        // This runs even when the quantity update failed, and it looks at the raw local stock
        // without the offset: an item with no stock and an offset of 5 is offered as 5 and still
        // delisted.
        if (delistEmpty && !delisted.contains(numIid) && IsStockEmpty(numIid)) {
            // Marked before the call, so an item with several skus is tried once per run, whether
            // or not the delisting succeeds.
            delisted.insert(numIid);
            m_updates.DelistItem(numIid);
        }
    }
    m_host.addLog(QStringLiteral("***********结束同步库存***********"), DownloadHost::Milestone);
}

// A failed read counts as not empty, so a database error cannot take an item off sale.
bool ItemUpload::IsStockEmpty(const QString &numIid)
{
    QList<QVariantMap> rows;
    return LocalRows(m_host).read(
               kStockEmpty,
               {{QStringLiteral("num_iid"), numIid}, {QStringLiteral("nick"), m_host.currentNick()}},
               rows) &&
           !rows.isEmpty();
}

void ItemUpload::prices()
{
    LocalRows local(m_host);
    QList<QVariantMap> rows;
    if (!local.read(kPriceRows, {{QStringLiteral("nick"), m_host.currentNick()}}, rows) || rows.isEmpty())
        return;
    m_host.addLog(QStringLiteral("***********开始同步价格***********"), DownloadHost::Milestone);
    for (const QVariantMap &row : std::as_const(rows)) {
        if (m_host.stopRequested())
            break;
        const QString numIid = LocalRows::text(row, "num_iid");
        const QString properties = LocalRows::text(row, "properties");
        const double salesPrice = row.value(QStringLiteral("sales_price")).toDouble();
        // Skipping the mirror update keeps the old price there, so the next run finds the row
        // again.
        if (!m_updates.UpdateItemPrice(numIid, properties, salesPrice, row.value(QStringLiteral("price"))))
            continue;
        // The result is not checked: the platform already has the new price, and the log line
        // below reports that.
        local.exec(kPriceSent, {{QStringLiteral("price"), salesPrice},
                                {QStringLiteral("num_iid"), numIid},
                                {QStringLiteral("properties"), properties}});
        m_host.addLog(QStringLiteral("价格同步 ") + numIid + QStringLiteral(" 现在售价:") + shortest(salesPrice),
                      DownloadHost::Progress);
    }
    m_host.addLog(QStringLiteral("***********结束同步价格***********"), DownloadHost::Milestone);
}

void ItemUpload::titles()
{
    LocalRows local(m_host);
    QList<QVariantMap> rows;
    if (!local.read(kTitleRows, {{QStringLiteral("nick"), m_host.currentNick()}}, rows) || rows.isEmpty())
        return;
    m_host.addLog(QStringLiteral("***********开始同步品名***********"), DownloadHost::Milestone);
    for (const QVariantMap &row : std::as_const(rows)) {
        if (m_host.stopRequested())
            break;
        const QString numIid = LocalRows::text(row, "num_iid");
        const QString title = LocalRows::text(row, "title");
        // As with prices, a refused title leaves tb_item unchanged and the row is selected again
        // next time.
        if (!m_updates.UpdateItemTitle(numIid, title))
            continue;
        local.exec(kTitleSent, {{QStringLiteral("title"), title}, {QStringLiteral("num_iid"), numIid}});
        m_host.addLog(QStringLiteral("品名同步 ") + numIid + QStringLiteral(" 现在品名:") + title,
                      DownloadHost::Progress);
    }
}
