/*
 * Describes the dialog in which settlements are ticked for a payment. The layout comes from
 * SupplierDocumentPick and both statements from SupplierPayment, so the rule for which settlements
 * qualify is not kept here.
 */
#include "modules/finance/zuSRM70/ufrmSettleSelected.h"

#include "modules/finance/zuSRM70/SupplierDocumentPick.h"
#include "modules/finance/zuSRM70/SupplierPayment.h"

// The description is built before the base exists, which works because pickDescription is static
// and touches no member.
TfrmSettleSelected::TfrmSettleSelected(QWidget *parent)
    : PickDialog(pickDescription(), parent)
{
}

PickDescription TfrmSettleSelected::pickDescription()
{
    const QString money = QStringLiteral("0.00");
    PickDescription d = SupplierDocumentPick::describe(
        QStringLiteral("frmSettleSelected"), QStringLiteral("选择结算单"), QStringLiteral("settle_id"), QStringLiteral("结算单"),
        {
            {QStringLiteral("结算单号"), QStringLiteral("settle_id"), 100},
            {QStringLiteral("结算金额"), QStringLiteral("settle_money"), 90, false, money},
            {QStringLiteral("结算费用"), QStringLiteral("outlay_money"), 90, false, money},
            {QStringLiteral("审核人"), QStringLiteral("audit_ren"), 70},
            {QStringLiteral("审核时间"), QStringLiteral("audit_time"), 140},
        });
    // The name, candidate statement and empty selection complete the shared description.
    d.mainQuery = QStringLiteral("q_settle");
    d.mainSql = SupplierPayment::settleCandidates();
    d.selectedSql = SupplierPayment::settleSelectedEmpty();
    return d;
}
