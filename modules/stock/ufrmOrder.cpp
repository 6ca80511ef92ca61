/*
 * Registers the purchase order window under its class name and adapts the shared commodity-rows
 * window to orders through a Setup. The constructor prepares the inherited master and detail sets
 * and creates the employee lookup before it calls build(). addHeaderFields() then ties that lookup
 * to the master's jbren field, and openLookups() fills it together with the base's own lookups.
 */
#include "modules/stock/ufrmOrder.h"

#include "framework/ClassRegistry.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentHeader.h"
#include "modules/stock/PurchaseOrder.h"

namespace {
const WindowClassRegistration registration(
    QStringLiteral("TfrmOrder"), [] { return new TfrmOrder; }, QStringLiteral("采购订单"));

CommodityRowsWindow::Setup orderSetup()
{
    CommodityRowsWindow::Setup s;
    s.numberCaption = QStringLiteral("订货单号：");
    s.storageCaption = QStringLiteral("订货仓库：");
    s.quantityField = QStringLiteral("order_num");
    s.quantityCaption = QStringLiteral("订货数量");
    // coalesce makes a null storage_type count as 0, so that storage is listed; a bare <> would
    // drop it.
    s.storageSql = QStringLiteral("select storage_id,storage_name from zu_storage "
                                  "where coalesce(storage_type,0)<>-1 order by storage_id");
    s.costEditable = true;
    return s;
}
} // namespace

TfrmOrder::TfrmOrder(QWidget *parent)
    : CommodityRowsWindow(PurchaseOrder::kind(), orderSetup(), parent)
{
    setObjectName(QStringLiteral("frmOrder"));
    setWindowTitle(QStringLiteral("采购订单"));
    PurchaseOrder::prepareMaster(*q_master);
    PurchaseOrder::prepareDetail(*q_detail);
    q_jbren = new SqlDataSet(this);
    q_jbren->setObjectName(QStringLiteral("q_jbren"));
    q_jbren->setSql(QStringLiteral("select * from zu_employe where state=0 order by emp_code"));
    build();
}

void TfrmOrder::addHeaderFields(DocumentHeader &header)
{
    header.lookup(3, 2, QStringLiteral("经办人："), QStringLiteral("cxDBLookupComboBox2"), q_jbren,
                  QStringLiteral("emp_code"), QStringLiteral("emp_name"), QStringLiteral("jbren"));
}

void TfrmOrder::openLookups()
{
    CommodityRowsWindow::openLookups();
    // Closed first, so each call reads the employees again over the current connection.
    q_jbren->close();
    q_jbren->setConnectionName(getdbconn());
    q_jbren->open();
}
