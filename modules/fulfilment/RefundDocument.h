#pragma once

#include "modules/fulfilment/zupsm_global.h"

#include <QString>
#include <QStringList>

class DocumentKind;
class SqlDataSet;

// The sales refund document (退款单, "RE"): the platform refunds of one buyer taken in from the
// refund terminal, one row per refund. Its rows keep the number they were given when the terminal
// filled the document; the money is the sum of the rows' refunded amounts; the entry person and
// time are those of the document's creation. States: 0 新建, 1 已存盘, 2 已审核; no cancel.
class ZUPSM_EXPORT RefundDocument
{
public:
    static const DocumentKind &kind();
    // "新建", "已存盘", "已审核"; empty for any other value.
    static QString stateName(int state);
    // The mark a platform refund gets once a saved document holds it.
    static inline const QString waitRefund = QStringLiteral("WAIT_REFUND");

    static const QStringList &masterColumns();
    static const QStringList &detailColumns();

    // q_master: the document's row, parameter refund_id; the calculated state_name.
    static void prepareMaster(SqlDataSet &master);
    // q_detail: the rows by seq with the commodity's bar code and available stock, parameter
    // refund_id. A row is written by its document and seq.
    static void prepareDetail(SqlDataSet &detail);
};
