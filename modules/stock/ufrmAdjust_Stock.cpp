#include "modules/stock/ufrmAdjust_Stock.h"

#include "common/MessageBox.h"
#include "dialogs/ufrmCommoditySelected.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/FieldLineEdit.h"
#include "framework/editors/LookupComboBox.h"
#include "modules/stock/StockAdjustment.h"
#include "modules/stock/StockWindowParts.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmAdjust_Stock"), [] { return new TfrmAdjust_Stock; }, QStringLiteral("库存调整单"));

const QString storageEditor = QStringLiteral("cxDBLookupComboBox1");

// Enabled commodities with the given storage's stock: outer for the typed code (a commodity
// without stock there can be adjusted in), inner for the picker.
const QString commodities = QStringLiteral(
    "from zu_commodity inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
    "left join zu_goods_group on zu_goods_group.group_id=zu_goods.group_id "
    "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
    "%1 join zu_stock on zu_stock.commodity_code=zu_commodity.commodity_code and zu_stock.storage_id=:storage "
    "where zu_goods.state=0 and zu_commodity.state=0");

} // namespace

TfrmAdjust_Stock::TfrmAdjust_Stock(QWidget *parent)
    : DocumentWindow(StockAdjustment::kind(), parent)
{
    setObjectName(QStringLiteral("frmAdjust_Stock"));
    setWindowTitle(QStringLiteral("库存调整单"));
    StockAdjustment::prepareMaster(*q_master);
    StockAdjustment::prepareDetail(*q_detail);
    q_storage = StockWindowParts::storageList(this, QStringLiteral("q_storage"));
    buildToolbar();
    buildHeader();
    buildGrid();
}

void TfrmAdjust_Stock::buildHeader()
{
    QWidget *area = headerArea();
    auto *layout = new QGridLayout(area);
    layout->addWidget(new QLabel(QStringLiteral("调整单号："), area), 0, 0, Qt::AlignRight);
    layout->addWidget(StockWindowParts::fieldEditor(area, QStringLiteral("cxDBTextEdit1"), q_master,
                                                    QStringLiteral("adjust_stock_id"), true),
                      0, 1);
    layout->addWidget(new QLabel(QStringLiteral("调整仓库："), area), 1, 0, Qt::AlignRight);
    m_storage = new LookupComboBox(area);
    m_storage->setObjectName(storageEditor);
    m_storage->setListSource(q_storage, QStringLiteral("storage_id"), QStringLiteral("storage_name"));
    m_storage->setDataSource(q_master, QStringLiteral("storage_id"));
    connect(m_storage, &LookupComboBox::keyChosen, this,
            [this] { guard([this] { cxDBLookupComboBox1PropertiesChange(); }); });
    layout->addWidget(m_storage, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("备注："), area), 1, 2, Qt::AlignRight);
    layout->addWidget(
        StockWindowParts::fieldEditor(area, QStringLiteral("cxDBTextEdit3"), q_master, QStringLiteral("memo"), false),
        1, 3);
    m_money = StockWindowParts::valueLabel(layout, area, 2, 0, QStringLiteral("库存调整金额："),
                                           QStringLiteral("lbMoney"));
    m_input = StockWindowParts::valueLabel(layout, area, 2, 2, QStringLiteral("录入："), QStringLiteral("lbInput"));
    m_audit = StockWindowParts::valueLabel(layout, area, 3, 2, QStringLiteral("审核："), QStringLiteral("lbAudit"));
    m_state = StockWindowParts::stateLabel(layout, area, 0, 4);
    layout->setColumnStretch(3, 1);
    connect(q_master, &SqlDataSet::reset, this, &TfrmAdjust_Stock::refreshLabels);
    connect(q_master, &SqlDataSet::currentChanged, this, &TfrmAdjust_Stock::refreshLabels);
    connect(q_master, &SqlDataSet::valueChanged, this, &TfrmAdjust_Stock::refreshLabels);
}

void TfrmAdjust_Stock::buildGrid()
{
    StockWindowParts::addColumns(grid(), {{"seq", "序号", 40, ""},
                                          {"commodity_code", "商品代码", 90, ""},
                                          {"bar", "商品条码", 100, ""},
                                          {"goods_name", "商品名称", 160, ""},
                                          {"stock_num", "调整库存", 70, "0.##"},
                                          {"stock", "调整前库存", 80, "0.##"},
                                          {"cost_price", "进价", 70, "0.00"},
                                          {"sales_price", "售价", 70, "0.00"},
                                          {"style", "款式", 60, ""},
                                          {"color", "颜色", 60, ""},
                                          {"units", "单位", 40, ""},
                                          {"brand_name", "品牌名称", 80, ""},
                                          {"num_iid", "淘宝代码", 100, ""},
                                          {"sum_cost_price", "合计金额", 80, "0.00"}},
                                 {QStringLiteral("commodity_code"), QStringLiteral("stock_num")});
    DataGrid *view = grid();
    view->setColumnPickButton(view->columnOfField(QStringLiteral("commodity_code")), true);
    connect(view, &DataGrid::pickRequested, this, [this](int row, const QString &field) {
        if (field == QLatin1String("commodity_code"))
            guard([this, row] { cxGrid1DBTableView1commodity_codePropertiesButtonClick(row); });
    });
    watchTypedField(QStringLiteral("commodity_code"),
                    [this] { cxGrid1DBTableView1commodity_codePropertiesEditValueChanged(); });
    enterMovesOn(QStringLiteral("stock_num"), QStringLiteral("commodity_code"));
}

void TfrmAdjust_Stock::openLookups()
{
    q_storage->close();
    q_storage->setConnectionName(getdbconn());
    q_storage->open();
}

void TfrmAdjust_Stock::documentOpened()
{
    FOldStorageID = q_master->isEmpty() ? QVariant() : q_master->value(QStringLiteral("storage_id"));
    refreshLabels();
}

void TfrmAdjust_Stock::refreshLabels()
{
    const bool has = q_master->isOpen() && !q_master->isEmpty();
    auto text = [&](const char *field) { return has ? q_master->value(QString::fromLatin1(field)).toString() : QString(); };
    m_money->setText(has ? QString::number(q_master->value(QStringLiteral("stock_money")).toDouble(), 'f', 2) : QString());
    m_input->setText(text("input_ren") + QLatin1Char(' ') + text("input_time"));
    m_audit->setText(text("audit_ren") + QLatin1Char(' ') + text("audit_time"));
    m_state->setText(has ? text("state_name") : kind().stateName(0));
}

bool TfrmAdjust_Stock::headerReadyForRows()
{
    if (!q_master->isEmpty() && !q_master->value(QStringLiteral("storage_id")).toString().isEmpty())
        return true;
    refuse(QStringLiteral("【调整仓库】不能为空！！"), storageEditor);
    return false;
}

void TfrmAdjust_Stock::cxDBLookupComboBox1PropertiesChange()
{
    if (FPrefilled || !q_master->isOpen() || q_master->isEmpty())
        return;
    const QVariant chosen = q_master->value(QStringLiteral("storage_id"));
    if (chosen.toString() == FOldStorageID.toString())
        return;
    if (q_detail->recordCount() > 0) {
        q_master->setValue(QStringLiteral("storage_id"), FOldStorageID);
        MessageBox::error(this, QStringLiteral("添加明细后，不能更改再【仓位】！"));
        return;
    }
    FOldStorageID = chosen;
}

void TfrmAdjust_Stock::cxGrid1DBTableView1commodity_codePropertiesEditValueChanged()
{
    TypedCode entry;
    entry.codeField = QStringLiteral("commodity_code");
    entry.focusField = QStringLiteral("stock_num");
    entry.defaults = {{QStringLiteral("stock_num"), 0}};
    entry.duplicateMessage = QStringLiteral("此商品已存在,不能重复！");
    entry.lookup = [this](const QVariant &code, bool *found) {
        return firstRow(
            QStringLiteral("select zu_commodity.commodity_code,zu_commodity.bar,zu_commodity.cost_price,"
                           "zu_commodity.sales_price,zu_commodity.sku_id,zu_commodity.style,zu_commodity.color,"
                           "zu_stock.stock,zu_goods.goods_name,zu_goods.units,zu_goods.num_iid,zu_brand.brand_name ") +
                commodities.arg(QStringLiteral("left")) +
                QStringLiteral(" and (zu_commodity.commodity_code=:code or zu_commodity.bar=:code) "
                               "order by zu_commodity.commodity_code"),
            {{QStringLiteral("storage"), q_master->value(QStringLiteral("storage_id"))}, {QStringLiteral("code"), code}},
            found);
    };
    enterTypedCode(entry);
}

void TfrmAdjust_Stock::cxGrid1DBTableView1commodity_codePropertiesButtonClick(int row)
{
    if (!headerReadyForRows())
        return;
    TfrmCommoditySelected picker;
    picker.mainQuery()->setSql(
        QStringLiteral("select 0 as selected,zu_goods.goods_code,zu_goods.goods_name,zu_goods.norms,zu_goods.units,"
                       "zu_goods.group_id,zu_goods_group.group_name,zu_brand.brand_name,zu_stock.stock,"
                       "zu_stock.stock_cmoney stock_money,zu_commodity.commodity_code,zu_commodity.bar,"
                       "zu_commodity.style,zu_commodity.color,zu_commodity.cost_price,zu_commodity.sales_price,"
                       "zu_commodity.last_cost_price,zu_commodity.num_iid,zu_commodity.sku_id ") +
        commodities.arg(QStringLiteral("inner")));
    picker.mainQuery()->setParam(QStringLiteral("storage"), q_master->value(QStringLiteral("storage_id")));
    if (picker.exec() != QDialog::Accepted)
        return;
    takePickedRows(row, picker.chosenRows(), QStringLiteral("commodity_code"), {{QStringLiteral("stock_num"), 0}},
                   true);
}

void TfrmAdjust_Stock::prefill(int storageId, const QString &takeId, const QList<QVariantMap> &rows)
{
    FPrefilled = true;
    FDocID.clear();
    openLookups();
    myOpen();
    q_master->append();
    q_master->setValue(QStringLiteral("storage_id"), storageId);
    q_master->setValue(QStringLiteral("memo"), QStringLiteral("盘点库存调整"));
    q_master->setValue(QStringLiteral("take_id"), takeId);
    q_master->setValue(QStringLiteral("stock_type"), 1);
    q_master->setValue(QStringLiteral("adjust_stock_state"), 0);
    q_master->post();
    for (const QVariantMap &row : rows) {
        q_detail->append();
        fillDetailRow(row);
    }
    if (!q_detail->isEmpty())
        q_detail->first();
    headerArea()->setEnabled(false);
    grid()->setReadOnly(true);
    refreshLabels();
}
