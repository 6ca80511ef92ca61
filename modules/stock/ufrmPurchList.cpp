/*
 * Lists purchase receipts with their supplier, amount and storage, and registers the list under
 * its class name. The constructor gives the base the select, the columns and the factories for the
 * search form and the receipt window. When a search is made, conditionsFrom() translates the
 * TfrmPurchFind entries into the conditions the base searches by.
 */
#include "modules/stock/ufrmPurchList.h"

#include "framework/ClassRegistry.h"
#include "framework/document/DocumentFindReader.h"
#include "framework/find/ufrmFindBase.h"
#include "modules/stock/PurchaseReceipt.h"
#include "modules/stock/ufrmPurch.h"
#include "modules/stock/ufrmPurchFind.h"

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
    // The receipt's own columns come first; the state and entry columns shared by the document
    // lists are appended to them.
    setColumns(QList<Column>{
        {QStringLiteral("purch_id"), QStringLiteral("进货单号"), 90},
        {QStringLiteral("order_id"), QStringLiteral("订货单号"), 90},
        {QStringLiteral("supplier_code"), QStringLiteral("供应商代码"), 80},
        {QStringLiteral("supplier_name"), QStringLiteral("供应商名称"), 140},
        {QStringLiteral("purch_money"), QStringLiteral("进货金额"), 90, money},
        {QStringLiteral("storage_name"), QStringLiteral("进货仓库"), 80},
    } + stateAndEntryColumns());
    setParts({[] { return new TfrmPurchFind; }, [] { return new TfrmPurch; }, false,
              &PurchaseReceipt::prepareDetail});
}

DocumentSearchConditions TfrmPurchList::conditionsFrom(const TfrmFindBase &find) const
{
    auto value = [&find](const char *name) { return find.value(QString::fromLatin1(name)); };
    auto text = [&value](const char *name) { return value(name).toString(); };
    // The shared reader starts the conditions off; the lines below add the entries particular to
    // receipts.
    DocumentSearchConditions c = DocumentFindReader::conditions(find);
    c.masterEquals = {{QStringLiteral("order_id"), text("cxTextEdit2")}};
    c.commodityCode = text("cxButtonEdit1");
    c.bar = text("cxTextEdit3");
    // Brand and storage are passed on as variants, not as text like the codes.
    c.brandId = value("cxLookupComboBox1");
    c.storageId = value("cxLookupComboBox2");
    c.supplierCode = text("cxButtonEdit2");
    // A receipt has one state more than an order: 4 is paid, and cancelled moves to the fifth box
    // as -1.
    DocumentFindReader::addStates(
        c, find, {{"cxCheckBox1", 1}, {"cxCheckBox2", 2}, {"cxCheckBox3", 3}, {"cxCheckBox4", 4}, {"cxCheckBox5", -1}});
    return c;
}
