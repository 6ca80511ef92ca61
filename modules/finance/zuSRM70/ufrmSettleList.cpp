/*
 * Shows settlements in a list window and supplies the parts that the document list base asks for:
 * the search form, the conditions read from it, the document window, the detail statement and the
 * fees for printing. The constructor hands the base the document kind and the list statement, then
 * sets up the columns and the fee set. The fee set gets its statement at once, but its connection
 * and master link only when printSubDetail is called.
 */
#include "modules/finance/zuSRM70/ufrmSettleList.h"

#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/find/ufrmFindBase.h"
#include "modules/finance/zuSRM70/SupplierSettlement.h"
#include "modules/finance/zuSRM70/ufrmSettle.h"
#include "modules/finance/zuSRM70/SettlementSearch.h"
#include "modules/finance/zuSRM70/ufrmSettleFind.h"

namespace {

// The registration happens while static objects are initialised, before a window exists; the
// lambda builds a window only when it is called.
const WindowClassRegistration settleRegistration(
    QStringLiteral("TfrmSettleList"), [] { return new TfrmSettleList; }, QStringLiteral("结算单报表"));

} // namespace

TfrmSettleList::TfrmSettleList(QWidget *parent)
    : DocumentListWindow(SupplierSettlement::kind(), QStringLiteral("q_settle_master"),
                         SupplierSettlement::listSelect(), parent)
{
    setObjectName(QStringLiteral("frmSettleList"));
    setWindowTitle(QStringLiteral("结算单报表"));
    const QString money = QStringLiteral("0.00");
    setColumns({
        {QStringLiteral("settle_id"), QStringLiteral("结算单号"), 100},
        {QStringLiteral("supplier_code"), QStringLiteral("供应商代码"), 80},
        {QStringLiteral("supplier_name"), QStringLiteral("供应商名称"), 140},
        {QStringLiteral("settle_money"), QStringLiteral("结算金额"), 90, money},
        {QStringLiteral("outlay_money"), QStringLiteral("结算费用"), 90, money},
        {QStringLiteral("input_ren"), QStringLiteral("录入人"), 60},
        {QStringLiteral("input_time"), QStringLiteral("录入时间"), 140},
        {QStringLiteral("audit_ren"), QStringLiteral("审核人"), 60},
        {QStringLiteral("audit_time"), QStringLiteral("审核时间"), 140},
        {QStringLiteral("state_name"), QStringLiteral("单据状态"), 60},
        {QStringLiteral("memo"), QStringLiteral("备注"), 160},
    });
    grid()->setFooterSum(QStringLiteral("outlay_money"));
    // The window is the parent, so Qt deletes the set together with it.
    q_outlay = new SqlDataSet(this);
    q_outlay->setObjectName(QStringLiteral("q_outlay"));
    SupplierSettlement::prepareListFees(*q_outlay);
}

TfrmFindBase *TfrmSettleList::createFind()
{
    return new TfrmSettleFind;
}

DocumentSearchConditions TfrmSettleList::conditionsFrom(const TfrmFindBase &find) const
{
    // Each check box name is paired with the state it stands for; cancelled is -1, not 4.
    DocumentSearchConditions c = SettlementSearch::conditions(
        find, {{"cxCheckBox1", 1}, {"cxCheckBox2", 2}, {"cxCheckBox3", 3}, {"cxCheckBox4", -1}});
    // The voucher number is a condition on the detail rows, because one settlement can take in
    // several vouchers.
    c.detailEquals = {{QStringLiteral("voucher_id"), find.value(QStringLiteral("cxTextEdit2")).toString()}};
    return c;
}

DocumentWindow *TfrmSettleList::createDocument()
{
    auto *window = new TfrmSettle;
    window->inheritButtons(*this);
    return window;
}

void TfrmSettleList::prepareDetail(SqlDataSet &detail)
{
    // The statement is set only while the set has none, so repeated calls leave a prepared detail
    // as it is.
    if (detail.sql().isEmpty())
        SupplierSettlement::prepareVouchers(detail);
}

SqlDataSet *TfrmSettleList::printSubDetail()
{
    // The connection and the link are set again on each call, so the fees use the current
    // connection name and belong to the settlement in the master query.
    q_outlay->setConnectionName(getdbconn());
    q_outlay->setMasterLink(masterQuery(), QStringLiteral("settle_id"), QStringLiteral("settle_id"));
    return q_outlay;
}
