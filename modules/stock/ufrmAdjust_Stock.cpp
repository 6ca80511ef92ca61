/*
 * Builds the window for a stock adjustment: one header row in q_master names the storage, and the
 * rows in q_detail carry a quantity per commodity. Rows arrive by a typed code, by the picker or
 * through prefill, and the first two read the header's storage when they run, so the storage has
 * to be chosen before rows are looked up. FOldStorageID carries the storage found at opening over
 * to the handler of a storage change. FPrefilled switches off both that handler and the opening on
 * show.
 */
#include "modules/stock/ufrmAdjust_Stock.h"

#include "dialogs/ufrmCommoditySelected.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentHeader.h"
#include "framework/editors/LookupComboBox.h"
#include "modules/stock/StockAdjustment.h"
#include "modules/stock/StockWindowParts.h"

namespace {

// A namespace-scope object, so the window class is registered when the module's statics are
// initialised and no call is needed. The lambda makes a new window without a parent each time it
// is invoked.
const WindowClassRegistration registration(
    QStringLiteral("TfrmAdjust_Stock"), [] { return new TfrmAdjust_Stock; }, QStringLiteral("库存调整单"));

// Shared by buildHeader, which gives the editor this name, and headerReadyForRows, which passes it
// to refuse. The two must agree for the refusal to point at the storage editor.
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

// The order matters: q_storage has to exist before buildHeader, which hands the pointer to the
// storage lookup. The list is only created here and gets its connection and rows in openLookups.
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
    m_header = new DocumentHeader(headerArea(), q_master, kind());
    m_header->editor(0, 0, QStringLiteral("调整单号："), QStringLiteral("cxDBTextEdit1"),
                     QStringLiteral("adjust_stock_id"), true);
    LookupComboBox *storage =
        m_header->lookup(1, 0, QStringLiteral("调整仓库："), storageEditor, q_storage, QStringLiteral("storage_id"),
                         QStringLiteral("storage_name"), QStringLiteral("storage_id"));
    // Connected to a key chosen in the editor. The handler still tests FPrefilled, because prefill
    // works on the same header.
    connect(storage, &LookupComboBox::keyChosen, this,
            [this] { guard([this] { cxDBLookupComboBox1PropertiesChange(); }); });
    m_header->editor(1, 2, QStringLiteral("备注："), QStringLiteral("cxDBTextEdit3"), QStringLiteral("memo"));
    m_header->value(2, 0, QStringLiteral("库存调整金额："), QStringLiteral("lbMoney"),
                    m_header->amount(QStringLiteral("stock_money")));
    m_header->entry(2, 2);
    m_header->audit(3, 2);
    m_header->state(0, 4);
}

void TfrmAdjust_Stock::buildGrid()
{
    GridColumns::add(grid(),
                     StockWindowParts::storageRowColumns({"stock_num", "调整库存", 70, "0.##"},
                                                         {"stock", "调整前库存", 80, "0.##"}),
                     {QStringLiteral("commodity_code"), QStringLiteral("stock_num")});
    codeColumn(
        QStringLiteral("commodity_code"), [this](int row) { cxGrid1DBTableView1commodity_codePropertiesButtonClick(row); },
        [this] { cxGrid1DBTableView1commodity_codePropertiesEditValueChanged(); });
    enterMovesOn(QStringLiteral("stock_num"), QStringLiteral("commodity_code"));
}

// Closes the list first, so the connection name is set on a closed dataset and the reopened list
// comes from the database that getdbconn names now.
void TfrmAdjust_Stock::openLookups()
{
    q_storage->close();
    q_storage->setConnectionName(getdbconn());
    q_storage->open();
}

// Remembers the storage the document was opened with. Without a header row it becomes a null
// variant, so a value from the previously opened document is not carried over.
void TfrmAdjust_Stock::documentOpened()
{
    FOldStorageID = q_master->isEmpty() ? QVariant() : q_master->value(QStringLiteral("storage_id"));
    m_header->refresh();
}

// Both a null and an empty storage_id turn into an empty string here and are refused, while a
// storage numbered 0 passes as "0". The header row is tested first, since there is no value to
// read without one.
bool TfrmAdjust_Stock::headerReadyForRows()
{
    if (!q_master->isEmpty() && !q_master->value(QStringLiteral("storage_id")).toString().isEmpty())
        return true;
    refuse(QStringLiteral("【调整仓库】不能为空！！"), storageEditor);
    return false;
}

// A prefilled document skips this: its storage and its rows were set together by prefill and
// belong to one stocktaking.
void TfrmAdjust_Stock::cxDBLookupComboBox1PropertiesChange()
{
    if (!FPrefilled)
        StockWindowParts::storageChosen(this, *q_master, *q_detail, QStringLiteral("storage_id"), FOldStorageID);
}

// Describes the typed entry for enterTypedCode: which field holds the code, where the focus goes
// next, the starting quantity 0 and the message for a commodity that is already on a row.
void TfrmAdjust_Stock::cxGrid1DBTableView1commodity_codePropertiesEditValueChanged()
{
    TypedCode entry;
    entry.codeField = QStringLiteral("commodity_code");
    entry.focusField = QStringLiteral("stock_num");
    entry.defaults = {{QStringLiteral("stock_num"), 0}};
    entry.duplicateMessage = QStringLiteral("此商品已存在,不能重复！");
    // Runs when the code is looked up, so the storage is read from the header at that moment. The
    // left join keeps a commodity without a stock row in this storage, and its stock then comes
    // back null. The same :code is compared with the commodity code and the bar code, and the
    // ordering makes the choice stable when several commodities match.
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

// The picker's storage parameter comes from the header, so the header check has to stand before
// the dialog is built. With the inner join the list holds just commodities that have a stock row
// in this storage, including rows whose stock is 0 or negative, as the statement sets no limit on
// the quantity.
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
    // The picked rows start with quantity 0, like a typed one, and the user enters the signed
    // difference afterwards.
    takePickedRows(row, picker.chosenRows(), QStringLiteral("commodity_code"), {{QStringLiteral("stock_num"), 0}},
                   true);
}

// Expects a window that can be filled from scratch: the document id is cleared, an empty document
// is opened, and the header is posted before the first detail row is appended. Locking comes last,
// after the rows are written.
void TfrmAdjust_Stock::prefill(int storageId, const QString &takeId, const QList<QVariantMap> &rows)
{
    // Set before anything is opened, so from here on openOnShow answers false and a storage change
    // is ignored. Otherwise showing the window later could open a document over the prefilled one.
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
        // Writes into the current row, which is the one just appended; each map therefore needs
        // its own append before it.
        fillDetailRow(row);
    }
    // Appending leaves the cursor on the last row, so it is moved back to the top. With no
    // differences there is no row to move to.
    if (!q_detail->isEmpty())
        q_detail->first();
    headerArea()->setEnabled(false);
    grid()->setReadOnly(true);
    m_header->refresh();
}
