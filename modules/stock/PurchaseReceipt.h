#pragma once

#include "modules/stock/zubrm_global.h"

#include <QString>

class DocumentKind;
class SqlDataSet;

// The purchase receipt (进货单) as a document kind, and the statements of its two queries, which
// the receipt window, its list and the benchmark share.
class ZUBRM_EXPORT PurchaseReceipt
{
public:
    static const DocumentKind &kind();

    // q_master: the receipt's row with its supplier's and storage's names, parameter purch_id;
    // the calculated state_name; update statements writing every column of zu_purch_master.
    static void prepareMaster(SqlDataSet &master);
    // q_detail: the receipt's rows ordered by seq with the commodity's bar code, style, colour
    // and stock, the goods' name, unit and item id and the brand; parameter purch_id; the
    // calculated sum_cost_price; update statements addressing a row by number and commodity.
    static void prepareDetail(SqlDataSet &detail);
    // The list's statement before its conditions: masters with supplier and storage names.
    static QString listSelect();
};
