/*
 * Builds the window for entering counted quantities for a frozen stocktaking batch. On the first
 * show it either opens the document in FDocID or starts a new sheet, which takes its take_id from
 * the latest frozen batch. That take_id and the storage chosen in the header then select the
 * snapshot rows behind the typed lookup and the picker. Once a quantity is typed, the row's two
 * totals are worked out from its prices and the cursor moves on to the code column.
 */
#include "modules/stock/ufrmCheck.h"

#include "db/procedures/StockMovement.h"
#include "dialogs/ufrmCommoditySelected.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentHeader.h"
#include "framework/editors/LookupComboBox.h"
#include "modules/stock/CountSheet.h"
#include "modules/stock/StockWindowParts.h"
#include "modules/stock/StocktakeService.h"

#include <QToolButton>

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmCheck"), [] { return new TfrmCheck; }, QStringLiteral("盘点单录入"));

} // namespace

// The toolbar has to be built before the search for its button below, and q_storage before
// buildHeader uses it.
TfrmCheck::TfrmCheck(QWidget *parent)
    : DocumentWindow(CountSheet::kind(), parent)
{
    setObjectName(QStringLiteral("frmCheck"));
    setWindowTitle(QStringLiteral("盘点单录入"));
    CountSheet::prepareMaster(*q_master);
    CountSheet::prepareDetail(*q_detail);
    q_storage = StockWindowParts::storageList(this, QStringLiteral("q_storage"));
    buildToolbar({}, {QStringLiteral("m_LBAudit"), QStringLiteral("m_LBCancel")});
    // "新建" starts the next sheet of the latest frozen batch, without a question.
    if (auto *button = findChild<QToolButton *>(QStringLiteral("m_LBNew"))) {
        // Removes the connections from this button to the window before the new one is made;
        // otherwise a click would run the earlier handler as well as startNewSheet.
        QObject::disconnect(button, nullptr, this, nullptr);
        connect(button, &QToolButton::clicked, this, [this] { guard([this] { startNewSheet(); }); });
    }
    buildHeader();
    buildGrid();
}

void TfrmCheck::buildHeader()
{
    m_header = new DocumentHeader(headerArea(), q_master, kind());
    m_header->editor(0, 0, QStringLiteral("盘点表号："), QStringLiteral("cxDBTextEdit1"), QStringLiteral("check_id"),
                     true);
    m_header->editor(0, 2, QStringLiteral("盘点批次号："), QStringLiteral("cxDBTextEdit2"), QStringLiteral("take_id"),
                     true);
    LookupComboBox *storage =
        m_header->lookup(1, 0, QStringLiteral("盘点仓库："), QStringLiteral("cxDBLookupComboBox1"), q_storage,
                         QStringLiteral("storage_id"), QStringLiteral("storage_name"), QStringLiteral("storage_id"));
    connect(storage, &LookupComboBox::keyChosen, this, [this] { guard([this] { cxDBLookupComboBox1PropertiesChange(); }); });
    m_header->editor(1, 2, QStringLiteral("仓库区域："), QStringLiteral("cxDBTextEdit3"), QStringLiteral("area_id"));
    m_header->entry(2, 0);
    m_header->state(0, 4, QStringLiteral("未汇总"));
}

// The two prices and the two totals are separate columns: prices come with the commodity, totals
// are computed by the quantity handler. The footer sums the quantity and the totals, since a sum
// of prices would mean nothing.
void TfrmCheck::buildGrid()
{
    GridColumns::add(grid(), {{"seq", "序号", 40, ""},
                              {"commodity_code", "商品代码", 90, ""},
                              {"bar", "商品条码", 100, ""},
                              {"goods_name", "商品名称", 160, ""},
                              {"check_num", "盘点数量", 70, "0.##"},
                              {"cost_price", "盘点本成", 70, "0.00"},
                              {"sales_price", "盘点售价", 70, "0.00"},
                              {"check_cmoney", "总本成", 80, "0.00"},
                              {"check_smoney", "总售价", 80, "0.00"},
                              {"style", "款式", 60, ""},
                              {"color", "颜色", 60, ""}},
                     {QStringLiteral("commodity_code"), QStringLiteral("check_num")});
    DataGrid *view = grid();
    view->setFooterSum(QStringLiteral("check_num"));
    view->setFooterSum(QStringLiteral("check_cmoney"));
    view->setFooterSum(QStringLiteral("check_smoney"));
    codeColumn(
        QStringLiteral("commodity_code"), [this](int row) { cxGrid1DBTableView1commodity_codePropertiesButtonClick(row); },
        [this] { cxGrid1DBTableView1commodity_codePropertiesEditValueChanged(); });
    // The handler carries allot_num in its name, but the field it serves in this window is
    // check_num.
    watchTypedField(QStringLiteral("check_num"), [this] { cxGrid1DBTableView1allot_numPropertiesEditValueChanged(); });
}

void TfrmCheck::openLookups()
{
    q_storage->close();
    q_storage->setConnectionName(getdbconn());
    q_storage->open();
}

// openOnShow is false for this window, so the choice between a new sheet and an existing document
// is made here. Qt sends a show event each time the window becomes visible again, and m_started
// keeps later ones from replacing the sheet being worked on.
void TfrmCheck::showEvent(QShowEvent *event)
{
    DocumentWindow::showEvent(event);
    if (m_started)
        return;
    // Set before the opening is tried, so a failed attempt is not repeated by the next show event.
    m_started = true;
    guard([this] {
        if (FDocID.isEmpty())
            startNewSheet();
        else
            myOpen();
    });
}

// Serves both the first show and the new button. The batch is looked up before anything is
// changed, so when there is none the current sheet and FDocID stay untouched.
void TfrmCheck::startNewSheet()
{
    const QString batch = StocktakeService(Session::database()).latestFrozenBatch();
    if (batch.isEmpty())
        return;
    // With the id cleared, myOpen does not load the sheet that was open before, and the new header
    // row is appended to a fresh document.
    FDocID.clear();
    myOpen();
    q_master->append();
    q_master->setValue(QStringLiteral("check_state"), 0);
    q_master->setValue(QStringLiteral("input_ren"), getempname());
    q_master->setValue(QStringLiteral("take_id"), batch);
    // The header is posted without a storage. The user has to choose one before the picker will
    // open, as headerReadyForRows demands it.
    q_master->post();
    // Refreshed once more because the header row was added after the document had been opened.
    m_header->refresh();
}

// A sheet without a header row, or one whose storage is not chosen yet, leaves a null here, so the
// first choice of a storage is not measured against an older sheet.
void TfrmCheck::documentOpened()
{
    FOldStorageID = q_master->isEmpty() ? QVariant() : q_master->value(QStringLiteral("storage_id"));
    m_header->refresh();
}

// Tests the storage only. The batch number needs no test here, since startNewSheet writes it into
// each header it creates.
bool TfrmCheck::headerReadyForRows()
{
    if (!q_master->isEmpty() && !q_master->value(QStringLiteral("storage_id")).toString().isEmpty())
        return true;
    refuse(QStringLiteral("【盘点仓库】不能为空！"), QStringLiteral("cxDBLookupComboBox1"));
    return false;
}

void TfrmCheck::cxDBLookupComboBox1PropertiesChange()
{
    StockWindowParts::storageChosen(this, *q_master, *q_detail, QStringLiteral("storage_id"), FOldStorageID);
}

// Without a frozen batch the window can stand open with no header row; the lookup would then have
// no batch or storage to search, so the typed code is left alone. No duplicate message is set, as
// a commodity may be counted in several places and stand on several rows.
void TfrmCheck::cxGrid1DBTableView1commodity_codePropertiesEditValueChanged()
{
    if (q_master->isEmpty())
        return;
    TypedCode entry;
    entry.codeField = QStringLiteral("commodity_code");
    entry.focusField = QStringLiteral("check_num");
    // The totals start at 0 together with the quantity, so the row is consistent before anything
    // is counted: 0 pieces at any price come to 0.
    entry.defaults = {{QStringLiteral("check_num"), 0},
                      {QStringLiteral("check_cmoney"), 0},
                      {QStringLiteral("check_smoney"), 0}};
    entry.lookup = [this](const QVariant &code, bool *found) {
        const QVariantMap params{{QStringLiteral("take_id"), q_master->value(QStringLiteral("take_id")).toString()},
                                 {QStringLiteral("storage_id"), q_master->value(QStringLiteral("storage_id"))},
                                 {QStringLiteral("code"), code}};
        // The snapshot's prices take precedence. Only when that query finds nothing is the second
        // one run, with the same parameters, and it sets found again, so the caller sees the
        // result of the last query made.
        const QVariantMap atSnapshot = firstRow(CountSheet::lookupAtSnapshot(), params, found);
        return *found ? atSnapshot : firstRow(CountSheet::lookupAtOwnPrices(), params, found);
    };
    enterTypedCode(entry);
}

// Offers the commodities of the batch's snapshot for the chosen storage, at the averages of the
// snapshot and not at today's stock values. Rows with a snapshot quantity of 0 are left out, as an
// average over 0 pieces has no meaning; such commodities can still be entered by code when the
// second typed lookup finds them. The distinct folds rows that are equal in all selected columns.
void TfrmCheck::cxGrid1DBTableView1commodity_codePropertiesButtonClick(int row)
{
    if (!headerReadyForRows())
        return;
    TfrmCommoditySelected picker;
    picker.mainQuery()->setSql(
        QStringLiteral("select distinct 0 as selected,zu_goods.goods_code,zu_goods.goods_name,zu_goods.norms,"
                       "zu_goods.units,zu_goods.group_id,zu_goods_group.group_name,zu_brand.brand_name,"
                       "zu_commodity.commodity_code,zu_commodity.bar,zu_commodity.style,zu_commodity.color,"
                       "%1 cost_price,%2 sales_price,zu_commodity.last_cost_price,zu_commodity.stock,"
                       "zu_commodity.stock_money,zu_commodity.num_iid,zu_commodity.sku_id from zu_commodity "
                       "inner join zu_goods on zu_goods.goods_code=zu_commodity.goods_code "
                       "left join zu_goods_group on zu_goods_group.group_id=zu_goods.group_id "
                       "left join zu_brand on zu_brand.brand_id=zu_goods.brand_id "
                       "inner join zu_take_stock_item on zu_take_stock_item.commodity_code=zu_commodity.commodity_code "
                       "where zu_take_stock_item.stock_num<>0 and zu_take_stock_item.take_id=:take_id "
                       "and zu_take_stock_item.storage_id=:storage_id")
            .arg(StockMovement::average(QStringLiteral("zu_take_stock_item.stock_cmoney"),
                                        QStringLiteral("zu_take_stock_item.stock_num")),
                 StockMovement::average(QStringLiteral("zu_take_stock_item.stock_smoney"),
                                        QStringLiteral("zu_take_stock_item.stock_num"))));
    // Both parameters come from the header row, which headerReadyForRows has already shown to
    // exist.
    picker.mainQuery()->setParam(QStringLiteral("take_id"), q_master->value(QStringLiteral("take_id")).toString());
    picker.mainQuery()->setParam(QStringLiteral("storage_id"), q_master->value(QStringLiteral("storage_id")));
    if (picker.exec() != QDialog::Accepted)
        return;
    // The last argument is false here, while the windows that allow a commodity only once pass
    // true.
    takePickedRows(row, picker.chosenRows(), QStringLiteral("commodity_code"),
                   {{QStringLiteral("check_num"), 0}, {QStringLiteral("check_cmoney"), 0},
                    {QStringLiteral("check_smoney"), 0}},
                   false);
}

// Recomputes both totals from the quantity just typed. For example, 3 pieces at a cost of 12.5 and
// a sales price of 20 give 37.5 and 60.
void TfrmCheck::cxGrid1DBTableView1allot_numPropertiesEditValueChanged()
{
    if (q_detail->isEmpty())
        return;
    // The edit is posted before the fields are read, so the totals are based on the new quantity.
    q_detail->post();
    const QVariant quantity = q_detail->value(QStringLiteral("check_num"));
    const QVariant cost = q_detail->value(QStringLiteral("cost_price"));
    const QVariant sales = q_detail->value(QStringLiteral("sales_price"));
    // A missing quantity or price gives a null total instead of 0, which keeps an unknown value
    // apart from a true zero.
    const auto times = [&](const QVariant &price) {
        return quantity.isNull() || price.isNull() ? QVariant() : QVariant(quantity.toDouble() * price.toDouble());
    };
    fillDetailRow({{QStringLiteral("check_cmoney"), times(cost)}, {QStringLiteral("check_smoney"), times(sales)}});
    // Comes after the totals are written, because fillDetailRow works on the current row and
    // moving on first could change which row that is.
    moveOn(q_detail->currentRow(), QStringLiteral("check_num"), QStringLiteral("commodity_code"));
}
