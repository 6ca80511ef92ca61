#include "modules/finance/zuSRM70/ufrmVoucherSelected.h"

#include "modules/finance/zuSRM70/SupplierSettlement.h"

TfrmVoucherSelected::TfrmVoucherSelected(QWidget *parent)
    : PickDialog(pickDescription(), parent)
{
}

PickDescription TfrmVoucherSelected::pickDescription()
{
    PickDescription d;
    d.formName = QStringLiteral("frmVoucherSelected");
    d.caption = QStringLiteral("选择单据");
    d.size = QSize(760, 520);
    d.mainQuery = QStringLiteral("q_voucher");
    d.mainSql = SupplierSettlement::voucherCandidates();
    d.selectedSql = SupplierSettlement::voucherSelectedEmpty();
    d.keyField = QStringLiteral("voucher_id");
    d.tree = PickDescription::Tree::None;
    d.countNoun = QStringLiteral("单据");
    const QString money = QStringLiteral("0.00");
    d.columns = {
        {QStringLiteral("选择"), QStringLiteral("selected"), 40, true},
        {QStringLiteral("单据号"), QStringLiteral("voucher_id"), 100},
        {QStringLiteral("单据名称"), QStringLiteral("vouchername"), 80},
        {QStringLiteral("单据金额"), QStringLiteral("voucher_money"), 90, false, money},
        {QStringLiteral("审核人"), QStringLiteral("audit_ren"), 70},
        {QStringLiteral("审核时间"), QStringLiteral("audit_time"), 140},
    };
    return d;
}
