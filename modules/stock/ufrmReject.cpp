/*
 * Sets up the supplier return window, where both the commodities offered and the quantities
 * accepted depend on the stock of the chosen return storage. The constructor connects value
 * changes of the master and detail sets to two checks: one keeps the storage fixed once rows
 * exist, the other limits the returned quantity. Both checks write corrections back into the same
 * sets, so m_checking is raised meanwhile to keep the handlers from answering their own changes.
 * The two select builders narrow the supplier's commodities to those in stock.
 */
#include "modules/stock/ufrmReject.h"

#include "common/MessageBox.h"
#include "framework/ClassRegistry.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/LookupComboBox.h"
#include "modules/stock/SupplierReturn.h"

#include <QTimer>

namespace {
const WindowClassRegistration registration(
    QStringLiteral("TfrmReject"), [] { return new TfrmReject; }, QStringLiteral("供应商退货单"));

CommodityRowsWindow::Setup rejectSetup()
{
    CommodityRowsWindow::Setup s;
    s.numberCaption = QStringLiteral("退货单号：");
    s.storageCaption = QStringLiteral("退货仓库：");
    s.quantityField = QStringLiteral("reject_num");
    s.quantityCaption = QStringLiteral("退货数量");
    // Only storages of type -1 are offered, the very ones that the order and receipt windows leave
    // out.
    s.storageSql = QStringLiteral("select storage_id,storage_name from zu_storage where storage_type=-1 "
                                  "order by storage_id");
    s.rowStorageRequired = QStringLiteral("【仓位】不能为空！");
    s.addSupplierRequired = QStringLiteral("供应商不能为空！");
    s.addStorageRequired = QStringLiteral("仓位不能为空！");
    return s;
}

// The return storage's stock of the commodity, for rows it holds above 0.
const QString returnStock =
    QStringLiteral(" inner join zu_stock on zu_stock.commodity_code=zu_commodity.commodity_code "
                   "inner join zu_storage on zu_storage.storage_id=zu_stock.storage_id ");
// Starts with "and", so it can only follow a select that already has a where condition. The
// :storage parameter has to be bound before the select is opened.
const QString returnStockWhere =
    QStringLiteral(" and zu_storage.storage_type=-1 and zu_stock.stock>0 and zu_storage.storage_id=:storage");
} // namespace

TfrmReject::TfrmReject(QWidget *parent)
    : CommodityRowsWindow(SupplierReturn::kind(), rejectSetup(), parent)
{
    setObjectName(QStringLiteral("frmReject"));
    setWindowTitle(QStringLiteral("供应商退货单"));
    SupplierReturn::prepareMaster(*q_master);
    SupplierReturn::prepareDetail(*q_detail);
    // 0 holds until documentOpened() puts in the storage of the return that was opened.
    q_detail->setParam(QStringLiteral("storage_id"), 0);
    build();
    connect(q_master, &SqlDataSet::valueChanged, this, [this](int, const QString &field) {
        if (field.compare(QLatin1String("storage_id"), Qt::CaseInsensitive) == 0 && !m_checking)
            guard([this] { cxDBLookupComboBox1PropertiesChange(); });
    });
    connect(q_detail, &SqlDataSet::valueChanged, this, [this](int, const QString &field) {
        if (field.compare(QLatin1String("reject_num"), Qt::CaseInsensitive) != 0 || m_checking)
            return;
        // The check posts the row, so it is put off until control is back in the event loop and
        // the change that raised this signal is finished. With this as context, the call is
        // dropped if the window is destroyed first.
        QTimer::singleShot(0, this, [this] {
            guard([this] { cxGrid1DBTableView1reject_numPropertiesEditValueChanged(); });
        });
    });
}

void TfrmReject::documentOpened()
{
    CommodityRowsWindow::documentOpened();
    // 0 means that no storage is chosen; a null storage_id also becomes 0 through toInt().
    FOldStorageID = q_master->isEmpty() ? 0 : q_master->value(QStringLiteral("storage_id")).toInt();
    // The stock shown is the return storage's: the rows are read for the storage just opened.
    if (!q_master->isEmpty() &&
        q_detail->param(QStringLiteral("storage_id")) != q_master->value(QStringLiteral("storage_id"))) {
        q_detail->close();
        q_detail->setParam(QStringLiteral("storage_id"), q_master->value(QStringLiteral("storage_id")));
        q_detail->open();
    }
}

// FOldStorageID holds the last accepted storage. With rows present and 5 accepted, choosing 7 puts
// 5 back and shows the error; without rows, 7 is accepted and remembered.
void TfrmReject::cxDBLookupComboBox1PropertiesChange()
{
    if (q_master->isEmpty())
        return;
    const int storage = q_master->value(QStringLiteral("storage_id")).toInt();
    if (storage == FOldStorageID)
        return;
    if (q_detail->recordCount() > 0) {
        m_checking = true;
        // An old value of 0 is written back as null, so the field becomes empty again and does not
        // point to a storage numbered 0.
        q_master->setValue(QStringLiteral("storage_id"),
                           FOldStorageID == 0 ? QVariant() : QVariant(FOldStorageID));
        m_checking = false;
        MessageBox::error(this, QStringLiteral("添加明细后，不能更改再【仓位】！"));
        return;
    }
    FOldStorageID = storage;
}

void TfrmReject::cxGrid1DBTableView1reject_numPropertiesEditValueChanged()
{
    if (q_detail->isEmpty())
        return;
    // Posts a pending edit first, so the comparison below works on the row as entered.
    if (q_detail->state() != SqlDataSet::State::Browse)
        q_detail->post();
    bool cut = false;
    // The limit is the stock value carried by the row itself, which was read for the return's
    // storage. cut reports whether the quantity had to be lowered.
    const double allowed = SupplierReturn::allowedQuantity(q_detail->value(QStringLiteral("reject_num")),
                                                           q_detail->value(QStringLiteral("stock")), &cut);
    if (!cut)
        return;
    MessageBox::error(this, QStringLiteral("退货数量不能大于库存数量！"));
    // Raised around both setValue() and post(), since the write to reject_num would otherwise
    // schedule this check again.
    m_checking = true;
    q_detail->setValue(QStringLiteral("reject_num"), allowed);
    q_detail->post();
    m_checking = false;
}

QString TfrmReject::commodityLookupSql() const
{
    QString from = supplierCommoditiesFrom();
    // Puts the stock joins in front of the where clause: "from a where b" becomes "from a inner
    // join zu_stock ... where b". This relies on the base text containing a lower-case " where "
    // with a space on both sides; without a match the joins would be missing and the zu_stock
    // columns unknown.
    from.replace(QStringLiteral(" where "), returnStock + QStringLiteral("where "));
    // One typed value is tried both as commodity code and as bar code through the same :code
    // parameter.
    return QStringLiteral(
               "select zu_commodity.commodity_code,zu_commodity.bar,zu_commodity.cost_price,"
               "zu_commodity.sales_price,zu_commodity.sku_id,zu_commodity.style,zu_commodity.color,"
               "zu_stock.stock,zu_goods.goods_name,zu_goods.units,zu_goods.num_iid,"
               "zu_brand.brand_name ") +
           from + returnStockWhere +
           QStringLiteral(" and (zu_commodity.commodity_code=:code or zu_commodity.bar=:code) "
                          "order by zu_commodity.commodity_code");
}

QString TfrmReject::commodityPickSql() const
{
    QString from = supplierCommoditiesFrom();
    from.replace(QStringLiteral(" where "), returnStock + QStringLiteral("where "));
    // Uses the same joins and stock conditions as the lookup but no :code, so it yields every
    // matching commodity. selected starts at 0, leaving each row unpicked.
    return QStringLiteral(
               "select 0 as selected,zu_goods.goods_code,zu_goods.goods_name,zu_goods.norms,zu_goods.units,"
               "zu_goods.group_id,zu_goods_group.group_name,zu_brand.brand_name,zu_stock.stock,"
               "zu_stock.stock_cmoney as stock_money,zu_commodity.commodity_code,zu_commodity.bar,"
               "zu_commodity.style,zu_commodity.color,zu_commodity.cost_price,zu_commodity.sales_price,"
               "zu_commodity.last_cost_price,zu_commodity.num_iid,zu_commodity.sku_id ") +
           from + returnStockWhere;
}
