#include "modules/finance/zuSRM70/ufrmSettleSelected.h"

#include "modules/finance/zuSRM70/SupplierPayment.h"

TfrmSettleSelected::TfrmSettleSelected(QWidget *parent)
    : PickDialog(pickDescription(), parent)
{
}

PickDescription TfrmSettleSelected::pickDescription()
{
    PickDescription d;
    d.formName = QStringLiteral("frmSettleSelected");
    d.caption = QStringLiteral("选择结算单");
    d.size = QSize(760, 520);
    d.mainQuery = QStringLiteral("q_settle");
    d.mainSql = SupplierPayment::settleCandidates();
    d.selectedSql = SupplierPayment::settleSelectedEmpty();
    d.keyField = QStringLiteral("settle_id");
    d.tree = PickDescription::Tree::None;
    d.countNoun = QStringLiteral("结算单");
    const QString money = QStringLiteral("0.00");
    d.columns = {
        {QStringLiteral("选择"), QStringLiteral("selected"), 40, true},
        {QStringLiteral("结算单号"), QStringLiteral("settle_id"), 100},
        {QStringLiteral("结算金额"), QStringLiteral("settle_money"), 90, false, money},
        {QStringLiteral("结算费用"), QStringLiteral("outlay_money"), 90, false, money},
        {QStringLiteral("审核人"), QStringLiteral("audit_ren"), 70},
        {QStringLiteral("审核时间"), QStringLiteral("audit_time"), 140},
    };
    return d;
}
