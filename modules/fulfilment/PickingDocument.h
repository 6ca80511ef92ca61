#pragma once

#include "modules/fulfilment/OrderSource.h"
#include "modules/fulfilment/zupsm_global.h"

#include <QString>
#include <QStringList>

class DocumentKind;
class SqlDataSet;

// The picking document (发货单, "FH"): one parcel of order lines for one receiver. It differs
// from the receipt the mechanism was written on: a row keeps the number it was given when it was
// added, the money is the sum of the rows' amounts (which the user may type), and the entry
// person and time are those of the document's creation. States: 0 新建, 1 已存盘, 2 已发货,
// 3 已收款 (set by nothing here); there is no cancel.
class ZUPSM_EXPORT PickingDocument
{
public:
    static const DocumentKind &kind();
    // "新建", "已存盘", "已发货", "已收款"; empty for any other value.
    static QString stateName(int state);

    // The columns of zu_picking_master that the window writes, and those of a detail row.
    static const QStringList &masterColumns();
    static const QStringList &detailColumns();

    // q_master: the document's row with its courier's name (logistics_name) and order type's
    // name (ordertype), parameter picking_id; the calculated state_name.
    static void prepareMaster(SqlDataSet &master);
    // q_detail: the rows by seq with the commodity's bar code and available stock, and the
    // status codes of their order and line in the source's mirror (status, and refund_status or
    // Sub_Status); parameter picking_id. A row is written and deleted by its id.
    static void prepareDetail(SqlDataSet &detail, const OrderSource &source);
    // q_subdetail: the bundle components of a commodity, parameter commodity_code.
    static void prepareSubDetail(SqlDataSet &subDetail);
};
