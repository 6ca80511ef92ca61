#include "modules/stock/ufrmOrder.h"

#include "framework/ClassRegistry.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/LookupComboBox.h"
#include "modules/stock/PurchaseOrder.h"

#include <QGridLayout>
#include <QLabel>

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

void TfrmOrder::addHeaderFields(QGridLayout *layout, int row)
{
    layout->addWidget(new QLabel(QStringLiteral("经办人："), headerArea()), row, 2, Qt::AlignRight);
    auto *person = new LookupComboBox(headerArea());
    person->setObjectName(QStringLiteral("cxDBLookupComboBox2"));
    person->setListSource(q_jbren, QStringLiteral("emp_code"), QStringLiteral("emp_name"));
    person->setDataSource(q_master, QStringLiteral("jbren"));
    layout->addWidget(person, row, 3);
}

void TfrmOrder::openLookups()
{
    CommodityRowsWindow::openLookups();
    q_jbren->close();
    q_jbren->setConnectionName(getdbconn());
    q_jbren->open();
}

QString TfrmOrder::commodityLookupSql() const
{
    return QStringLiteral(
               "select zu_commodity.commodity_code,zu_commodity.bar,zu_commodity.cost_price,"
               "zu_commodity.sales_price,zu_commodity.sku_id,zu_commodity.stock,zu_commodity.style,"
               "zu_commodity.color,zu_goods.goods_name,zu_goods.units,zu_goods.num_iid,"
               "zu_brand.brand_name ") +
           supplierCommoditiesFrom() +
           QStringLiteral(" and (zu_commodity.commodity_code=:code or zu_commodity.bar=:code) "
                          "order by zu_commodity.commodity_code");
}

QString TfrmOrder::commodityPickSql() const
{
    return QStringLiteral(
               "select 0 as selected,zu_goods.goods_code,zu_goods.goods_name,zu_goods.norms,zu_goods.units,"
               "zu_goods.group_id,zu_goods_group.group_name,zu_brand.brand_name,zu_commodity.stock,"
               "zu_commodity.stock_money,zu_commodity.commodity_code,zu_commodity.bar,zu_commodity.style,"
               "zu_commodity.color,zu_commodity.cost_price,zu_commodity.sales_price,"
               "zu_commodity.last_cost_price,zu_commodity.num_iid,zu_commodity.sku_id ") +
           supplierCommoditiesFrom();
}
