/*
 * Shows payments as a searchable list and opens them in TfrmPay. The constructor passes the
 * payment kind and its select statement to DocumentListWindow and sets the columns; the overrides
 * supply what differs for payments. createFind makes the search form and conditionsFrom turns that
 * form's entries into conditions, so the two depend on the same control names.
 */
#include "modules/finance/zuSRM70/ufrmPayList.h"

#include "framework/ClassRegistry.h"
#include "framework/SqlDataSet.h"
#include "framework/find/ufrmFindBase.h"
#include "modules/finance/zuSRM70/SettlementSearch.h"
#include "modules/finance/zuSRM70/SupplierPayment.h"
#include "modules/finance/zuSRM70/ufrmPay.h"
#include "modules/finance/zuSRM70/ufrmPayFind.h"

namespace {
const WindowClassRegistration registration(
    QStringLiteral("TfrmPayList"), [] { return new TfrmPayList; }, QStringLiteral("付款单报表"));
}

TfrmPayList::TfrmPayList(QWidget *parent)
    : DocumentListWindow(SupplierPayment::kind(), QStringLiteral("q_pay_master"),
                         SupplierPayment::listSelect(), parent)
{
    setObjectName(QStringLiteral("frmPayList"));
    setWindowTitle(QStringLiteral("付款单报表"));
    // The field names must be columns of the list's result; the last entry, where given, is the
    // display format.
    setColumns({
        {QStringLiteral("pay_id"), QStringLiteral("付款单号"), 100},
        {QStringLiteral("supplier_code"), QStringLiteral("供应商代码"), 80},
        {QStringLiteral("supplier_name"), QStringLiteral("供应商名称"), 140},
        {QStringLiteral("receive_ren"), QStringLiteral("收款人"), 80},
        {QStringLiteral("receive_money"), QStringLiteral("付款金额"), 90, QStringLiteral("0.00")},
        {QStringLiteral("input_ren"), QStringLiteral("录入人"), 60},
        {QStringLiteral("input_time"), QStringLiteral("录入时间"), 140},
        {QStringLiteral("audit_ren"), QStringLiteral("审核人"), 60},
        {QStringLiteral("audit_time"), QStringLiteral("审核时间"), 140},
        {QStringLiteral("state_name"), QStringLiteral("单据状态"), 60},
        {QStringLiteral("memo"), QStringLiteral("备注"), 160},
    });
}

TfrmFindBase *TfrmPayList::createFind()
{
    return new TfrmPayFind;
}

DocumentSearchConditions TfrmPayList::conditionsFrom(const TfrmFindBase &find) const
{
    // Ticked boxes stand for stored states: 1 saved, 2 audited, -1 cancelled.
    DocumentSearchConditions c =
        SettlementSearch::conditions(find, {{"cxCheckBox1", 1}, {"cxCheckBox2", 2}, {"cxCheckBox3", -1}});
    c.masterEquals = {{QStringLiteral("receive_ren"), find.value(QStringLiteral("cxTextEdit3")).toString()}};
    // settle_id lies in the detail rows, so this finds the payments that contain the given
    // settlement.
    c.detailEquals = {{QStringLiteral("settle_id"), find.value(QStringLiteral("cxTextEdit2")).toString()}};
    return c;
}

DocumentWindow *TfrmPayList::createDocument()
{
    auto *window = new TfrmPay;
    // The new window takes its button settings from this list before it is handed back.
    window->inheritButtons(*this);
    return window;
}

void TfrmPayList::prepareDetail(SqlDataSet &detail)
{
    // Prepares the set once: a set that already has its SQL is left alone, so the calculated field
    // is not added a second time.
    if (detail.sql().isEmpty())
        SupplierPayment::prepareDetail(detail);
}
