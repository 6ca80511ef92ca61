/*
 * Describes the dialog in which vouchers are ticked for a settlement. The layout comes from
 * SupplierDocumentPick and both statements from SupplierSettlement, so a change to which vouchers
 * qualify belongs there.
 */
#include "modules/finance/zuSRM70/ufrmVoucherSelected.h"

#include "modules/finance/zuSRM70/SupplierDocumentPick.h"
#include "modules/finance/zuSRM70/SupplierSettlement.h"

// The base is constructed from the finished description, so pickDescription has to stay static and
// free of window state.
TfrmVoucherSelected::TfrmVoucherSelected(QWidget *parent)
    : PickDialog(pickDescription(), parent)
{
}

PickDescription TfrmVoucherSelected::pickDescription()
{
    const QString money = QStringLiteral("0.00");
    PickDescription d = SupplierDocumentPick::describe(
        QStringLiteral("frmVoucherSelected"), QStringLiteral("选择单据"), QStringLiteral("voucher_id"), QStringLiteral("单据"),
        {
            {QStringLiteral("单据号"), QStringLiteral("voucher_id"), 100},
            {QStringLiteral("单据名称"), QStringLiteral("vouchername"), 80},
            {QStringLiteral("单据金额"), QStringLiteral("voucher_money"), 90, false, money},
            {QStringLiteral("审核人"), QStringLiteral("audit_ren"), 70},
            {QStringLiteral("审核时间"), QStringLiteral("audit_time"), 140},
        });
    // These three fields are what sets this dialog's data apart from the shared description.
    d.mainQuery = QStringLiteral("q_voucher");
    d.mainSql = SupplierSettlement::voucherCandidates();
    d.selectedSql = SupplierSettlement::voucherSelectedEmpty();
    return d;
}
