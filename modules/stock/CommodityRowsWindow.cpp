/*
 * Carries the common part of document windows whose rows are commodities of one supplier. A
 * derived window passes a Setup and calls build, which creates the toolbar, the header and the
 * grid from it. Typed codes and picked commodities take the same path: headerGiven checks the
 * header, lookupParams hands its values to the SQL, and the base window puts the result into
 * q_detail. A derived class can replace either commodity statement, but must keep to the
 * parameters supplied here.
 */
#include "modules/stock/CommodityRowsWindow.h"

#include "dialogs/ufrmCommoditySelected.h"
#include "framework/DataGrid.h"
#include "framework/GridColumns.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentHeader.h"
#include "framework/editors/FieldLineEdit.h"
#include "framework/editors/LookupComboBox.h"

#include <QLabel>

namespace {
// These object names serve twice: the header creates the editors under them, and headerGiven
// passes them to refuse to point at the editor that needs a value.
const QString supplierEditor = QStringLiteral("cxDBButtonEdit1");
const QString storageEditor = QStringLiteral("cxDBLookupComboBox1");
} // namespace

CommodityRowsWindow::CommodityRowsWindow(const DocumentKind &kind, Setup setup, QWidget *parent)
    : DocumentWindow(kind, parent)
    , m_setup(std::move(setup))
{
    q_storage = new SqlDataSet(this);
    q_storage->setObjectName(QStringLiteral("q_storage"));
    // Reads m_setup, not the parameter, which has already been moved from. The query is only
    // prepared here; openLookups opens it.
    q_storage->setSql(m_setup.storageSql);
}

// Both the typed lookup and the picker build on this text, so they accept the same commodities. It
// ends inside the where clause, which lets a caller append further "and" conditions. The inner
// join to zu_supplier_goods limits the rows to the supplier's goods, while goods without a group
// or brand are kept by the left joins.
QString CommodityRowsWindow::supplierCommoditiesFrom()
{
    return QStringLiteral(
        "from zu_commodity inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
        "left join zu_goods_group on zu_goods_group.group_id=zu_goods.group_id "
        "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
        "inner join zu_supplier_goods on zu_supplier_goods.goods_code=zu_goods.goods_code "
        "where zu_goods.state=0 and zu_commodity.state=0 and zu_supplier_goods.supplier_code=:supplier");
}

QString CommodityRowsWindow::commodityLookupSql() const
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

QString CommodityRowsWindow::commodityPickSql() const
{
    return QStringLiteral(
               "select 0 as selected,zu_goods.goods_code,zu_goods.goods_name,zu_goods.norms,zu_goods.units,"
               "zu_goods.group_id,zu_goods_group.group_name,zu_brand.brand_name,zu_commodity.stock,"
               "zu_commodity.stock_money,zu_commodity.commodity_code,zu_commodity.bar,zu_commodity.style,"
               "zu_commodity.color,zu_commodity.cost_price,zu_commodity.sales_price,"
               "zu_commodity.last_cost_price,zu_commodity.num_iid,zu_commodity.sku_id ") +
           supplierCommoditiesFrom();
}

// Meant for the derived constructor and not this class's own, because buildHeader calls the
// virtual addHeaderFields, and during the base constructor that call would not reach the override.
void CommodityRowsWindow::build(const QList<Button> &afterNew)
{
    buildToolbar(afterNew);
    buildHeader();
    buildGrid();
}

void CommodityRowsWindow::buildHeader()
{
    m_header = new DocumentHeader(headerArea(), q_master, kind());
    m_header->editor(0, 0, m_setup.numberCaption, QStringLiteral("cxDBTextEdit1"), kind().keyColumn, true);
    m_header->state(0, 4);
    FieldLineEdit *supplier =
        m_header->editor(1, 0, QStringLiteral("供应商："), supplierEditor, QStringLiteral("supplier_code"));
    m_header->label(1, 2, QStringLiteral("lbSupplierName"), m_header->text(QStringLiteral("supplier_name")), 1, 2);
    m_supplier = new SupplierCodeEntry(
        this, q_master, supplier, [this] { return q_detail->recordCount() > 0; }, m_setup.supplier);
    m_storage = m_header->lookup(2, 0, m_setup.storageCaption, storageEditor, q_storage, QStringLiteral("storage_id"),
                                 QStringLiteral("storage_name"), QStringLiteral("storage_id"));
    m_header->editor(2, 2, QStringLiteral("备注："), QStringLiteral("cxDBTextEdit3"), QStringLiteral("memo"));
    m_header
        ->value(3, 0, QStringLiteral("合计金额："), QStringLiteral("lbMoney"), m_header->amount(kind().moneyColumn))
        ->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // Runs after the common cells are filled and before the entry and audit cells of row 4 are
    // added.
    addHeaderFields(*m_header);
    m_header->entry(4, 0);
    m_header->audit(4, 2);
}

void CommodityRowsWindow::buildGrid()
{
    // The other columns are filled from the commodity. The cost price joins the editable ones just
    // for kinds that set costEditable, and enterPressed tests the same flag.
    QStringList editable{QStringLiteral("commodity_code"), m_setup.quantityField};
    if (m_setup.costEditable)
        editable.append(QStringLiteral("cost_price"));
    GridColumns::add(grid(),
                     {{"seq", "序号", 40, ""},
                      {"commodity_code", "商品代码", 90, ""},
                      {"bar", "商品条码", 100, ""},
                      {"goods_name", "商品名称", 160, ""},
                      {m_setup.quantityField, m_setup.quantityCaption, 70, "0.##"},
                      {"cost_price", m_setup.costEditable ? QStringLiteral("订货本成") : QStringLiteral("进价"), 70,
                       "0.00"},
                      {"sales_price", "售价", 70, "0.00"},
                      {"style", "款式", 60, ""},
                      {"color", "颜色", 60, ""},
                      {"stock", "实时库存", 70, "0.##"},
                      {"units", "单位", 40, ""},
                      {"brand_name", "品牌名称", 80, ""},
                      {"num_iid", "淘宝代码", 100, ""},
                      {"sum_cost_price", "合计金额", 80, "0.00"}},
                     editable);
    codeColumn(
        QStringLiteral("commodity_code"), [this](int row) { cxGrid1DBTableView1commodity_codePropertiesButtonClick(row); },
        [this] { cxGrid1DBTableView1commodity_codePropertiesEditValueChanged(); });
    grid()->setEnterHandler([this](int row, const QString &field) { return enterPressed(row, field); });
}

void CommodityRowsWindow::openLookups()
{
    // The connection name is set while the query is closed, so that reopening reads the storages
    // through the current connection.
    q_storage->close();
    q_storage->setConnectionName(getdbconn());
    q_storage->open();
}

void CommodityRowsWindow::documentOpened()
{
    // The header followed the master as it was read.
    m_supplier->documentOpened();
}

// Checks the supplier first and the storage second, and stops at the first one missing, so the
// user gets one message at a time. An empty storageMessage means that this kind needs no storage
// at this point, and the check is skipped.
bool CommodityRowsWindow::headerGiven(const QString &supplierMessage, const QString &storageMessage)
{
    auto blank = [this](const char *field) {
        // A master without a record counts as blank, and so does a value of spaces. A storage_id
        // of 0 does not, because its text is "0".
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

// Uses the messages for adding a row, which a kind can set apart from those for typing or picking
// a commodity; a storage may thus be required in one case and not in the other.
bool CommodityRowsWindow::headerReadyForRows()
{
    return headerGiven(m_setup.addSupplierRequired, m_setup.addStorageRequired);
}

QVariantMap CommodityRowsWindow::lookupParams() const
{
    QVariantMap params{{QStringLiteral("supplier"), q_master->value(QStringLiteral("supplier_code"))}};
    // The storage parameter is given only when rows require a storage, which headerGiven has then
    // already checked. A derived statement that uses :storage therefore needs rowStorageRequired
    // to be set; the default statements don't use it.
    if (!m_setup.rowStorageRequired.isEmpty())
        params.insert(QStringLiteral("storage"), q_master->value(QStringLiteral("storage_id")).toInt());
    return params;
}

void CommodityRowsWindow::cxDBButtonEdit1PropertiesEditValueChanged()
{
    m_supplier->editValueChanged();
}

void CommodityRowsWindow::cxDBButtonEdit1PropertiesButtonClick()
{
    m_supplier->buttonClick();
}

void CommodityRowsWindow::cxGrid1DBTableView1commodity_codePropertiesEditValueChanged()
{
    // The empty detail is tested first, so no header message appears when there is no row to fill.
    if (q_detail->isEmpty() || !headerGiven(m_setup.rowSupplierRequired, m_setup.rowStorageRequired))
        return;
    TypedCode entry;
    entry.codeField = QStringLiteral("commodity_code");
    entry.focusField = m_setup.quantityField;
    // The quantity starts at 0, and focusField names the same column, where the user enters the
    // real number.
    entry.defaults = {{m_setup.quantityField, 0}};
    entry.duplicateMessage = QStringLiteral("此商品已存在,不能重复！");
    // The header values are read when the lookup runs. The typed text goes in as :code, which the
    // default statement compares with both commodity code and bar code, so a scanned bar code
    // finds the commodity too.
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
    // The statement must be set before its parameters. The loop passes whatever lookupParams
    // returns, so picker and typed lookup cannot differ in the header values they use.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        picker.mainQuery()->setParam(it.key(), it.value());
    // Leaving the dialog without accepting changes no row.
    if (picker.exec() != QDialog::Accepted)
        return;
    // A commodity stands once in a document, picked or typed.
    takePickedRows(row, picker.chosenRows(), QStringLiteral("commodity_code"), {{m_setup.quantityField, 0}}, true);
}

// Returns true when the key was handled here. In the quantity column, or the cost price where that
// is editable, Enter moves on with commodity_code as the column to go to; for other fields false
// is returned and nothing is moved.
bool CommodityRowsWindow::enterPressed(int row, const QString &field)
{
    // Field names are compared without regard to case, so a differently written column name still
    // matches the Setup.
    const bool movesOn =
        field.compare(m_setup.quantityField, Qt::CaseInsensitive) == 0 ||
        (m_setup.costEditable && field.compare(QLatin1String("cost_price"), Qt::CaseInsensitive) == 0);
    if (!movesOn)
        return false;
    moveOn(row, field, QStringLiteral("commodity_code"));
    return true;
}
