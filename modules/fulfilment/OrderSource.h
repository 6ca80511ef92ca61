#pragma once

#include "modules/fulfilment/zupsm_global.h"

#include <QHash>
#include <QString>
#include <QVariantMap>

class SqlDataSet;
struct SkuMappingTarget;

// Where the lines of a picking document come from: the platform's own trades (tb_trade with
// tb_order) or the distribution purchase orders (fx_PurchaseOrder with fx_SubPurchaseOrder). The
// terminals, the order windows, the picking windows and the picking marks are written once and
// told by one of these which tables, columns and texts are theirs.
struct ZUPSM_EXPORT OrderSource
{
    int orderType = 1;        // zu_picking_master.order_type
    QString lineTable;        // the mirror table whose dbstatus marks a picked line
    QString lineKey;          // its column that zu_picking_detail.oid holds
    QString orderTable;       // the trade or purchase order
    QString orderKey;         // its column that zu_picking_detail.tid holds
    QString ordersName;       // 淘宝订单 / 分销订单, in the terminal's refusals
    QString pickingClass;     // the picking window of these orders
    // Picking column -> the column of a terminal's (or order window's) line that feeds it.
    QHash<QString, QString> lineColumns;

    // The line column that feeds a picking column (the same name when not mapped).
    QString lineColumn(const QString &pickingColumn) const;

    // The SKU rows a line's commodity is mapped on (tb_sku, or fx_Sku), and the key of the one
    // the current line of a list names.
    SkuMappingTarget skuTarget() const;
    QVariantMap skuKey(const SqlDataSet &lines) const;
    // A commodity's columns as the lines show them: bar code and stock (the platform lines show
    // the stock less the pre-sold quantity). Empty when there is no such commodity.
    QVariantMap commodityColumns(const QString &code) const;

    static const OrderSource &taobao();
    static const OrderSource &distribution();
    static const OrderSource &forOrderType(int orderType);
};
