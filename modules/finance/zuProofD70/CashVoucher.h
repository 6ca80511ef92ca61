#pragma once

#include "modules/finance/zuProofD70/zuproof_global.h"

#include <QString>

class DocumentKind;
class SqlDataSet;

// The cash-journal voucher (记帐凭证) as a document kind: no procedure; its rows keep the position
// they stood at (seq with gaps) and its money is received less paid.
class ZUPROOF_EXPORT CashVoucher
{
public:
    static const DocumentKind &kind();

    // q_master: the voucher; parameter proof_id; the calculated state_name.
    static void prepareMaster(SqlDataSet &master);
    // q_detail: the rows with the item's name, by seq; parameter proof_id.
    static void prepareDetail(SqlDataSet &detail);
    static QString listSelect();
};
