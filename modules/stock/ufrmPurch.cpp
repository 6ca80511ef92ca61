#include "modules/stock/ufrmPurch.h"

#include "common/MessageBox.h"
#include "db/SqlStatement.h"
#include "dialogs/ufrmCommoditySelected.h"
#include "dialogs/ufrmSupplierSelected.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/FieldLineEdit.h"
#include "framework/editors/LookupComboBox.h"
#include "modules/stock/PurchaseOrder.h"
#include "modules/stock/PurchaseReceipt.h"
#include "modules/stock/ufrmOrderList.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QSqlQuery>

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmPurch"), [] { return new TfrmPurch; }, QStringLiteral("进货单"));

const QString supplierRequired = QStringLiteral("【供应商】不能为空！");
const QString supplierEditor = QStringLiteral("cxDBButtonEdit1");

// The commodities of the receipt's supplier that are in use, as the code entry and the picker
// offer them.
const QString supplierCommodities = QStringLiteral(
    "from zu_commodity inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
    "left join zu_goods_group on zu_goods_group.group_id=zu_goods.group_id "
    "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
    "inner join zu_supplier_goods on zu_supplier_goods.goods_code=zu_goods.goods_code "
    "where zu_goods.state=0 and zu_commodity.state=0 and zu_supplier_goods.supplier_code=:supplier");

QLabel *addLabel(QGridLayout *layout, QWidget *parent, int row, int column, const QString &caption)
{
    layout->addWidget(new QLabel(caption, parent), row, column, Qt::AlignRight);
    auto *value = new QLabel(parent);
    layout->addWidget(value, row, column + 1);
    return value;
}

} // namespace

TfrmPurch::TfrmPurch(QWidget *parent)
    : DocumentWindow(PurchaseReceipt::kind(), parent)
{
    setObjectName(QStringLiteral("frmPurch"));
    setWindowTitle(QStringLiteral("进货单"));
    PurchaseReceipt::prepareMaster(*q_master);
    PurchaseReceipt::prepareDetail(*q_detail);
    q_storage = new SqlDataSet(this);
    q_storage->setObjectName(QStringLiteral("q_storage"));
    q_storage->setSql(QStringLiteral("select storage_id,storage_name from zu_storage where "
                                     "coalesce(storage_type,0)<>-1 order by storage_id"));
    buildToolbar({{QStringLiteral("m_LBOrder"), QStringLiteral("订单收货"), QStyle::SP_ArrowDown,
                   [this] { m_LBOrderClick(); }}});
    buildHeader();
    buildGrid();
}

void TfrmPurch::buildHeader()
{
    auto *layout = new QGridLayout(headerArea());
    QWidget *area = headerArea();
    auto lineEditor = [&](const QString &name, const QString &field, bool readOnly) {
        auto *edit = new FieldLineEdit(area);
        edit->setObjectName(name);
        edit->setDataSource(q_master, field);
        edit->setReadOnly(readOnly);
        return edit;
    };
    layout->addWidget(new QLabel(QStringLiteral("进货单号："), area), 0, 0, Qt::AlignRight);
    layout->addWidget(lineEditor(QStringLiteral("cxDBTextEdit1"), QStringLiteral("purch_id"), true), 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("订货单号："), area), 0, 2, Qt::AlignRight);
    layout->addWidget(lineEditor(QStringLiteral("cxDBTextEdit2"), QStringLiteral("order_id"), true), 0, 3);
    m_state = new QLabel(area);
    m_state->setObjectName(QStringLiteral("lbState"));
    m_state->setStyleSheet(QStringLiteral("color: red; font-size: 20pt; font-weight: bold;"));
    layout->addWidget(m_state, 0, 4, 2, 2, Qt::AlignCenter);

    layout->addWidget(new QLabel(QStringLiteral("供应商："), area), 1, 0, Qt::AlignRight);
    m_supplier = lineEditor(supplierEditor, QStringLiteral("supplier_code"), false);
    QAction *pick = m_supplier->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                          QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("cxDBButtonEdit1Button"));
    connect(pick, &QAction::triggered, this,
            [this] { guard([this] { cxDBButtonEdit1PropertiesButtonClick(); }); });
    connect(m_supplier, &QLineEdit::editingFinished, this,
            [this] { guard([this] { cxDBButtonEdit1PropertiesEditValueChanged(); }); });
    layout->addWidget(m_supplier, 1, 1);
    m_supplierName = new QLabel(area);
    m_supplierName->setObjectName(QStringLiteral("lbSupplierName"));
    layout->addWidget(m_supplierName, 1, 2, 1, 2);

    layout->addWidget(new QLabel(QStringLiteral("进货仓库："), area), 2, 0, Qt::AlignRight);
    m_storage = new LookupComboBox(area);
    m_storage->setObjectName(QStringLiteral("cxDBLookupComboBox1"));
    m_storage->setListSource(q_storage, QStringLiteral("storage_id"), QStringLiteral("storage_name"));
    m_storage->setDataSource(q_master, QStringLiteral("storage_id"));
    layout->addWidget(m_storage, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("备注："), area), 2, 2, Qt::AlignRight);
    layout->addWidget(lineEditor(QStringLiteral("cxDBTextEdit3"), QStringLiteral("memo"), false), 2, 3);
    m_money = addLabel(layout, area, 2, 4, QStringLiteral("合计金额："));
    m_money->setObjectName(QStringLiteral("lbMoney"));
    m_money->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));

    m_input = addLabel(layout, area, 3, 0, QStringLiteral("录入："));
    m_input->setObjectName(QStringLiteral("lbInput"));
    m_audit = addLabel(layout, area, 3, 2, QStringLiteral("审核："));
    m_audit->setObjectName(QStringLiteral("lbAudit"));
    layout->setColumnStretch(3, 1);

    connect(q_master, &SqlDataSet::reset, this, &TfrmPurch::refreshLabels);
    connect(q_master, &SqlDataSet::currentChanged, this, &TfrmPurch::refreshLabels);
    connect(q_master, &SqlDataSet::valueChanged, this, &TfrmPurch::refreshLabels);
}

void TfrmPurch::buildGrid()
{
    DataGrid *view = grid();
    const struct
    {
        const char *field;
        const char *caption;
        int width;
        const char *format;
    } columns[] = {
        {"seq", "序号", 40, ""},
        {"commodity_code", "商品代码", 90, ""},
        {"bar", "商品条码", 100, ""},
        {"goods_name", "商品名称", 160, ""},
        {"purch_num", "进货数量", 70, "0.##"},
        {"cost_price", "进价", 70, "0.00"},
        {"sales_price", "售价", 70, "0.00"},
        {"style", "款式", 60, ""},
        {"color", "颜色", 60, ""},
        {"stock", "实时库存", 70, "0.##"},
        {"units", "单位", 40, ""},
        {"brand_name", "品牌名称", 80, ""},
        {"num_iid", "淘宝代码", 100, ""},
        {"sum_cost_price", "合计金额", 80, "0.00"},
    };
    for (const auto &c : columns) {
        const int column =
            view->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width);
        const QString field = QString::fromLatin1(c.field);
        view->setColumnReadOnly(column, field != QLatin1String("commodity_code") &&
                                            field != QLatin1String("purch_num"));
        if (*c.format)
            view->setColumnDisplayFormat(column, QString::fromLatin1(c.format));
    }
    view->setColumnPickButton(view->columnOfField(QStringLiteral("commodity_code")), true);
    connect(view, &DataGrid::pickRequested, this, [this](int row, const QString &field) {
        if (field == QLatin1String("commodity_code"))
            guard([this, row] { cxGrid1DBTableView1commodity_codePropertiesButtonClick(row); });
    });
    view->setEnterHandler([this](int row, const QString &field) { return enterPressed(row, field); });
    // A code typed into the grid is looked up once the grid has finished writing it.
    watchTypedField(QStringLiteral("commodity_code"),
                    [this] { cxGrid1DBTableView1commodity_codePropertiesEditValueChanged(); });
}

void TfrmPurch::openLookups()
{
    q_storage->close();
    q_storage->setConnectionName(getdbconn());
    q_storage->open();
}

void TfrmPurch::documentOpened()
{
    // The supplier the stored document has; a change is measured against it.
    FOldSupplierCode =
        q_master->isEmpty() ? QString() : q_master->value(QStringLiteral("supplier_code")).toString();
    refreshLabels();
}

void TfrmPurch::refreshLabels()
{
    const bool has = q_master->isOpen() && !q_master->isEmpty();
    auto text = [&](const char *field) {
        return has ? q_master->value(QString::fromLatin1(field)).toString() : QString();
    };
    m_supplierName->setText(text("supplier_name"));
    m_money->setText(has ? QString::number(q_master->value(QStringLiteral("purch_money")).toDouble(), 'f', 2)
                         : QString());
    m_input->setText(text("input_ren") + QLatin1Char(' ') + text("input_time"));
    m_audit->setText(text("audit_ren") + QLatin1Char(' ') + text("audit_time"));
    m_state->setText(has ? text("state_name") : kind().stateName(0));
}

bool TfrmPurch::supplierGiven()
{
    if (!q_master->isEmpty() &&
        !q_master->value(QStringLiteral("supplier_code")).toString().trimmed().isEmpty())
        return true;
    refuse(supplierRequired, supplierEditor);
    return false;
}

bool TfrmPurch::headerReadyForRows()
{
    return supplierGiven();
}

void TfrmPurch::cxDBButtonEdit1PropertiesEditValueChanged()
{
    if (!q_master->isOpen() || q_master->isEmpty())
        return;
    const QString code = q_master->value(QStringLiteral("supplier_code")).toString();
    if (code == FOldSupplierCode)
        return;
    if (q_detail->recordCount() > 0) {
        q_master->setValue(QStringLiteral("supplier_code"), FOldSupplierCode);
        MessageBox::error(this, QStringLiteral("添加明细后，不能更改再【供应商】！"));
        return;
    }
    QSqlQuery query = Sql::exec(Session::database(),
                                QStringLiteral("select supplier_code,supplier_name from zu_supplier "
                                               "where supplier_code=:code"),
                                {{QStringLiteral("code"), code}});
    QString name;
    if (query.next())
        name = Sql::value(query, QStringLiteral("supplier_name")).toString();
    else
        MessageBox::error(this, QStringLiteral("没有此【供应商】！"));
    q_master->setValue(QStringLiteral("supplier_name"), name);
    FOldSupplierCode = code;
}

void TfrmPurch::cxDBButtonEdit1PropertiesButtonClick()
{
    TfrmSupplierSelected picker;
    picker.inheritButtons(*this);
    if (picker.exec() != QDialog::Accepted)
        return;
    const QList<QVariantMap> chosen = picker.chosenRows();
    if (chosen.isEmpty())
        return;
    q_master->setValue(QStringLiteral("supplier_code"),
                       chosen.first().value(QStringLiteral("supplier_code")));
    cxDBButtonEdit1PropertiesEditValueChanged();
}

void TfrmPurch::cxGrid1DBTableView1commodity_codePropertiesEditValueChanged()
{
    if (q_detail->isEmpty() || !supplierGiven())
        return;
    TypedCode entry;
    entry.codeField = QStringLiteral("commodity_code");
    entry.focusField = QStringLiteral("purch_num");
    entry.defaults = {{QStringLiteral("purch_num"), 0}};
    entry.duplicateMessage = QStringLiteral("此商品已存在,不能重复！");
    entry.lookup = [this](const QVariant &code, bool *found) {
        return firstRow(
            QStringLiteral(
                "select zu_commodity.commodity_code,zu_commodity.bar,zu_commodity.cost_price,"
                "zu_commodity.sales_price,zu_commodity.sku_id,zu_commodity.stock,zu_commodity.style,"
                "zu_commodity.color,zu_goods.goods_name,zu_goods.units,zu_goods.num_iid,zu_brand.brand_name ") +
                supplierCommodities +
                QStringLiteral(" and (zu_commodity.commodity_code=:code or zu_commodity.bar=:code) "
                               "order by zu_commodity.commodity_code"),
            {{QStringLiteral("supplier"), q_master->value(QStringLiteral("supplier_code"))},
             {QStringLiteral("code"), code}},
            found);
    };
    enterTypedCode(entry);
}

void TfrmPurch::cxGrid1DBTableView1commodity_codePropertiesButtonClick(int row)
{
    if (!supplierGiven())
        return;
    TfrmCommoditySelected picker;
    picker.mainQuery()->setSql(
        QStringLiteral(
            "select 0 as selected,zu_goods.goods_code,zu_goods.goods_name,zu_goods.norms,zu_goods.units,"
            "zu_goods.group_id,zu_goods_group.group_name,zu_brand.brand_name,zu_commodity.stock,"
            "zu_commodity.stock_money,zu_commodity.commodity_code,zu_commodity.bar,zu_commodity.style,"
            "zu_commodity.color,zu_commodity.cost_price,zu_commodity.sales_price,"
            "zu_commodity.last_cost_price,zu_commodity.num_iid,zu_commodity.sku_id ") +
        supplierCommodities);
    picker.mainQuery()->setParam(QStringLiteral("supplier"),
                                 q_master->value(QStringLiteral("supplier_code")));
    if (picker.exec() != QDialog::Accepted)
        return;
    // A commodity stands once in a document, picked or typed.
    takePickedRows(row, picker.chosenRows(), QStringLiteral("commodity_code"), {{QStringLiteral("purch_num"), 0}},
                   true);
}

bool TfrmPurch::enterPressed(int row, const QString &field)
{
    if (field.compare(QLatin1String("purch_num"), Qt::CaseInsensitive) != 0)
        return false;
    if (row < q_detail->recordCount() - 1) {
        q_detail->setCurrentRow(row + 1);
        grid()->focusField(QStringLiteral("purch_num"));
    } else {
        m_LBNewItemClick();
        grid()->focusField(QStringLiteral("commodity_code"));
    }
    return true;
}

void TfrmPurch::m_LBOrderClick()
{
    if (!MessageBox::question(this, QStringLiteral("真的要依【订货单】进货吗？")))
        return;
    FDocID.clear();
    myOpenPurch();
    TfrmOrderList orders;
    orders.inheritButtons(*this);
    orders.showAsPicker();
    if (orders.exec() != QDialog::Accepted)
        return;
    SqlDataSet *order = orders.masterQuery();
    if (order->isEmpty())
        return;
    // The order's header, then its rows with the ordered quantities; the receipt stays unsaved.
    quietly([this, order] {
        for (const char *field : {"order_id", "supplier_code", "supplier_name", "storage_id", "memo"})
            q_master->setValue(QString::fromLatin1(field), order->value(QString::fromLatin1(field)));
        q_master->post();
        FOldSupplierCode = order->value(QStringLiteral("supplier_code")).toString();
        SqlDataSet rows;
        PurchaseOrder::prepareDetail(rows);
        rows.setConnectionName(getdbconn());
        rows.setParam(QStringLiteral("order_id"), order->value(QStringLiteral("order_id")));
        rows.open();
        for (int r = 0; r < rows.recordCount(); ++r) {
            q_detail->append();
            q_detail->setValue(QStringLiteral("purch_num"), rows.valueAt(r, QStringLiteral("order_num")));
            for (int i = 0; i < q_detail->fieldCount(); ++i) {
                const QString field = q_detail->fieldName(i);
                if (q_detail->fieldKind(i) != SqlDataSet::FieldKind::Data ||
                    field == QLatin1String("purch_id") || !rows.hasField(field))
                    continue;
                q_detail->setValue(field, rows.valueAt(r, field));
            }
            q_detail->post();
        }
        q_detail->first();
    });
    refreshLabels();
}
