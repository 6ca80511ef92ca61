#pragma once

#include "modules/finance/zuSRM70/zusrm_global.h"

#include <QString>

class DocumentKind;
class SqlDataSet;

// The supplier payment (付款单) as a document kind: its rows name audited settlements, and the
// amount paid is the sum over them of their settled money less their fees.
class ZUSRM_EXPORT SupplierPayment
{
public:
    static const DocumentKind &kind();

    // q_master: the payment with the supplier's name; parameter pay_id. The window shows 2 and 3
    // both as "已审核付款".
    static void prepareMaster(SqlDataSet &master);
    // q_detail: the settlements with their current amounts and the calculated sum_money;
    // parameter pay_id.
    static void prepareDetail(SqlDataSet &detail);
    static QString listSelect();
    // The picker's candidates: the supplier's audited settlements (parameter supplier_code).
    static QString settleCandidates();
    static QString settleSelectedEmpty();
};
