#include "modules/finance/zuSRM70/ufrmSettleList.h"

#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/find/ufrmFindBase.h"
#include "modules/finance/zuSRM70/SupplierPayment.h"
#include "modules/finance/zuSRM70/SupplierSettlement.h"
#include "modules/finance/zuSRM70/ufrmPay.h"
#include "modules/finance/zuSRM70/ufrmSettle.h"
#include "modules/finance/zuSRM70/ufrmSettleFind.h"

namespace {

const WindowClassRegistration settleRegistration(
    QStringLiteral("TfrmSettleList"), [] { return new TfrmSettleList; }, QStringLiteral("结算单报表"));
const WindowClassRegistration payRegistration(
    QStringLiteral("TfrmPayList"), [] { return new TfrmPayList; }, QStringLiteral("付款单报表"));

// The conditions every document list of the two kinds reads the same way.
DocumentSearchConditions common(const TfrmFindBase &find, const QList<QPair<const char *, int>> &states)
{
    auto value = [&find](const char *name) { return find.value(QString::fromLatin1(name)); };
    DocumentSearchConditions c;
    c.inputFrom = value("cxDateEdit1").toDate();
    c.inputTo = value("cxDateEdit2").toDate();
    c.auditFrom = value("cxDateEdit3").toDate();
    c.auditTo = value("cxDateEdit4").toDate();
    c.number = value("cxTextEdit1").toString();
    c.supplierCode = value("cxButtonEdit1").toString();
    c.inputRen = value("cxComboBox1").toString();
    c.auditRen = value("cxComboBox2").toString();
    for (const auto &[box, state] : states) {
        if (find.isChecked(QString::fromLatin1(box)))
            c.states.append(state);
    }
    return c;
}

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
}

TfrmFindBase *TfrmSettleList::createFind()
{
    return new TfrmSettleFind;
}

DocumentSearchConditions TfrmSettleList::conditionsFrom(const TfrmFindBase &find) const
{
    DocumentSearchConditions c =
        common(find, {{"cxCheckBox1", 1}, {"cxCheckBox2", 2}, {"cxCheckBox3", 3}, {"cxCheckBox4", -1}});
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
    if (detail.sql().isEmpty())
        SupplierSettlement::prepareVouchers(detail);
}

TfrmPayList::TfrmPayList(QWidget *parent)
    : DocumentListWindow(SupplierPayment::kind(), QStringLiteral("q_pay_master"),
                         SupplierPayment::listSelect(), parent)
{
    setObjectName(QStringLiteral("frmPayList"));
    setWindowTitle(QStringLiteral("付款单报表"));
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
    DocumentSearchConditions c = common(find, {{"cxCheckBox1", 1}, {"cxCheckBox2", 2}, {"cxCheckBox3", -1}});
    c.masterEquals = {{QStringLiteral("receive_ren"), find.value(QStringLiteral("cxTextEdit3")).toString()}};
    c.detailEquals = {{QStringLiteral("settle_id"), find.value(QStringLiteral("cxTextEdit2")).toString()}};
    return c;
}

DocumentWindow *TfrmPayList::createDocument()
{
    auto *window = new TfrmPay;
    window->inheritButtons(*this);
    return window;
}

void TfrmPayList::prepareDetail(SqlDataSet &detail)
{
    if (detail.sql().isEmpty())
        SupplierPayment::prepareDetail(detail);
}
