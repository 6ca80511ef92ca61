/*
 * Edits a shipping document with its header, goods rows and bundle grid, for shop orders or for
 * distribution orders. The order source given at construction settles titles, status tables and
 * captions, and the base class drives the document through the hooks overridden here. The editors
 * are bound to q_master and q_detail, so handlers change the document by writing to these sets,
 * and a save takes it from there. Printing a waybill is the exception, as it also marks the stored
 * document at once. Outlet and tracking windows are created by class name and learn the trade from
 * the current goods row.
 */
#include "modules/fulfilment/ufrmPicking.h"

#include "common/MessageBox.h"
#include "db/SqlStatement.h"
#include "dialogs/ufrmCommoditySelected.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/FieldCheckBox.h"
#include "framework/editors/FieldMemo.h"
#include "framework/editors/LookupComboBox.h"
#include "modules/fulfilment/PickingCommodities.h"
#include "modules/fulfilment/PickingDocument.h"
#include "modules/fulfilment/PickingService.h"
#include "modules/fulfilment/SellerVariables.h"
#include "modules/fulfilment/ufrmFxPicking.h"

#include <QGridLayout>
#include <QLabel>
#include <QSqlQuery>

#include <cmath>

namespace {

// Opened by name, the window takes the default constructor and so handles shop orders.
const WindowClassRegistration registration(
    QStringLiteral("TfrmPicking"), [] { return new TfrmPicking; }, QStringLiteral("发货单"));

} // namespace

TfrmPicking::TfrmPicking(QWidget *parent)
    : TfrmPicking(OrderSource::taobao(), parent)
{
}

// The map holds the values a new document starts with: not printed, not synchronised, and the
// order type of the source. The source is kept in m_source because the grids, the service and the
// tracking windows depend on it later.
TfrmPicking::TfrmPicking(const OrderSource &source, QWidget *parent)
    : TerminalDocumentWindow(PickingDocument::kind(),
                             {{{QStringLiteral("isprint"), 0},
                               {QStringLiteral("ispick"), 0},
                               {QStringLiteral("order_type"), source.orderType}},
                              true},
                             parent)
    , m_source(source)
{
    const bool distribution = source.orderType == 2;
    setObjectName(distribution ? QStringLiteral("frmFxPicking") : QStringLiteral("frmPicking"));
    setWindowTitle(distribution ? QStringLiteral("分销发货单") : QStringLiteral("发货单"));
    PickingDocument::prepareMaster(*q_master);
    PickingDocument::prepareDetail(*q_detail, source);
    // The lookup sets get their statements here but stay closed until openLookups gives them a
    // connection. They have to exist before the lookup fields and buildHeader refer to them.
    // Couriers with another logistics_state are left out, which readyToSave and waybillTemplate
    // both allow for.
    q_logistics = new SqlDataSet(this);
    q_logistics->setObjectName(QStringLiteral("q_logistics"));
    q_logistics->setSql(
        QStringLiteral("select * from tb_logistics where logistics_state=0 order by logistics_code"));
    q_trade_status = new SqlDataSet(this);
    q_trade_status->setObjectName(distribution ? QStringLiteral("q_order_status")
                                               : QStringLiteral("q_trade_status"));
    q_trade_status->setSql(distribution ? QStringLiteral("select status,status_name from fx_order_status")
                                        : QStringLiteral("select status,status_name from tb_trade_status"));
    // For distribution orders this set reads the same table as q_trade_status, yet stays a set of
    // its own: one translates the order's status, the other the status of the sub-order.
    q_refund_status = new SqlDataSet(this);
    q_refund_status->setObjectName(QStringLiteral("q_refund_status"));
    q_refund_status->setSql(distribution
                                ? QStringLiteral("select status,status_name from fx_order_status")
                                : QStringLiteral("select status,status_name from tb_refund_status"));
    // The rows store status codes; these two fields add the names the grid shows. Their names are
    // repeated as columns in buildGrids, so a renamed field has to be renamed there too.
    q_detail->addLookupField(QStringLiteral("status_name"), QStringLiteral("status"), q_trade_status,
                             QStringLiteral("status"), QStringLiteral("status_name"));
    q_detail->addLookupField(QStringLiteral("refund_status_name"),
                             distribution ? QStringLiteral("Sub_Status") : QStringLiteral("refund_status"),
                             q_refund_status, QStringLiteral("status"), QStringLiteral("status_name"));

    // From here on the sets are complete. The builders bind editors and columns to them and have
    // to stay behind the set-up above.
    buildToolbarButtons();
    buildHeader();
    buildGrids();
}

// Only the order type of the given source is read: 2 gives the distribution window, any other
// value the default one, which brings its own source.
std::unique_ptr<TfrmPicking> TfrmPicking::createFor(const OrderSource &source)
{
    if (source.orderType == 2)
        return std::make_unique<TfrmFxPicking>();
    return std::make_unique<TfrmPicking>();
}

// Inserting into the map replaces a key already there, so the courier, the fees and this window's
// order type win over whatever the draft's header holds under the same names.
void TfrmPicking::fillDraft(const PickingDraft &draft, const PickingDraft::Courier &courier, double freight)
{
    QVariantMap header = draft.header();
    header.insert(QStringLiteral("post"), courier.code);
    header.insert(QStringLiteral("logistics_fee"), courier.fee);
    header.insert(QStringLiteral("freight"), freight);
    header.insert(QStringLiteral("order_type"), m_source.orderType);
    fill(header, draft.rows());
}

// The service gets the same order source as the window, so that what is shown and what is stored
// follow one kind of order.
std::unique_ptr<DocumentService> TfrmPicking::createService()
{
    return std::make_unique<PickingService>(m_source, Session::database(), getempname());
}

void TfrmPicking::buildToolbarButtons()
{
    // The mechanism's buttons where this kind does the same; its own handlers where it differs.
    auto own = [this](const QString &name, std::function<void()> handler) {
        // Takes the standard button as it is and swaps only the handler, so its other settings
        // stay those of the mechanism.
        Button button = standardButton(name);
        button.handler = std::move(handler);
        return button;
    };
    addButtons({
        own(QStringLiteral("m_LBNewItem"), [this] { m_LBNewItemClick(); }),
        own(QStringLiteral("m_LBDelItem"), [this] { m_LBDelItemClick(); }),
        own(QStringLiteral("m_LBSave"), [this] { m_LBSaveClick(); }),
        {QStringLiteral("m_LBSend"), QStringLiteral("发货并减库存"), QStyle::SP_DialogApplyButton,
         [this] { m_LBSendClick(); }},
        {QStringLiteral("BL_Button"), QStringLiteral("快递区域"), QStyle::SP_DirHomeIcon,
         [this] { BL_ButtonClick(); }},
        own(QStringLiteral("m_LBPrint"), [this] { m_LBPrintClick(); }),
        own(QStringLiteral("m_LBPreview"), [this] { m_LBPreviewClick(); }),
        own(QStringLiteral("m_LBReport"), [this] { m_LBReportClick(); }),
        standardButton(QStringLiteral("m_LBTCol")),
        {QStringLiteral("m_LBLogistics"), QStringLiteral("打印快递"), QStyle::SP_FileDialogStart,
         [this] { m_LBLogisticsClick(); }},
        {QStringLiteral("m_LBSetLogistics"), QStringLiteral("快递格式设置"), QStyle::SP_FileDialogInfoView,
         [this] { m_LBSetLogisticsClick(); }},
        standardButton(QStringLiteral("m_LBClose")),
    });
}

void TfrmPicking::buildHeader()
{
    auto *layout = new QGridLayout(headerArea());
    QWidget *area = headerArea();
    addHeaderFields(layout, {
        {QStringLiteral("拣货单号*"), QStringLiteral("cxDBTextEdit1"), QStringLiteral("picking_id"), 0, 1, true},
        {QStringLiteral("收货人*"), QStringLiteral("cxDBTextEdit3"), QStringLiteral("receiver_name"), 0, 3},
        {QStringLiteral("客户名称*"), QStringLiteral("cxDBTextEdit2"), QStringLiteral("buyer_nick"), 0, 5, true},
        {QStringLiteral("手机*"), QStringLiteral("cxDBTextEdit4"), QStringLiteral("receiver_mobile"), 1, 1},
        {QStringLiteral("电话"), QStringLiteral("cxDBTextEdit5"), QStringLiteral("receiver_phone"), 1, 3},
        {QStringLiteral("邮政编码*"), QStringLiteral("cxDBTextEdit7"), QStringLiteral("receiver_zip"), 1, 5},
        {QStringLiteral("收货地址*"), QStringLiteral("cxDBTextEdit6"), QStringLiteral("address"), 2, 1, false, false, 5},
    });
    addCaption(layout, 3, 0, QStringLiteral("物流公司*"));
    // The box shows courier names but stores the code in the field post. Its object name matters
    // too: readyToSave finds the courier's refusal message by it.
    m_courier = new LookupComboBox(area);
    m_courier->setObjectName(QStringLiteral("cxDBLookupComboBox1"));
    m_courier->setListSource(q_logistics, QStringLiteral("logistics_code"),
                             QStringLiteral("logistics_name"));
    m_courier->setDataSource(q_master, QStringLiteral("post"));
    // Only a courier chosen in the box brings its fee along; fillDraft writes post and the fee
    // separately.
    connect(m_courier, &LookupComboBox::keyChosen, this,
            [this](const QVariant &code) { guard([this, code] { cxDBLookupComboBox1Click(code); }); });
    layout->addWidget(m_courier, 3, 1);
    addHeaderFields(layout, {
        {QStringLiteral("物流单号"), QStringLiteral("cxDBTextEdit8"), QStringLiteral("post_no"), 3, 3},
        {QStringLiteral("物流费用"), QStringLiteral("cxDBTextEdit9"), QStringLiteral("logistics_fee"), 3, 5, false, true},
        {QStringLiteral("已付费用"), QStringLiteral("cxDBTextEdit10"), QStringLiteral("freight"), 4, 1, false, true},
    });
    auto *printed = new FieldCheckBox(area);
    printed->setObjectName(QStringLiteral("cxDBCheckBox1"));
    printed->setText(QStringLiteral("已打印快递"));
    printed->setDataSource(q_master, QStringLiteral("isprint"));
    // Ticked stores 1 and unticked 0, the same value m_LBLogisticsClick writes after a print. The
    // user can also set this mark by hand, unlike the synchronisation mark below.
    printed->setValues(1, 0);
    layout->addWidget(printed, 4, 3);
    auto *synced = new FieldCheckBox(area);
    synced->setObjectName(QStringLiteral("cxDBCheckBox2"));
    synced->setText(QStringLiteral("淘宝已同步"));
    synced->setDataSource(q_master, QStringLiteral("ispick"));
    synced->setValues(1, 0);
    synced->setEnabled(false);
    layout->addWidget(synced, 4, 5);

    addStampLabels(layout, 5, QStringLiteral("发 货 人"), QStringLiteral("发货时间"));
    // Bound to no field: refreshLabels fills it, and while this pointer is null that method knows
    // the header is not built yet.
    m_orderType = addValueLabel(layout, QStringLiteral("lbOrderType"), 5, 5);
    m_orderType->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    addStateLabel(layout, 0, 6);

    layout->addWidget(new QLabel(QStringLiteral("客户留言："), area), 2, 6, Qt::AlignLeft);
    auto *message = new FieldMemo(area);
    message->setObjectName(QStringLiteral("cxDBMemo1"));
    message->setDataSource(q_master, QStringLiteral("buyer_message"));
    message->setReadOnly(true);
    message->setMaximumHeight(60);
    layout->addWidget(message, 3, 6, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("备注："), area), 4, 6, Qt::AlignLeft);
    auto *memo = new FieldMemo(area);
    memo->setObjectName(QStringLiteral("cxDBMemo2"));
    memo->setDataSource(q_master, QStringLiteral("seller_memo"));
    memo->setMaximumHeight(60);
    layout->addWidget(memo, 5, 6, 1, 1);
    layout->setColumnStretch(6, 1);
}

// Both kinds of order share one set of columns and differ only in two captions. The two status
// columns show the lookup fields added in the constructor.
void TfrmPicking::buildGrids()
{
    const bool distribution = m_source.orderType == 2;
    addRowColumns(
        {
            {QStringLiteral("seq"), QStringLiteral("序号"), 40},
            {QStringLiteral("tid"), distribution ? QStringLiteral("分销订单号") : QStringLiteral("淘宝订单号"), 120},
            {QStringLiteral("commodity_code"), QStringLiteral("商品货号"), 90},
            {QStringLiteral("bar"), QStringLiteral("商品条码"), 100},
            {QStringLiteral("title"), QStringLiteral("商品名称"), 180},
            {QStringLiteral("sku_properties_name"), QStringLiteral("商品属性"), 120},
            {QStringLiteral("num"), QStringLiteral("订货数量"), 70, QStringLiteral("0.##")},
            {QStringLiteral("total_fee"), QStringLiteral("订货金额"), 80, QStringLiteral("0.00")},
            {QStringLiteral("stock"), QStringLiteral("库存"), 60, QStringLiteral("0.##")},
            {QStringLiteral("cost_price"), QStringLiteral("进价"), 70, QStringLiteral("0.00")},
            {QStringLiteral("price"), QStringLiteral("售价"), 70, QStringLiteral("0.00")},
            {QStringLiteral("num_iid"), QStringLiteral("淘宝代码"), 100},
            {QStringLiteral("sku_id"), QStringLiteral("淘宝子码"), 100},
            {QStringLiteral("status_name"), QStringLiteral("订单状态"), 100},
            {QStringLiteral("refund_status_name"),
             distribution ? QStringLiteral("子采购单状态") : QStringLiteral("退款状态"), 100},
            {QStringLiteral("nick"), QStringLiteral("掌柜名称"), 100},
        },
        {QStringLiteral("commodity_code"), QStringLiteral("num"), QStringLiteral("total_fee")},
        QStringLiteral("total_fee"));
    DataGrid *view = grid();
    alarmWithoutStock(view);
    connect(view, &DataGrid::rowDoubleClicked, this,
            [this](int row) { guard([this, row] { cxGrid1DBTableView1DblClick(row); }); });
    // Edits of the code and the quantity are handled once the grid has finished writing them.
    codeColumn(
        QStringLiteral("commodity_code"), [this](int row) { cxGrid1DBTableView1commodity_codePropertiesButtonClick(row); },
        [this] { cxGrid1DBTableView1commodity_codePropertiesEditValueChanged(); });
    watchTypedField(QStringLiteral("num"), [this] { cxGrid1DBTableView1numPropertiesEditValueChanged(); });
    addBundleGrid();
}

// Closing first lets a repeated call read the tables afresh, and the connection has to be named
// before the set opens.
void TfrmPicking::openLookups()
{
    for (SqlDataSet *set : {q_logistics, q_trade_status, q_refund_status}) {
        set->close();
        set->setConnectionName(getdbconn());
        set->open();
    }
}

void TfrmPicking::refreshLabels()
{
    TerminalDocumentWindow::refreshLabels();
    // The sets signal while the window is still being laid out.
    if (!m_orderType)
        return;
    // Without an open document the label is emptied, so that the type of the previous one does not
    // stay on screen.
    const bool has = q_master->isOpen() && !q_master->isEmpty();
    m_orderType->setText(has ? q_master->value(QStringLiteral("ordertype")).toString() : QString());
}

// The result leaves the guarded block through value, which stays empty if the block ends before
// the assignment.
QString TfrmPicking::getSettingValue(int id)
{
    QString value;
    guard([&] {
        value =
            Sql::scalar(Session::database(), QStringLiteral("select si_cur from zu_setting where si_id=:id"),
                        {{QStringLiteral("id"), id}})
                .toString();
    });
    return value;
}

// A newly chosen courier replaces the fee in the header, even one typed by hand. A code missing
// from the list leaves the fee as it was.
void TfrmPicking::cxDBLookupComboBox1Click(const QVariant &code)
{
    const int row = q_logistics->find({QStringLiteral("logistics_code")}, {code});
    if (row >= 0 && !q_master->isEmpty())
        q_master->setValue(QStringLiteral("logistics_fee"),
                           q_logistics->valueAt(row, QStringLiteral("logistics_fee")));
}

// Writes a chosen commodity into the current row. With wholeRow false only code, bar code and
// stock change, which keeps the title, quantity and amounts the customer ordered; with true the
// row is filled as a new one.
void TfrmPicking::fillFromCommodity(const QVariantMap &commodity, bool wholeRow)
{
    const auto value = [&commodity](const char *name) { return commodity.value(QString::fromLatin1(name)); };
    QVariantMap row{
        {QStringLiteral("commodity_code"), value("commodity_code")},
        {QStringLiteral("bar"), value("bar")},
        {QStringLiteral("stock"), value("stock").toDouble() - value("presell").toDouble()},
    };
    if (wholeRow) {
        // The amount equals the unit price because the quantity starts at 1; a later change of the
        // quantity recalculates it from price.
        row.insert(QStringLiteral("total_fee"), value("sales_price"));
        row.insert(QStringLiteral("price"), value("sales_price"));
        row.insert(QStringLiteral("num_iid"), value("num_iid"));
        row.insert(QStringLiteral("num"), 1);
        row.insert(QStringLiteral("title"), value("goods_name"));
        row.insert(QStringLiteral("cost_price"), value("cost_price"));
        row.insert(QStringLiteral("sku_id"), value("sku_id"));
        // Colour and style are joined by a semicolon, which stays even when one of them is empty.
        row.insert(QStringLiteral("sku_properties_name"),
                   value("color").toString() + QLatin1Char(';') + value("style").toString());
    }
    fillDetailRow(row);
}

// Appends one row for each commodity chosen. Cancelling the picker or choosing nothing leaves the
// document untouched.
void TfrmPicking::m_LBNewItemClick()
{
    TfrmCommoditySelected picker;
    picker.inheritButtons(*this);
    PickingCommodities::prepare(picker);
    if (picker.exec() != QDialog::Accepted)
        return;
    const QList<QVariantMap> chosen = picker.chosenRows();
    if (chosen.isEmpty())
        return;
    // Rows count from 0, so the count before appending is the index of the first new row: with 3
    // rows present it is 3. The cursor returns there at the end.
    const int first = q_detail->isOpen() ? q_detail->recordCount() : 0;
    for (const QVariantMap &commodity : chosen) {
        // fillFromCommodity writes to the current row, so each row is appended before its values
        // are set.
        quietly([this] { q_detail->append(); });
        // An empty tid marks a row added by hand. The code button then replaces the whole row, and
        // a double click opens no tracking.
        q_detail->setValue(QStringLiteral("tid"), QString());
        q_detail->setValue(QStringLiteral("oid"), QString());
        fillFromCommodity(commodity, true);
    }
    q_detail->setCurrentRow(first);
}

void TfrmPicking::m_LBDelItemClick()
{
    if (q_detail->isOpen() && !q_detail->isEmpty())
        q_detail->remove();
}

// Accepts a commodity code or a bar code and turns it into the stored commodity: typing the bar
// code of commodity A1 leaves A1 in the code column. If several match, the lowest code wins.
void TfrmPicking::cxGrid1DBTableView1commodity_codePropertiesEditValueChanged()
{
    if (q_detail->isEmpty())
        return;
    quietly([this] { q_detail->post(); });
    const QString code = q_detail->value(QStringLiteral("commodity_code")).toString().trimmed();
    // A blank code would match every commodity without a bar code.
    QSqlQuery query;
    bool found = false;
    if (!code.isEmpty()) {
        query = Sql::exec(Session::database(),
                          QStringLiteral("select commodity_code,bar,stock from zu_commodity "
                                         "where commodity_code=:code or bar=:code order by commodity_code"),
                          {{QStringLiteral("code"), code}});
        found = query.next();
    }
    // The writes touch commodity_code, the very field whose edit led here, so they run inside
    // quietly. The column numbers follow the order of the select above.
    quietly([&] {
        if (found) {
            q_detail->setValue(QStringLiteral("stock"), Sql::value(query, 2));
            q_detail->setValue(QStringLiteral("bar"), Sql::value(query, 1));
            q_detail->setValue(QStringLiteral("commodity_code"), Sql::value(query, 0));
        } else {
            // An unknown code is removed together with its bar code; the other values of the row
            // stay.
            q_detail->setValue(QStringLiteral("commodity_code"), QVariant());
            q_detail->setValue(QStringLiteral("bar"), QVariant());
        }
        q_detail->post();
    });
    // Shown after the row has been corrected and posted, so the rejected code is already gone
    // while the message is open.
    if (!found)
        MessageBox::error(this, QStringLiteral("此商品不存在！"));
}

// Lets the user pick one commodity for the row whose button was pressed.
void TfrmPicking::cxGrid1DBTableView1commodity_codePropertiesButtonClick(int row)
{
    TfrmCommoditySelected picker;
    picker.inheritButtons(*this);
    picker.setSelectMode(QStringLiteral("single"));
    PickingCommodities::prepare(picker);
    if (picker.exec() != QDialog::Accepted)
        return;
    const QList<QVariantMap> chosen = picker.chosenRows();
    if (chosen.isEmpty())
        return;
    // The row is selected only after the picker has closed and is checked against the present
    // count. An index out of range leaves the current row in place, and that row is filled then.
    if (row >= 0 && row < q_detail->recordCount())
        q_detail->setCurrentRow(row);
    if (q_detail->isEmpty())
        return;
    // A row from a trade keeps what was ordered and only points to another commodity; a row
    // without a trade number is replaced entirely.
    fillFromCommodity(chosen.first(), q_detail->value(QStringLiteral("tid")).toString().isEmpty());
}

void TfrmPicking::cxGrid1DBTableView1numPropertiesEditValueChanged()
{
    if (q_detail->isEmpty())
        return;
    // The quantity counts as a whole number; a typed amount stays until the quantity changes.
    const double quantity = std::trunc(q_detail->value(QStringLiteral("num")).toDouble());
    quietly([&] {
        // A quantity of 2.9 at a price of 5 gives 10, as 2.9 counts as 2. The typed quantity
        // itself is not changed.
        q_detail->setValue(QStringLiteral("total_fee"), q_detail->value(QStringLiteral("price")).toDouble() * quantity);
        q_detail->post();
    });
}

// Refuses at the first missing entry, naming the editor concerned, and returns false so that the
// save does not go on. The courier comes first because it is judged by the text shown, while the
// service looks at the fields of q_master.
bool TfrmPicking::readyToSave()
{
    // The courier as the user sees it: a code the list lacks (a disabled or removed courier)
    // shows blank and counts as none.
    if (m_courier->currentText().trimmed().isEmpty()) {
        // The message comes from the kind's list of required fields, found by the object name of
        // the courier box. If the list has no such entry, the blank courier is not refused here
        // and the general check below decides.
        for (const DocumentRequiredField &field : kind().requiredFields) {
            if (field.editor == m_courier->objectName()) {
                refuse(field.message, field.editor);
                return false;
            }
        }
    }
    if (const DocumentRequiredField *missing = service().missingField(*q_master)) {
        refuse(missing->message, missing->editor);
        return false;
    }
    return true;
}

void TfrmPicking::addSellerVariables()
{
    SellerVariables::add(Session::database());
}

// Each courier has a waybill form of its own, named after the courier as shown: a courier called X
// uses RMX.rmf. Printing and layout design both get the path here, so they work on the same file.
// Renaming a courier changes the file that is looked for.
QString TfrmPicking::waybillTemplate() const
{
    QString courier = m_courier->currentText();
    // The box is blank when the list lacks the document's courier; the name held in the document
    // is used then, so its waybill can still be printed.
    if (courier.isEmpty() && !q_master->isEmpty())
        courier = q_master->value(QStringLiteral("logistics_name")).toString();
    return getSelfPath() + QStringLiteral("RM") + courier + QStringLiteral(".rmf");
}

void TfrmPicking::m_LBLogisticsClick()
{
    if (shownState() <= 0)
        return;
    if (!MessageBox::question(this, QStringLiteral("真的要【打印快递单】吗！")))
        return;
    addSellerVariables();
    // Noted before printing, because the update below finds the document by this id.
    FDocID = q_master->value(QStringLiteral("picking_id")).toString();
    const bool printed = myRMReport(waybillTemplate(), q_master, q_detail, true, false, q_subdetail);
    // Marked as printed only when a print job was really sent, not when the preview was closed.
    if (printed) {
        // Writes the mark alone and straight to the database, so a print is recorded without
        // saving the user's other edits.
        myCmd(QStringLiteral("update zu_picking_master set isprint=1 where picking_id=:id"),
              {{QStringLiteral("id"), FDocID}});
    }
    // Edits not saved yet stay in the window (the next save writes the mark with them); a
    // window without any shows the document as stored.
    if (kind().allowsEdit(shownState()) && DocumentService::holdsUnsavedChanges(*q_master, {q_detail})) {
        if (printed) {
            // Brings the window in line with the database; otherwise the row would keep its old
            // mark and the next save could write that back.
            q_master->setValue(QStringLiteral("isprint"), 1);
            q_master->post();
        }
        // Leaves before myOpenPicking, which shows the stored document and would lose the unsaved
        // edits.
        return;
    }
    myOpenPicking();
}

// Opens the same form with the two flags reversed, to lay it out instead of printing it. No state
// is checked, no question asked and no print mark set.
void TfrmPicking::m_LBSetLogisticsClick()
{
    addSellerVariables();
    myRMReport(waybillTemplate(), q_master, q_detail, false, true, q_subdetail);
}

// Creates the window by its registered name, shows it modally and destroys it on return, when the
// pointer goes out of scope.
void TfrmPicking::openTracking(const QString &className)
{
    // The courier-outlet and tracking windows come with their own package part; until they are
    // there the user is told why nothing opens.
    QString reason;
    std::unique_ptr<TfrmBase> window(ClassRegistry::instance().create<TfrmBase>(className, &reason));
    if (!window) {
        MessageBox::error(this, reason);
        return;
    }
    window->inheritButtons(*this);
    // The properties have to be set before exec, because the tracking window reads them when it is
    // shown. With no goods rows the value is invalid and that window waits for input. The number
    // comes from the current row, so a caller that means another row selects it first.
    window->setProperty("FTradeID", q_detail->isEmpty() ? QVariant() : q_detail->value(QStringLiteral("tid")));
    // Tells the window that the number is the id of a distribution purchase order, which has to be
    // looked up in another table than a shop trade.
    window->setProperty("FDistribution", m_source.orderType == 2);
    window->exec();
}

// Works on whichever goods row is current, and also opens when that row has no trade number.
void TfrmPicking::BL_ButtonClick()
{
    openTracking(QStringLiteral("TfrmLogistics_Area"));
}

void TfrmPicking::cxGrid1DBTableView1DblClick(int row)
{
    if (row < 0 || row >= q_detail->recordCount())
        return;
    // openTracking reads the trade from the current row, so the row clicked has to become current
    // first.
    q_detail->setCurrentRow(row);
    // A row added by hand names no trade to follow.
    if (q_detail->value(QStringLiteral("tid")).toString().isEmpty())
        return;
    openTracking(QStringLiteral("TfrmLogistics_Trace"));
}
