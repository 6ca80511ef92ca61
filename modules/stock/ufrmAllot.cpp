/*
 * Builds the window for a transfer between two storages, with the header in q_master and the
 * commodities in q_detail. The output storage drives the rows: the typed lookup and the picker
 * both take stock and prices from it, through the one SQL tail in outputStock. A typed quantity is
 * afterwards compared with the stock kept on the row and cut down to it. The input storage is only
 * stored in the header and has no effect on the lookups.
 */
#include "modules/stock/ufrmAllot.h"

#include "common/MessageBox.h"
#include "db/procedures/StockMovement.h"
#include "dialogs/ufrmCommoditySelected.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentHeader.h"
#include "framework/editors/LookupComboBox.h"
#include "modules/stock/StockTransfer.h"
#include "modules/stock/StockWindowParts.h"

#include <cmath>

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmAllot"), [] { return new TfrmAllot; }, QStringLiteral("仓库调拨单"));

// The end of a select, from the stock and price columns to the storage condition. The caller
// supplies the leading columns with a trailing comma and may append further "and" conditions.
// Sharing it keeps the typed lookup and the picker at the same prices and the same stock filter.
// brandJoin is the join word, "inner" or "left".
QString outputStock(const QString &brandJoin)
{
    // The three texts are passed to a single arg call, which replaces the markers in one pass; a
    // percent sign inside an inserted expression is not taken for a marker.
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

// The inner brand join leaves out goods without a brand, whereas the picker uses a left join and
// lists them. The code is matched against the commodity code or the bar code, and the lowest
// commodity code comes first when several match. It is static because it needs nothing from a
// window; the caller binds both parameters.
QString TfrmAllot::typedCommodity()
{
    return QStringLiteral("select zu_commodity.commodity_code,zu_commodity.bar,zu_commodity.sku_id,zu_commodity.style,"
                          "zu_commodity.color,zu_goods.goods_name,zu_goods.units,zu_goods.num_iid,zu_brand.brand_name,") +
           outputStock(QStringLiteral("inner")) +
           QStringLiteral(" and (zu_commodity.commodity_code=:code or zu_commodity.bar=:code) "
                          "order by zu_commodity.commodity_code");
}

// Each storage editor gets a list of its own, so the two lookups do not share a dataset and its
// current row. Both lists must exist before buildHeader passes them on.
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
    m_header = new DocumentHeader(headerArea(), q_master, kind());
    m_header->editor(0, 0, QStringLiteral("调拨单号："), QStringLiteral("cxDBTextEdit1"), QStringLiteral("allot_id"),
                     true);
    LookupComboBox *output = m_header->lookup(1, 0, QStringLiteral("调出仓库："), QStringLiteral("cxDBLookupComboBox1"),
                                              q_out_storage, QStringLiteral("storage_id"),
                                              QStringLiteral("storage_name"), QStringLiteral("output_storage"));
    // Only the output storage is watched, because the stock and the average prices on the rows
    // depend on it. A change of the input storage leaves the rows valid.
    connect(output, &LookupComboBox::keyChosen, this, [this] { guard([this] { cxDBLookupComboBox1PropertiesChange(); }); });
    m_header->lookup(2, 0, QStringLiteral("调入仓库："), QStringLiteral("cxDBLookupComboBox2"), q_in_storage,
                     QStringLiteral("storage_id"), QStringLiteral("storage_name"), QStringLiteral("input_storage"));
    m_header->editor(1, 2, QStringLiteral("备注："), QStringLiteral("cxDBTextEdit3"), QStringLiteral("memo"));
    m_header->value(2, 2, QStringLiteral("调拨金额："), QStringLiteral("lbMoney"),
                    m_header->amount(QStringLiteral("allot_money")));
    m_header->entry(3, 0);
    m_header->audit(3, 2);
    m_header->state(0, 4);
}

void TfrmAllot::buildGrid()
{
    GridColumns::add(grid(),
                     StockWindowParts::storageRowColumns({"allot_num", "调拨数量", 70, "0.##"},
                                                         {"stock", "实时库存", 70, "0.##"}),
                     {QStringLiteral("commodity_code"), QStringLiteral("allot_num")});
    codeColumn(
        QStringLiteral("commodity_code"), [this](int row) { cxGrid1DBTableView1commodity_codePropertiesButtonClick(row); },
        [this] { cxGrid1DBTableView1commodity_codePropertiesEditValueChanged(); });
    // Ties the stock check to typing in the quantity column; both ways of adding rows start at 0,
    // which needs no check.
    watchTypedField(QStringLiteral("allot_num"), [this] { cxGrid1DBTableView1allot_numPropertiesEditValueChanged(); });
    enterMovesOn(QStringLiteral("allot_num"), QStringLiteral("commodity_code"));
}

// Both lists are read from the same connection, and each is closed before its connection name is
// set.
void TfrmAllot::openLookups()
{
    for (SqlDataSet *list : {q_out_storage, q_in_storage}) {
        list->close();
        list->setConnectionName(getdbconn());
        list->open();
    }
}

// The output storage is the one remembered, as it is the one handed to storageChosen when the user
// picks another. An empty header gives null.
void TfrmAllot::documentOpened()
{
    FOldStorageID = q_master->isEmpty() ? QVariant() : q_master->value(QStringLiteral("output_storage"));
    m_header->refresh();
}

// Uses the required fields of the document kind, so the check and its messages follow that list.
// The lambda returns the first field without a value, in list order, and null when each has one.
// Without a header row the first listed field counts as missing. The pointer refers to an element
// of the kind's own list, not to the loop's copy.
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
    StockWindowParts::storageChosen(this, *q_master, *q_detail, QStringLiteral("output_storage"), FOldStorageID);
}

// The default quantity 0 lies within any stock the lookup can return, since it finds only
// commodities with stock above 0. The user then types the real quantity, which goes through the
// stock check.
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

// The list is limited to the output storage's stock, so nothing may be picked until the required
// header fields are filled. The picker's statement ends at the storage condition, and storage is
// its only parameter.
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
    // The dialog is local to this method, so its rows are taken over before it goes out of scope.
    takePickedRows(row, picker.chosenRows(), QStringLiteral("commodity_code"), {{QStringLiteral("allot_num"), 0}},
                   true);
}

// Cuts a quantity above the stock back to the stock. With 12 typed against a stock of 8, the
// message appears and the row is set to 8; with 8 typed, nothing happens. The comparison uses the
// stock held on the row and does not query the database again.
void TfrmAllot::cxGrid1DBTableView1allot_numPropertiesEditValueChanged()
{
    if (q_detail->isEmpty())
        return;
    // Posts the pending edit first, so the values read below are those of the row as the user left
    // it.
    q_detail->post();
    // Whole numbers as the user counts them; a row without a stock row has stock 0.
    const double quantity = std::nearbyint(q_detail->value(QStringLiteral("allot_num")).toDouble());
    // In the usual rounding mode halves go to the even neighbour, so 2.5 counts as 2 and 3.5 as 4.
    // Both sides are rounded in the same way before they are compared.
    const double stock = std::nearbyint(q_detail->value(QStringLiteral("stock")).toDouble());
    if (quantity <= stock)
        return;
    MessageBox::error(this, QStringLiteral("此商品不能大于库存数量！"));
    fillDetailRow({{QStringLiteral("allot_num"), stock}});
}
