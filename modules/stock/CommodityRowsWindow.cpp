#include "modules/stock/CommodityRowsWindow.h"

#include "dialogs/SupplierCodeEntry.h"
#include "dialogs/ufrmCommoditySelected.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/FieldLineEdit.h"
#include "framework/editors/LookupComboBox.h"

#include <QGridLayout>
#include <QLabel>

namespace {
const QString supplierEditor = QStringLiteral("cxDBButtonEdit1");
const QString storageEditor = QStringLiteral("cxDBLookupComboBox1");
} // namespace

CommodityRowsWindow::CommodityRowsWindow(const DocumentKind &kind, Setup setup, QWidget *parent)
    : DocumentWindow(kind, parent)
    , m_setup(std::move(setup))
{
    q_storage = new SqlDataSet(this);
    q_storage->setObjectName(QStringLiteral("q_storage"));
    q_storage->setSql(m_setup.storageSql);
}

QString CommodityRowsWindow::supplierCommoditiesFrom()
{
    return QStringLiteral(
        "from zu_commodity inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
        "left join zu_goods_group on zu_goods_group.group_id=zu_goods.group_id "
        "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
        "inner join zu_supplier_goods on zu_supplier_goods.goods_code=zu_goods.goods_code "
        "where zu_goods.state=0 and zu_commodity.state=0 and zu_supplier_goods.supplier_code=:supplier");
}

void CommodityRowsWindow::build()
{
    buildToolbar();
    buildHeader();
    buildGrid();
}

void CommodityRowsWindow::buildHeader()
{
    QWidget *area = headerArea();
    auto *layout = new QGridLayout(area);
    auto lineEditor = [&](const QString &name, const QString &field, bool readOnly) {
        auto *edit = new FieldLineEdit(area);
        edit->setObjectName(name);
        edit->setDataSource(q_master, field);
        edit->setReadOnly(readOnly);
        return edit;
    };
    auto label = [&](const QString &name) {
        auto *l = new QLabel(area);
        l->setObjectName(name);
        return l;
    };
    layout->addWidget(new QLabel(m_setup.numberCaption, area), 0, 0, Qt::AlignRight);
    layout->addWidget(lineEditor(QStringLiteral("cxDBTextEdit1"), kind().keyColumn, true), 0, 1);
    m_state = label(QStringLiteral("lbState"));
    m_state->setStyleSheet(QStringLiteral("color: red; font-size: 20pt; font-weight: bold;"));
    layout->addWidget(m_state, 0, 4, 2, 2, Qt::AlignCenter);
    layout->addWidget(new QLabel(QStringLiteral("供应商："), area), 1, 0, Qt::AlignRight);
    FieldLineEdit *supplier = lineEditor(supplierEditor, QStringLiteral("supplier_code"), false);
    layout->addWidget(supplier, 1, 1);
    m_supplierName = label(QStringLiteral("lbSupplierName"));
    layout->addWidget(m_supplierName, 1, 2, 1, 2);
    m_supplier =
        new SupplierCodeEntry(this, q_master, supplier, [this] { return q_detail->recordCount() > 0; }, {});
    layout->addWidget(new QLabel(m_setup.storageCaption, area), 2, 0, Qt::AlignRight);
    m_storage = new LookupComboBox(area);
    m_storage->setObjectName(storageEditor);
    m_storage->setListSource(q_storage, QStringLiteral("storage_id"), QStringLiteral("storage_name"));
    m_storage->setDataSource(q_master, QStringLiteral("storage_id"));
    layout->addWidget(m_storage, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("备注："), area), 2, 2, Qt::AlignRight);
    layout->addWidget(lineEditor(QStringLiteral("cxDBTextEdit3"), QStringLiteral("memo"), false), 2, 3);
    layout->addWidget(new QLabel(QStringLiteral("合计金额："), area), 3, 0, Qt::AlignRight);
    m_money = label(QStringLiteral("lbMoney"));
    m_money->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    layout->addWidget(m_money, 3, 1);
    addHeaderFields(layout, 3);
    m_input = label(QStringLiteral("lbInput"));
    m_audit = label(QStringLiteral("lbAudit"));
    layout->addWidget(new QLabel(QStringLiteral("录入："), area), 4, 0, Qt::AlignRight);
    layout->addWidget(m_input, 4, 1);
    layout->addWidget(new QLabel(QStringLiteral("审核："), area), 4, 2, Qt::AlignRight);
    layout->addWidget(m_audit, 4, 3);
    layout->setColumnStretch(3, 1);
    connect(q_master, &SqlDataSet::reset, this, &CommodityRowsWindow::refreshLabels);
    connect(q_master, &SqlDataSet::currentChanged, this, &CommodityRowsWindow::refreshLabels);
    connect(q_master, &SqlDataSet::valueChanged, this, &CommodityRowsWindow::refreshLabels);
}

void CommodityRowsWindow::buildGrid()
{
    DataGrid *view = grid();
    const QList<std::tuple<QString, QString, int, QString>> columns{
        {QStringLiteral("seq"), QStringLiteral("序号"), 40, {}},
        {QStringLiteral("commodity_code"), QStringLiteral("商品代码"), 90, {}},
        {QStringLiteral("bar"), QStringLiteral("商品条码"), 100, {}},
        {QStringLiteral("goods_name"), QStringLiteral("商品名称"), 160, {}},
        {m_setup.quantityField, m_setup.quantityCaption, 70, QStringLiteral("0.##")},
        {QStringLiteral("cost_price"),
         m_setup.costEditable ? QStringLiteral("订货本成") : QStringLiteral("进价"), 70,
         QStringLiteral("0.00")},
        {QStringLiteral("sales_price"), QStringLiteral("售价"), 70, QStringLiteral("0.00")},
        {QStringLiteral("style"), QStringLiteral("款式"), 60, {}},
        {QStringLiteral("color"), QStringLiteral("颜色"), 60, {}},
        {QStringLiteral("stock"), QStringLiteral("实时库存"), 70, QStringLiteral("0.##")},
        {QStringLiteral("units"), QStringLiteral("单位"), 40, {}},
        {QStringLiteral("brand_name"), QStringLiteral("品牌名称"), 80, {}},
        {QStringLiteral("num_iid"), QStringLiteral("淘宝代码"), 100, {}},
        {QStringLiteral("sum_cost_price"), QStringLiteral("合计金额"), 80, QStringLiteral("0.00")},
    };
    for (const auto &[field, caption, width, format] : columns) {
        const int column = view->addColumn(field, caption, width);
        const bool editable = field == QLatin1String("commodity_code") || field == m_setup.quantityField ||
                              (m_setup.costEditable && field == QLatin1String("cost_price"));
        view->setColumnReadOnly(column, !editable);
        if (!format.isEmpty())
            view->setColumnDisplayFormat(column, format);
    }
    view->setColumnPickButton(view->columnOfField(QStringLiteral("commodity_code")), true);
    connect(view, &DataGrid::pickRequested, this, [this](int row, const QString &field) {
        if (field == QLatin1String("commodity_code"))
            guard([this, row] { cxGrid1DBTableView1commodity_codePropertiesButtonClick(row); });
    });
    view->setEnterHandler([this](int row, const QString &field) { return enterPressed(row, field); });
    watchTypedField(QStringLiteral("commodity_code"),
                    [this] { cxGrid1DBTableView1commodity_codePropertiesEditValueChanged(); });
}

void CommodityRowsWindow::openLookups()
{
    q_storage->close();
    q_storage->setConnectionName(getdbconn());
    q_storage->open();
}

void CommodityRowsWindow::documentOpened()
{
    m_supplier->documentOpened();
    refreshLabels();
}

void CommodityRowsWindow::refreshLabels()
{
    const bool has = q_master->isOpen() && !q_master->isEmpty();
    auto text = [&](const char *field) {
        return has ? q_master->value(QString::fromLatin1(field)).toString() : QString();
    };
    m_supplierName->setText(text("supplier_name"));
    m_money->setText(has ? QString::number(q_master->value(kind().moneyColumn).toDouble(), 'f', 2)
                         : QString());
    m_input->setText(text("input_ren") + QLatin1Char(' ') + text("input_time"));
    m_audit->setText(text("audit_ren") + QLatin1Char(' ') + text("audit_time"));
    m_state->setText(has ? text("state_name") : kind().stateName(0));
}

bool CommodityRowsWindow::headerGiven(const QString &supplierMessage, const QString &storageMessage)
{
    auto blank = [this](const char *field) {
        return q_master->isEmpty() ||
               q_master->value(QString::fromLatin1(field)).toString().trimmed().isEmpty();
    };
    if (blank("supplier_code")) {
        refuse(supplierMessage, supplierEditor);
        return false;
    }
    if (!storageMessage.isEmpty() && blank("storage_id")) {
        refuse(storageMessage, storageEditor);
        return false;
    }
    return true;
}

bool CommodityRowsWindow::headerReadyForRows()
{
    return headerGiven(m_setup.addSupplierRequired, m_setup.addStorageRequired);
}

QVariantMap CommodityRowsWindow::lookupParams() const
{
    QVariantMap params{{QStringLiteral("supplier"), q_master->value(QStringLiteral("supplier_code"))}};
    if (!m_setup.rowStorageRequired.isEmpty())
        params.insert(QStringLiteral("storage"), q_master->value(QStringLiteral("storage_id")).toInt());
    return params;
}

void CommodityRowsWindow::cxGrid1DBTableView1commodity_codePropertiesEditValueChanged()
{
    if (q_detail->isEmpty() || !headerGiven(m_setup.rowSupplierRequired, m_setup.rowStorageRequired))
        return;
    TypedCode entry;
    entry.codeField = QStringLiteral("commodity_code");
    entry.focusField = m_setup.quantityField;
    entry.defaults = {{m_setup.quantityField, 0}};
    entry.duplicateMessage = QStringLiteral("此商品已存在,不能重复！");
    entry.lookup = [this](const QVariant &code, bool *found) {
        QVariantMap params = lookupParams();
        params.insert(QStringLiteral("code"), code);
        return firstRow(commodityLookupSql(), params, found);
    };
    enterTypedCode(entry);
}

void CommodityRowsWindow::cxGrid1DBTableView1commodity_codePropertiesButtonClick(int row)
{
    if (!headerGiven(m_setup.rowSupplierRequired, m_setup.rowStorageRequired))
        return;
    TfrmCommoditySelected picker;
    picker.inheritButtons(*this);
    picker.mainQuery()->setSql(commodityPickSql());
    const QVariantMap params = lookupParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        picker.mainQuery()->setParam(it.key(), it.value());
    if (picker.exec() != QDialog::Accepted)
        return;
    // A commodity stands once in a document, picked or typed.
    takePickedRows(row, picker.chosenRows(), QStringLiteral("commodity_code"), {{m_setup.quantityField, 0}}, true);
}

bool CommodityRowsWindow::enterPressed(int row, const QString &field)
{
    const bool movesOn =
        field.compare(m_setup.quantityField, Qt::CaseInsensitive) == 0 ||
        (m_setup.costEditable && field.compare(QLatin1String("cost_price"), Qt::CaseInsensitive) == 0);
    if (!movesOn)
        return false;
    if (row < q_detail->recordCount() - 1) {
        q_detail->setCurrentRow(row + 1);
        grid()->focusField(field);
    } else {
        m_LBNewItemClick();
        grid()->focusField(QStringLiteral("commodity_code"));
    }
    return true;
}
