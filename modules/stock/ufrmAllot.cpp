#include "modules/stock/ufrmAllot.h"

#include "common/MessageBox.h"
#include "db/procedures/StockMovement.h"
#include "dialogs/ufrmCommoditySelected.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/FieldLineEdit.h"
#include "framework/editors/LookupComboBox.h"
#include "modules/stock/StockTransfer.h"
#include "modules/stock/StockWindowParts.h"

#include <QGridLayout>
#include <QLabel>

#include <cmath>

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmAllot"), [] { return new TfrmAllot; }, QStringLiteral("仓库调拨单"));

QString outputStock(const QString &brandJoin)
{
    return QStringLiteral(
               "zu_stock.stock,%1 cost_price,%2 sales_price from zu_commodity "
               "inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
               "left join zu_goods_group on zu_goods_group.group_id=zu_goods.group_id "
               "%3 join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
               "inner join zu_stock on zu_stock.commodity_code=zu_commodity.commodity_code "
               "where zu_goods.state=0 and zu_commodity.state=0 and zu_stock.stock>0 and zu_stock.storage_id=:storage")
        .arg(StockMovement::average(QStringLiteral("zu_stock.stock_cmoney"), QStringLiteral("zu_stock.stock")),
             StockMovement::average(QStringLiteral("zu_stock.stock_smoney"), QStringLiteral("zu_stock.stock")),
             brandJoin);
}

} // namespace

QString TfrmAllot::typedCommodity()
{
    return QStringLiteral("select zu_commodity.commodity_code,zu_commodity.bar,zu_commodity.sku_id,zu_commodity.style,"
                          "zu_commodity.color,zu_goods.goods_name,zu_goods.units,zu_goods.num_iid,zu_brand.brand_name,") +
           outputStock(QStringLiteral("inner")) +
           QStringLiteral(" and (zu_commodity.commodity_code=:code or zu_commodity.bar=:code) "
                          "order by zu_commodity.commodity_code");
}

TfrmAllot::TfrmAllot(QWidget *parent)
    : DocumentWindow(StockTransfer::kind(), parent)
{
    setObjectName(QStringLiteral("frmAllot"));
    setWindowTitle(QStringLiteral("仓库调拨单"));
    StockTransfer::prepareMaster(*q_master);
    StockTransfer::prepareDetail(*q_detail);
    q_out_storage = StockWindowParts::storageList(this, QStringLiteral("q_out_storage"));
    q_in_storage = StockWindowParts::storageList(this, QStringLiteral("q_in_storage"));
    buildToolbar();
    buildHeader();
    buildGrid();
}

void TfrmAllot::buildHeader()
{
    QWidget *area = headerArea();
    auto *layout = new QGridLayout(area);
    layout->addWidget(new QLabel(QStringLiteral("调拨单号："), area), 0, 0, Qt::AlignRight);
    layout->addWidget(
        StockWindowParts::fieldEditor(area, QStringLiteral("cxDBTextEdit1"), q_master, QStringLiteral("allot_id"), true),
        0, 1);
    auto storage = [&](const char *name, const char *caption, SqlDataSet *list, const char *field, int row) {
        layout->addWidget(new QLabel(QString::fromUtf8(caption), area), row, 0, Qt::AlignRight);
        auto *box = new LookupComboBox(area);
        box->setObjectName(QString::fromLatin1(name));
        box->setListSource(list, QStringLiteral("storage_id"), QStringLiteral("storage_name"));
        box->setDataSource(q_master, QString::fromLatin1(field));
        layout->addWidget(box, row, 1);
        return box;
    };
    LookupComboBox *output = storage("cxDBLookupComboBox1", "调出仓库：", q_out_storage, "output_storage", 1);
    connect(output, &LookupComboBox::keyChosen, this, [this] { guard([this] { cxDBLookupComboBox1PropertiesChange(); }); });
    storage("cxDBLookupComboBox2", "调入仓库：", q_in_storage, "input_storage", 2);
    layout->addWidget(new QLabel(QStringLiteral("备注："), area), 1, 2, Qt::AlignRight);
    layout->addWidget(
        StockWindowParts::fieldEditor(area, QStringLiteral("cxDBTextEdit3"), q_master, QStringLiteral("memo"), false), 1,
        3);
    m_money = StockWindowParts::valueLabel(layout, area, 2, 2, QStringLiteral("调拨金额："), QStringLiteral("lbMoney"));
    m_input = StockWindowParts::valueLabel(layout, area, 3, 0, QStringLiteral("录入："), QStringLiteral("lbInput"));
    m_audit = StockWindowParts::valueLabel(layout, area, 3, 2, QStringLiteral("审核："), QStringLiteral("lbAudit"));
    m_state = StockWindowParts::stateLabel(layout, area, 0, 4);
    layout->setColumnStretch(3, 1);
    connect(q_master, &SqlDataSet::reset, this, &TfrmAllot::refreshLabels);
    connect(q_master, &SqlDataSet::valueChanged, this, &TfrmAllot::refreshLabels);
}

void TfrmAllot::buildGrid()
{
    StockWindowParts::addColumns(grid(), {{"seq", "序号", 40, ""},
                                          {"commodity_code", "商品代码", 90, ""},
                                          {"bar", "商品条码", 100, ""},
                                          {"goods_name", "商品名称", 160, ""},
                                          {"allot_num", "调拨数量", 70, "0.##"},
                                          {"stock", "实时库存", 70, "0.##"},
                                          {"cost_price", "进价", 70, "0.00"},
                                          {"sales_price", "售价", 70, "0.00"},
                                          {"style", "款式", 60, ""},
                                          {"color", "颜色", 60, ""},
                                          {"units", "单位", 40, ""},
                                          {"brand_name", "品牌名称", 80, ""},
                                          {"num_iid", "淘宝代码", 100, ""},
                                          {"sum_cost_price", "合计金额", 80, "0.00"}},
                                 {QStringLiteral("commodity_code"), QStringLiteral("allot_num")});
    DataGrid *view = grid();
    view->setColumnPickButton(view->columnOfField(QStringLiteral("commodity_code")), true);
    connect(view, &DataGrid::pickRequested, this, [this](int row, const QString &field) {
        if (field == QLatin1String("commodity_code"))
            guard([this, row] { cxGrid1DBTableView1commodity_codePropertiesButtonClick(row); });
    });
    watchTypedField(QStringLiteral("commodity_code"),
                    [this] { cxGrid1DBTableView1commodity_codePropertiesEditValueChanged(); });
    watchTypedField(QStringLiteral("allot_num"), [this] { cxGrid1DBTableView1allot_numPropertiesEditValueChanged(); });
    enterMovesOn(QStringLiteral("allot_num"), QStringLiteral("commodity_code"));
}

void TfrmAllot::openLookups()
{
    for (SqlDataSet *list : {q_out_storage, q_in_storage}) {
        list->close();
        list->setConnectionName(getdbconn());
        list->open();
    }
}

void TfrmAllot::documentOpened()
{
    FOldStorageID = q_master->isEmpty() ? QVariant() : q_master->value(QStringLiteral("output_storage"));
    refreshLabels();
}

void TfrmAllot::refreshLabels()
{
    const bool has = q_master->isOpen() && !q_master->isEmpty();
    auto text = [&](const char *field) { return has ? q_master->value(QString::fromLatin1(field)).toString() : QString(); };
    m_money->setText(has ? QString::number(q_master->value(QStringLiteral("allot_money")).toDouble(), 'f', 2) : QString());
    m_input->setText(text("input_ren") + QLatin1Char(' ') + text("input_time"));
    m_audit->setText(text("audit_ren") + QLatin1Char(' ') + text("audit_time"));
    m_state->setText(has ? text("state_name") : kind().stateName(0));
}

bool TfrmAllot::headerReadyForRows()
{
    if (const DocumentRequiredField *missing = [this]() -> const DocumentRequiredField * {
            for (const DocumentRequiredField &field : kind().requiredFields) {
                if (q_master->isEmpty() || q_master->value(field.column).toString().isEmpty())
                    return &field;
            }
            return nullptr;
        }()) {
        refuse(missing->message, missing->editor);
        return false;
    }
    return true;
}

void TfrmAllot::cxDBLookupComboBox1PropertiesChange()
{
    if (!q_master->isOpen() || q_master->isEmpty())
        return;
    const QVariant chosen = q_master->value(QStringLiteral("output_storage"));
    if (chosen.toString() == FOldStorageID.toString())
        return;
    if (q_detail->recordCount() > 0) {
        q_master->setValue(QStringLiteral("output_storage"), FOldStorageID);
        MessageBox::error(this, QStringLiteral("添加明细后，不能更改再【仓位】！"));
        return;
    }
    FOldStorageID = chosen;
}

void TfrmAllot::cxGrid1DBTableView1commodity_codePropertiesEditValueChanged()
{
    TypedCode entry;
    entry.codeField = QStringLiteral("commodity_code");
    entry.focusField = QStringLiteral("allot_num");
    entry.defaults = {{QStringLiteral("allot_num"), 0}};
    entry.duplicateMessage = QStringLiteral("此商品已存在,不能重复！");
    entry.lookup = [this](const QVariant &code, bool *found) {
        return firstRow(typedCommodity(),
                        {{QStringLiteral("storage"), q_master->value(QStringLiteral("output_storage"))},
                         {QStringLiteral("code"), code}},
                        found);
    };
    enterTypedCode(entry);
}

void TfrmAllot::cxGrid1DBTableView1commodity_codePropertiesButtonClick(int row)
{
    if (!headerReadyForRows())
        return;
    TfrmCommoditySelected picker;
    picker.mainQuery()->setSql(
        QStringLiteral("select 0 as selected,zu_goods.goods_code,zu_goods.goods_name,zu_goods.norms,zu_goods.units,"
                       "zu_goods.group_id,zu_goods_group.group_name,zu_brand.brand_name,zu_commodity.commodity_code,"
                       "zu_commodity.bar,zu_commodity.style,zu_commodity.color,zu_commodity.last_cost_price,"
                       "zu_commodity.num_iid,zu_commodity.sku_id,") +
        outputStock(QStringLiteral("left")));
    picker.mainQuery()->setParam(QStringLiteral("storage"), q_master->value(QStringLiteral("output_storage")));
    if (picker.exec() != QDialog::Accepted)
        return;
    takePickedRows(row, picker.chosenRows(), QStringLiteral("commodity_code"), {{QStringLiteral("allot_num"), 0}},
                   true);
}

void TfrmAllot::cxGrid1DBTableView1allot_numPropertiesEditValueChanged()
{
    if (q_detail->isEmpty())
        return;
    q_detail->post();
    // Whole numbers as the user counts them; a row without a stock row has stock 0.
    const double quantity = std::nearbyint(q_detail->value(QStringLiteral("allot_num")).toDouble());
    const double stock = std::nearbyint(q_detail->value(QStringLiteral("stock")).toDouble());
    if (quantity <= stock)
        return;
    MessageBox::error(this, QStringLiteral("此商品不能大于库存数量！"));
    fillDetailRow({{QStringLiteral("allot_num"), stock}});
}
