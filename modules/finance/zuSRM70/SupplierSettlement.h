#pragma once

#include "modules/finance/zuSRM70/zusrm_global.h"

#include <QString>

class DocumentKind;
class SqlDataSet;

// The supplier settlement (结算单) as a document kind with two detail sets: the vouchers it
// settles (audited receipts, and returns with their money negative) summed into settle_money,
// and the fees charged against the supplier summed into outlay_money.
class ZUSRM_EXPORT SupplierSettlement
{
public:
    static const DocumentKind &kind();

    // q_master: the settlement with the supplier's name and its account's figures (begin_money,
    // add_money, del_money, asettle_money, aoutlay_money, apay_money), the calculated balance
    // spare_money and state_name; parameter settle_id.
    static void prepareMaster(SqlDataSet &master);
    // q_detail: the vouchers with the calculated type_name; parameter settle_id.
    static void prepareVouchers(SqlDataSet &vouchers);
    // q_outlay: the fees; parameter settle_id; outlay_name looked up in items (zu_earn_pay rows),
    // which also names a fee item the save refuses.
    static void prepareFees(SqlDataSet &fees, SqlDataSet *items = nullptr);
    // The fees as the list prints them, each with its item's name as outlay_name; parameter
    // settle_id.
    static void prepareListFees(SqlDataSet &fees);
    // The list's statement: the settlement's own amounts, the account's aliased.
    static QString listSelect();
    // The candidates of the voucher picker: the supplier's audited receipts and returns (parameter
    // supplier_code), and the same columns for the chosen list (empty).
    static QString voucherCandidates();
    static QString voucherSelectedEmpty();
};
