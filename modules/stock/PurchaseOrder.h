#pragma once

#include "modules/stock/zubrm_global.h"

#include <QString>

class DocumentKind;
class SqlDataSet;

// The purchase order (订货单) as a document kind, and the statements of its queries, shared by
// its window, its list (also the receipt's order picker) and the tests.
class ZUBRM_EXPORT PurchaseOrder
{
public:
    static const DocumentKind &kind();

    // q_master: the order with its supplier's and storage's names; parameter order_id.
    static void prepareMaster(SqlDataSet &master);
    // q_detail: the order's rows with the commodity's, goods' and brand's columns, by seq;
    // parameter order_id; the calculated sum_cost_price.
    static void prepareDetail(SqlDataSet &detail);
    // The list's statement before its conditions.
    static QString listSelect();
    // The receipt's picker: audited orders only.
    static QString auditedSelect();
};
