/*
 * Sets up the purchase receipt window on the shared commodity-rows window and adds a button that
 * fills a receipt from an order. That button opens an empty receipt, runs TfrmOrderList as a
 * picker, and copies the chosen order's header and rows into the inherited master and detail sets.
 * The copied data is posted to these sets only; saving the receipt remains a separate step.
 */
#include "modules/stock/ufrmPurch.h"

#include "common/MessageBox.h"
#include "framework/ClassRegistry.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentHeader.h"
#include "modules/stock/PurchaseOrder.h"
#include "modules/stock/PurchaseReceipt.h"
#include "modules/stock/ufrmOrderList.h"

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmPurch"), [] { return new TfrmPurch; }, QStringLiteral("进货单"));

CommodityRowsWindow::Setup purchSetup()
{
    CommodityRowsWindow::Setup s;
    s.numberCaption = QStringLiteral("进货单号：");
    s.storageCaption = QStringLiteral("进货仓库：");
    s.quantityField = QStringLiteral("purch_num");
    s.quantityCaption = QStringLiteral("进货数量");
    s.storageSql = QStringLiteral("select storage_id,storage_name from zu_storage where "
                                  "coalesce(storage_type,0)<>-1 order by storage_id");
    // The receipt finds a supplier by its code whatever the supplier's state.
    s.supplier.activeOnly = false;
    return s;
}

} // namespace

TfrmPurch::TfrmPurch(QWidget *parent)
    : CommodityRowsWindow(PurchaseReceipt::kind(), purchSetup(), parent)
{
    setObjectName(QStringLiteral("frmPurch"));
    setWindowTitle(QStringLiteral("进货单"));
    PurchaseReceipt::prepareMaster(*q_master);
    PurchaseReceipt::prepareDetail(*q_detail);
    build({{QStringLiteral("m_LBOrder"), QStringLiteral("订单收货"), QStyle::SP_ArrowDown, [this] { m_LBOrderClick(); }}});
}

void TfrmPurch::addHeaderFields(DocumentHeader &header)
{
    header.editor(0, 2, QStringLiteral("订货单号："), QStringLiteral("cxDBTextEdit2"), QStringLiteral("order_id"), true);
}

void TfrmPurch::m_LBOrderClick()
{
    if (!MessageBox::question(this, QStringLiteral("真的要依【订货单】进货吗？")))
        return;
    // Clearing the number first makes myOpenPurch() start a new receipt instead of reopening the
    // current one. This happens before the picker is shown, so cancelling the picker leaves the
    // empty receipt open.
    FDocID.clear();
    myOpenPurch();
    TfrmOrderList orders;
    // The picker takes its button rights from this window, and both calls have to come before
    // exec().
    orders.inheritButtons(*this);
    orders.showAsPicker();
    if (orders.exec() != QDialog::Accepted)
        return;
    // The set belongs to the local picker, so the pointer is good only until this method returns.
    SqlDataSet *order = orders.masterQuery();
    if (order->isEmpty())
        return;
    // The order's header, then its rows with the ordered quantities; the receipt stays unsaved.
    quietly([this, order] {
        for (const char *field : {"order_id", "supplier_code", "supplier_name", "storage_id", "memo"})
            q_master->setValue(QString::fromLatin1(field), order->value(QString::fromLatin1(field)));
        q_master->post();
        // Keeps the supplier entry's remembered code in step with the code just written to the
        // master.
        supplierEntry()->FOldSupplierCode = order->value(QStringLiteral("supplier_code")).toString();
        SqlDataSet rows;
        PurchaseOrder::prepareDetail(rows);
        rows.setConnectionName(getdbconn());
        rows.setParam(QStringLiteral("order_id"), order->value(QStringLiteral("order_id")));
        rows.open();
        for (int r = 0; r < rows.recordCount(); ++r) {
            q_detail->append();
            // The quantity is copied by hand because its field name differs: an order_num of 12
            // becomes a purch_num of 12. The loop below matches fields by equal names.
            q_detail->setValue(QStringLiteral("purch_num"), rows.valueAt(r, QStringLiteral("order_num")));
            for (int i = 0; i < q_detail->fieldCount(); ++i) {
                const QString field = q_detail->fieldName(i);
                // Skips fields that are not plain data, fields the order's rows lack, and
                // purch_id, so that an order row can never overwrite the receipt's own number.
                if (q_detail->fieldKind(i) != SqlDataSet::FieldKind::Data ||
                    field == QLatin1String("purch_id") || !rows.hasField(field))
                    continue;
                q_detail->setValue(field, rows.valueAt(r, field));
            }
            q_detail->post();
        }
        q_detail->first();
    });
    // Brings the header up to date with the values written inside quietly().
    m_header->refresh();
}
