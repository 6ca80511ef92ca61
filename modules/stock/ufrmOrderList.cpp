/*
 * Shows purchase orders as a searchable list and also lends itself to the receipt as an order
 * picker. The constructor hands the base its select, columns, search form and document window; the
 * base calls back conditionsFrom() to turn a filled search form into conditions. The employee
 * names come from a lookup set of their own, which is opened when the window is shown.
 */
#include "modules/stock/ufrmOrderList.h"

#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/DataSetModel.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentFindReader.h"
#include "framework/editors/LookupList.h"
#include "framework/find/ufrmFindBase.h"
#include "modules/stock/PurchaseOrder.h"
#include "modules/stock/ufrmOrder.h"
#include "modules/stock/SupplierDocumentSearch.h"
#include "modules/stock/ufrmOrderFind.h"

namespace {

const WindowClassRegistration orderRegistration(
    QStringLiteral("TfrmOrderList"), [] { return new TfrmOrderList; }, QStringLiteral("采购订单报表"));

} // namespace

TfrmOrderList::TfrmOrderList(QWidget *parent)
    : DocumentListWindow(PurchaseOrder::kind(), QStringLiteral("q_order_master"), PurchaseOrder::listSelect(),
                         parent)
{
    setObjectName(QStringLiteral("frmOrderList"));
    setWindowTitle(QStringLiteral("采购订单报表"));
    q_jbren = new SqlDataSet(this);
    q_jbren->setObjectName(QStringLiteral("q_jbren"));
    // There is no state filter here, unlike the order window's lookup, so an order handled by an
    // employee whose state is no longer 0 still finds a name.
    q_jbren->setSql(QStringLiteral("select emp_code,emp_name from zu_employe"));
    const QString money = QStringLiteral("0.00");
    setColumns(QList<Column>{
        {QStringLiteral("order_id"), QStringLiteral("订货单号"), 90},
        {QStringLiteral("purch_id"), QStringLiteral("进货单号"), 90},
        {QStringLiteral("supplier_code"), QStringLiteral("供应商代码"), 80},
        {QStringLiteral("supplier_name"), QStringLiteral("供应商名称"), 140},
        {QStringLiteral("order_money"), QStringLiteral("订货金额"), 90, money},
        {QStringLiteral("storage_name"), QStringLiteral("订货仓库"), 80},
        {QStringLiteral("jbren"), QStringLiteral("经办人"), 70},
    } + stateAndEntryColumns());
    // The rows hold emp_code in jbren; the lookup shows emp_name for it. The set is still closed
    // at this point and is opened by showEvent().
    grid()->dataModel()->setFieldLookup(
        QStringLiteral("jbren"),
        new LookupList(q_jbren, QStringLiteral("emp_code"), QStringLiteral("emp_name"), this));
    addSelectButton();
    // The order window opened from the list keeps the buttons the list was granted.
    setParts({[] { return new TfrmOrderFind; }, [] { return new TfrmOrder; }, true,
              &PurchaseOrder::prepareDetail});
}

void TfrmOrderList::showEvent(QShowEvent *event)
{
    // Runs before the base handles the event. Once the set is open, later shows skip this and keep
    // the names already read.
    if (!q_jbren->isOpen())
        guard([this] { FormShowLookups(); });
    DocumentListWindow::showEvent(event);
}

void TfrmOrderList::FormShowLookups()
{
    q_jbren->setConnectionName(getdbconn());
    q_jbren->open();
}

// To be called before exec(), as the receipt does, because it swaps the master's select for the
// audited orders.
void TfrmOrderList::showAsPicker()
{
    setSearchOnActivate(false);
    grantedThroughOpener(QStringLiteral("m_LBSelected"));
    setButtonVisible(QStringLiteral("m_LBSelected"), true);
    setButtonVisible(QStringLiteral("m_LBFind"), false);
    masterQuery()->setSql(PurchaseOrder::auditedSelect());
}

DocumentSearchConditions TfrmOrderList::conditionsFrom(const TfrmFindBase &find) const
{
    DocumentSearchConditions c = SupplierDocumentSearch::conditions(find);
    c.masterEquals = {{QStringLiteral("purch_id"), find.value(QStringLiteral("cxTextEdit2")).toString()},
                      {QStringLiteral("jbren"), find.value(QStringLiteral("cxLookupComboBox4")).toString()}};
    c.bar = find.value(QStringLiteral("cxTextEdit3")).toString();
    // The numbers are the document states behind the boxes; cancelled is -1, not 4, so ticking
    // boxes 1 and 4 asks for states 1 and -1.
    DocumentFindReader::addStates(
        c, find, {{"cxCheckBox1", 1}, {"cxCheckBox2", 2}, {"cxCheckBox3", 3}, {"cxCheckBox4", -1}});
    return c;
}
