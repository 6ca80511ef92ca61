#include "modules/stock/ufrmPurchList.h"

#include "framework/ClassRegistry.h"
#include "modules/stock/PurchaseReceipt.h"
#include "modules/stock/ufrmPurch.h"
#include "modules/stock/ufrmPurchFind.h"
#include "framework/SqlDataSet.h"

namespace {
const WindowClassRegistration registration(
    QStringLiteral("TfrmPurchList"), [] { return new TfrmPurchList; }, QStringLiteral("进货单报表"));
}

TfrmPurchList::TfrmPurchList(QWidget *parent)
    : DocumentListWindow(PurchaseReceipt::kind(), QStringLiteral("q_purch_master"),
                         PurchaseReceipt::listSelect(), parent)
{
    setObjectName(QStringLiteral("frmPurchList"));
    const QString money = QStringLiteral("0.00");
    setColumns({
        {QStringLiteral("purch_id"), QStringLiteral("进货单号"), 90},
        {QStringLiteral("order_id"), QStringLiteral("订货单号"), 90},
        {QStringLiteral("supplier_code"), QStringLiteral("供应商代码"), 80},
        {QStringLiteral("supplier_name"), QStringLiteral("供应商名称"), 140},
        {QStringLiteral("purch_money"), QStringLiteral("进货金额"), 90, money},
        {QStringLiteral("storage_name"), QStringLiteral("进货仓库"), 80},
        {QStringLiteral("state_name"), QStringLiteral("状态"), 60},
        {QStringLiteral("input_ren"), QStringLiteral("录入人"), 60},
        {QStringLiteral("input_time"), QStringLiteral("录入时间"), 140},
        {QStringLiteral("audit_ren"), QStringLiteral("审核人"), 60},
        {QStringLiteral("audit_time"), QStringLiteral("审核时间"), 140},
        {QStringLiteral("memo"), QStringLiteral("备注"), 160},
    });
}

TfrmFindBase *TfrmPurchList::createFind()
{
    return new TfrmPurchFind;
}

DocumentSearchConditions TfrmPurchList::conditionsFrom(const TfrmFindBase &find) const
{
    auto value = [&find](const char *name) { return find.value(QString::fromLatin1(name)); };
    auto text = [&value](const char *name) { return value(name).toString(); };
    DocumentSearchConditions c;
    c.inputFrom = value("cxDateEdit1").toDate();
    c.inputTo = value("cxDateEdit2").toDate();
    c.auditFrom = value("cxDateEdit3").toDate();
    c.auditTo = value("cxDateEdit4").toDate();
    c.number = text("cxTextEdit1");
    c.masterEquals = {{QStringLiteral("order_id"), text("cxTextEdit2")}};
    c.commodityCode = text("cxButtonEdit1");
    c.bar = text("cxTextEdit3");
    c.brandId = value("cxLookupComboBox1");
    c.storageId = value("cxLookupComboBox2");
    c.supplierCode = text("cxButtonEdit2");
    c.inputRen = text("cxComboBox1");
    c.auditRen = text("cxComboBox2");
    const struct
    {
        const char *box;
        int state;
    } states[] = {
        {"cxCheckBox1", 1}, {"cxCheckBox2", 2}, {"cxCheckBox3", 3}, {"cxCheckBox4", 4}, {"cxCheckBox5", -1}};
    for (const auto &s : states) {
        if (find.isChecked(QString::fromLatin1(s.box)))
            c.states.append(s.state);
    }
    return c;
}

DocumentWindow *TfrmPurchList::createDocument()
{
    return new TfrmPurch;
}

void TfrmPurchList::prepareDetail(SqlDataSet &detail)
{
    if (detail.sql().isEmpty())
        PurchaseReceipt::prepareDetail(detail);
}
