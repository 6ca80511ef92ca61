/*
 * Shows one order with its lines, lets its receiver data and memo be edited, and makes a picking
 * document from it. The opener sets FTradeID and FOrderQuery; myOpenTrade() then loads q_master
 * with the order and q_detail with its lines by that one key. Saving and picking both start with
 * receiverGiven(), which also guarantees that a master row exists. Fields are addressed by the
 * picking document's column names and translated by column(), so the same code serves trades and
 * purchase orders, while the statements are chosen in the constructor.
 */
#include "modules/fulfilment/ufrmSellItem.h"

#include "common/MessageBox.h"
#include "db/DbTransaction.h"
#include "dialogs/SkuMapping.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/FieldLineEdit.h"
#include "framework/editors/FieldMemo.h"
#include "framework/editors/FieldMoneyEdit.h"
#include "modules/fulfilment/PickingDraft.h"
#include "modules/fulfilment/SkuCodeColumn.h"
#include "modules/fulfilment/ufrmPicking.h"

#include <QGridLayout>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmSellItem"), [] { return new TfrmSellItem; }, QStringLiteral("销售订单"));

// Builds the set list of an update in which each parameter is named after its column: memo and zip
// give "memo=:memo,zip=:zip". The names go into the SQL text as they are, so only fixed column
// names belong here.
QString assignments(const QStringList &columns)
{
    QStringList parts;
    for (const QString &column : columns)
        parts.append(column + QStringLiteral("=:") + column);
    return parts.join(QLatin1Char(','));
}

} // namespace

TfrmSellItem::TfrmSellItem(QWidget *parent)
    : TfrmSellItem(OrderSource::taobao(), parent)
{
}

TfrmSellItem::TfrmSellItem(const OrderSource &source, QWidget *parent)
    : TerminalWindow(parent)
    , m_source(source)
{
    const bool distribution = source.orderType == 2;
    setObjectName(distribution ? QStringLiteral("frmFxSellItem") : QStringLiteral("frmSellItem"));
    setWindowTitle(distribution ? QStringLiteral("分销采购订单") : QStringLiteral("销售订单"));
    resize(960, 600);
    q_master = new SqlDataSet(this);
    q_master->setObjectName(QStringLiteral("q_master"));
    q_detail = new SqlDataSet(this);
    q_detail->setObjectName(QStringLiteral("q_detail"));
    // Both branches must leave the two sets with a :tid parameter, because myOpenTrade() binds
    // FTradeID under that name in either case. For a purchase order the value is compared with
    // fenxiao_id, not with the number shown to the user.
    if (distribution) {
        // The left join keeps an order whose status has no entry in fx_order_status; its
        // status_name is then null and the label stays empty.
        q_master->setSql(
            QStringLiteral("select fx_PurchaseOrder.*,fx_order_status.status_name from fx_PurchaseOrder "
                           "left join fx_order_status on fx_order_status.status=fx_PurchaseOrder.status "
                           "where fx_PurchaseOrder.fenxiao_id=:tid"));
        // Only the columns listed here are written back, so a newly editable field has to be added
        // to the list as well. The row is found by the OLD_ value of its key.
        q_master->setUpdateSql(
            {QStringLiteral("update fx_PurchaseOrder set %1 where fenxiao_id=:OLD_fenxiao_id")
                 .arg(assignments(QStringLiteral("supplier_memo,memo,rece_name,phone,mobile_phone,"
                                                 "fulladdress,zip,distributor_username,post_fee")
                                      .split(QLatin1Char(','))))},
            {}, {});
        // The purchase order's number is the tid of every picking row of its lines.
        q_detail->setSql(QStringLiteral(
            "select fx_PurchaseOrder.id,fx_SubPurchaseOrder.tc_order_id,"
            "fx_SubPurchaseOrder.fenxiao_id as line_id,"
            "fx_SubPurchaseOrder.item_id,fx_SubPurchaseOrder.sku_properties,fx_SubPurchaseOrder.title,"
            "fx_SubPurchaseOrder.num,fx_SubPurchaseOrder.price,fx_SubPurchaseOrder.distributor_payment,"
            "fx_Sku.commodity_code,fx_Sku.id as sku_id,zu_commodity.bar,zu_commodity.cost_price,"
            "zu_commodity.sales_price,zu_commodity.stock,fx_order_status.status_name "
            "from fx_SubPurchaseOrder "
            "inner join fx_PurchaseOrder on fx_PurchaseOrder.fenxiao_id=fx_SubPurchaseOrder.pfenxiao_id "
            "inner join fx_Sku on fx_Sku.pid=fx_SubPurchaseOrder.item_id "
            "and coalesce(fx_Sku.name,'')=coalesce(fx_SubPurchaseOrder.sku_properties,'') "
            "left join zu_commodity on zu_commodity.commodity_code=fx_Sku.commodity_code "
            "left join fx_order_status on fx_order_status.status=fx_SubPurchaseOrder.status "
            "where fx_SubPurchaseOrder.pfenxiao_id=:tid and coalesce(fx_SubPurchaseOrder.dbstatus,'')='' "
            "order by fx_SubPurchaseOrder.fenxiao_id"));
    } else {
        q_master->setSql(
            QStringLiteral("select tb_trade.*,tb_trade_status.status_name from tb_trade "
                           "left join tb_trade_status on tb_trade_status.status=tb_trade.status "
                           "where tb_trade.tid=:tid"));
        // Works like the purchase order's update, with the trade's own columns and with tid as its
        // key.
        q_master->setUpdateSql(
            {QStringLiteral("update tb_trade set %1 where tid=:OLD_tid")
                 .arg(assignments(QStringLiteral("buyer_message,seller_memo,receiver_name,address,"
                                                 "receiver_zip,receiver_mobile,receiver_phone")
                                      .split(QLatin1Char(','))))},
            {}, {});
        // The inner join drops a line that has no tb_sku row, while the left joins keep one whose
        // SKU is not yet mapped, with an empty code. The stock shown is what is left after
        // presales: 10 in stock and 3 presold give 7, and a line without a commodity gives 0. A
        // line is listed only if its dbstatus is null or empty.
        q_detail->setSql(QStringLiteral(
            "select tb_order.tid,tb_order.oid,tb_order.num_iid,tb_order.sku_id,tb_order.title,"
            "tb_order.sku_properties_name,tb_order.num,tb_order.price,"
            "tb_order.total_fee,tb_sku.commodity_code,"
            "zu_commodity.bar,zu_commodity.cost_price,"
            "coalesce(zu_commodity.stock,0)-coalesce(zu_commodity.presell,0) as stock,"
            "tb_refund_status.status_name as refund_status_name from tb_order "
            "inner join tb_sku on tb_sku.num_iid=tb_order.num_iid and tb_sku.sku_id=tb_order.sku_id "
            "left join zu_commodity on zu_commodity.commodity_code=tb_sku.commodity_code "
            "left join tb_refund_status on tb_refund_status.status=tb_order.refund_status "
            "where tb_order.tid=:tid and coalesce(tb_order.dbstatus,'')='' order by tb_order.oid"));
        // The code shown is read from tb_sku, but saving writes it to the order line's own column.
        // tid and oid together identify the line.
        q_detail->setUpdateSql(
            {QStringLiteral(
                "update tb_order set commodity_code=:commodity_code where tid=:OLD_tid and oid=:OLD_oid")},
            {}, {});
    }
    buildToolbar({
        {"m_LBSave", "保存", QStyle::SP_DialogSaveButton, [this] { m_LBSaveClick(); }},
        {"m_LBNewPicking", "生成拣货单", QStyle::SP_FileIcon, [this] { m_LBNewPickingClick(); }},
        {"m_LBPrint", "打印", QStyle::SP_DriveFDIcon, [this] { m_LBPrintClick(); }},
        {"m_LBPreview", "打印预览", QStyle::SP_FileDialogDetailedView, [this] { m_LBPreviewClick(); }},
        {"m_LBReport", "报表格式设置", QStyle::SP_FileDialogInfoView, [this] { m_LBReportClick(); }},
        {"m_LBTCol", "表格列自定义", QStyle::SP_FileDialogListView, [this] { m_LBTColClick(); }},
        {"m_LBClose", "关闭", QStyle::SP_DialogCloseButton, [this] { close(); }},
    });
    setReportSets(q_master, q_detail);
    buildHeader();
    buildGrid();
}

// The order's report has a template for each source, separate from those of the list terminals.
QString TfrmSellItem::templateName() const
{
    return getSelfPath() +
           (m_source.orderType == 2 ? QStringLiteral("RMPurchase.rmf") : QStringLiteral("RMTrade.rmf"));
}

// The button is looked up by object name, so it must match the toolbar entry made in the
// constructor; if none is found, the call does nothing.
void TfrmSellItem::setPickingVisible(bool visible)
{
    if (auto *button = findChild<QToolButton *>(QStringLiteral("m_LBNewPicking")))
        button->setVisible(visible);
}

void TfrmSellItem::buildHeader()
{
    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("Panel1"));
    auto *layout = new QGridLayout(area);
    const bool distribution = m_source.orderType == 2;
    // Adds a caption and a bound editor side by side, so each pair takes two grid columns. The
    // address starts in column 0 with a span of 5: its caption is in column 0 and its editor fills
    // columns 1 to 5, the full width of the three pairs above it.
    auto line = [&](const QString &name, const QString &pickingColumn, bool readOnly, int row, int col,
                    const QString &caption, int span = 1) {
        layout->addWidget(new QLabel(caption, area), row, col, Qt::AlignRight);
        auto *edit = new FieldLineEdit(area);
        edit->setObjectName(name);
        edit->setDataSource(q_master, column(pickingColumn));
        edit->setReadOnly(readOnly);
        layout->addWidget(edit, row, col + 1, 1, span);
    };
    // The order number and the buyer identify the order and are read-only; the receiver's data can
    // be corrected before saving or picking.
    line(QStringLiteral("cxDBTextEdit1"), QStringLiteral("tid"), true, 0, 0,
         distribution ? QStringLiteral("采购单号*") : QStringLiteral("订单号*"));
    line(QStringLiteral("cxDBTextEdit3"), QStringLiteral("receiver_name"), false, 0, 2,
         QStringLiteral("收货人*"));
    line(QStringLiteral("cxDBTextEdit2"), QStringLiteral("buyer_nick"), true, 0, 4,
         distribution ? QStringLiteral("分销商名称*") : QStringLiteral("客户名称*"));
    line(QStringLiteral("cxDBTextEdit4"), QStringLiteral("receiver_mobile"), false, 1, 0,
         QStringLiteral("手机*"));
    line(QStringLiteral("cxDBTextEdit5"), QStringLiteral("receiver_phone"), false, 1, 2,
         QStringLiteral("电话"));
    line(QStringLiteral("cxDBTextEdit7"), QStringLiteral("receiver_zip"), false, 1, 4,
         QStringLiteral("邮政编码*"));
    line(QStringLiteral("cxDBTextEdit6"), QStringLiteral("address"), false, 2, 0,
         QStringLiteral("收货地址*"), 5);
    layout->addWidget(new QLabel(QStringLiteral("运费"), area), 3, 0, Qt::AlignRight);
    auto *freight = new FieldMoneyEdit(area);
    freight->setObjectName(QStringLiteral("cxDBTextEdit8"));
    // post_fee is bound directly, without column(), because it has the same name in both sources.
    freight->setDataSource(q_master, QStringLiteral("post_fee"));
    layout->addWidget(freight, 3, 1);
    m_state = new QLabel(area);
    m_state->setObjectName(QStringLiteral("lbState"));
    layout->addWidget(new QLabel(QStringLiteral("订单状态"), area), 3, 2, Qt::AlignRight);
    layout->addWidget(m_state, 3, 3);
    m_created = new QLabel(area);
    m_created->setObjectName(QStringLiteral("lbCreated"));
    layout->addWidget(new QLabel(QStringLiteral("创建时间"), area), 3, 4, Qt::AlignRight);
    layout->addWidget(m_created, 3, 5);
    layout->addWidget(new QLabel(QStringLiteral("客户留言："), area), 0, 6);
    auto *message = new FieldMemo(area);
    message->setObjectName(QStringLiteral("cxDBMemo1"));
    message->setDataSource(q_master, column(QStringLiteral("buyer_message")));
    message->setReadOnly(true);
    message->setMaximumHeight(50);
    layout->addWidget(message, 1, 6);
    layout->addWidget(new QLabel(QStringLiteral("备注："), area), 2, 6);
    auto *memo = new FieldMemo(area);
    memo->setObjectName(QStringLiteral("cxDBMemo2"));
    memo->setDataSource(q_master, column(QStringLiteral("seller_memo")));
    memo->setMaximumHeight(50);
    layout->addWidget(memo, 3, 6);
    layout->setColumnStretch(6, 1);
    windowLayout()->addWidget(area);
    // The two labels are not bound to fields as the editors are, so they have to be filled again
    // whenever the master set is reset.
    connect(q_master, &SqlDataSet::reset, this, &TfrmSellItem::refreshLabels);
}

void TfrmSellItem::buildGrid()
{
    const bool distribution = m_source.orderType == 2;
    QList<Column> columns;
    // Fields with the same name in both detail statements are listed directly; the purchase
    // order's statement renames fx_Sku.id to sku_id for this. Names that differ go through
    // column(). The last column shows the line's status for a purchase order and its refund status
    // for a trade.
    const QList<QPair<QString, QString>> captions{
        {QStringLiteral("commodity_code"), QStringLiteral("货品")},
        {QStringLiteral("bar"), QStringLiteral("商品条码")},
        {QStringLiteral("title"), QStringLiteral("品名")},
        {QStringLiteral("num"), QStringLiteral("销量")},
        {QStringLiteral("price"), QStringLiteral("单价")},
        {column(QStringLiteral("total_fee")), QStringLiteral("价格")},
        {QStringLiteral("stock"), QStringLiteral("库存")},
        {column(QStringLiteral("sku_properties_name")), QStringLiteral("属性")},
        {column(QStringLiteral("num_iid")), QStringLiteral("淘宝货号")},
        {QStringLiteral("sku_id"), QStringLiteral("子商品码")},
        {distribution ? QStringLiteral("status_name") : QStringLiteral("refund_status_name"),
         distribution ? QStringLiteral("状态") : QStringLiteral("退款状态")},
    };
    for (const auto &[field, caption] : captions)
        columns.append({field, caption, field == QLatin1String("title") ? 180 : 90});
    windowLayout()->addWidget(buildLineGrid(this, q_detail, columns));
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("dxStatusBar1"));
    m_status->setSizeGripEnabled(false);
    windowLayout()->addWidget(m_status);
    // The record count is plain text, so it is renewed each time the lines are loaded again.
    connect(q_detail, &SqlDataSet::reset, this, &TfrmSellItem::updateStatusBar);
    // Comes after buildLineGrid(), since the code column works on the grid made there and on the
    // rows of q_detail.
    attachCodeColumn(SkuCodeColumn::orderLines(m_source, q_detail));
}

// FTradeID must be set before this is called. Both sets are closed, bound to the same key and
// opened again, so the header and the lines belong to the same order.
void TfrmSellItem::myOpenTrade()
{
    for (SqlDataSet *set : {q_master, q_detail}) {
        set->close();
        set->setConnectionName(getdbconn());
        set->setParam(QStringLiteral("tid"), FTradeID);
        set->open();
    }
    refreshLabels();
    updateStatusBar();
}

// Without an open set holding a row both texts are cleared, so nothing of an earlier order remains
// visible.
void TfrmSellItem::refreshLabels()
{
    const bool has = q_master->isOpen() && !q_master->isEmpty();
    m_state->setText(has ? q_master->value(QStringLiteral("status_name")).toString() : QString());
    m_created->setText(has ? q_master->value(QStringLiteral("created")).toString() : QString());
}

void TfrmSellItem::updateStatusBar()
{
    m_status->showMessage(
        QStringLiteral(" 明细，共 %1 条记录！").arg(q_detail->isOpen() ? q_detail->recordCount() : 0));
}

// Tests the required fields from top to bottom and stops at the first empty one, so the user gets
// one message and the cursor in the matching editor. Spaces alone count as empty. If no order is
// loaded, the first test already fails, so a caller that gets true can read the master row. The
// second phone number is not required.
bool TfrmSellItem::receiverGiven()
{
    const struct
    {
        const char *pickingColumn;
        const char *message;
        // The object name given to the editor in buildHeader(); if it no longer matches, the
        // message still appears but the focus does not move.
        const char *editor;
    } required[] = {
        {"receiver_name", "收货人不能为空！", "cxDBTextEdit3"},
        {"receiver_mobile", "收货人手机不能为空！", "cxDBTextEdit4"},
        {"address", "收货地址不能为空！", "cxDBTextEdit6"},
        {"receiver_zip", "邮政编码不能为空！", "cxDBTextEdit7"},
    };
    for (const auto &r : required) {
        const QString value =
            q_master->isOpen() && !q_master->isEmpty()
                ? q_master->value(column(QString::fromLatin1(r.pickingColumn))).toString().trimmed()
                : QString();
        if (value.isEmpty()) {
            // The messages hold Chinese text and are decoded as UTF-8; the column and editor names
            // are plain ASCII, for which Latin-1 is enough.
            MessageBox::error(this, QString::fromUtf8(r.message));
            if (auto *editor = findChild<QWidget *>(QString::fromLatin1(r.editor)))
                editor->setFocus();
            return false;
        }
    }
    return true;
}

void TfrmSellItem::m_LBSaveClick()
{
    if (!receiverGiven())
        return;
    // Header and lines are written in one transaction, so that they are stored together.
    DbTransaction transaction(Session::database());
    q_master->applyUpdates();
    // A purchase order's lines change only through the SKU mapping, which is written at once.
    if (m_source.orderType != 2)
        q_detail->applyUpdates();
    transaction.commit();
    // The sets are told that their changes are stored only after the database has committed. If an
    // update or the commit throws, these calls are not reached and the changes are not marked as
    // saved.
    q_master->commitUpdates();
    if (m_source.orderType != 2)
        q_detail->commitUpdates();
}

void TfrmSellItem::m_LBNewPickingClick()
{
    if (!receiverGiven())
        return;
    // Closes an edit still under way in the header, so that the values copied next are the ones on
    // the screen.
    q_master->post();
    // Takes every field of the order, not just those shown, because the draft's header and all of
    // its lines are built from this map.
    QVariantMap trade;
    for (int i = 0; i < q_master->fieldCount(); ++i)
        trade.insert(q_master->fieldName(i), q_master->value(i));
    PickingDraft draft(m_source, trade, PickingDraft::singleHeader());
    for (int row = 0; row < q_detail->recordCount(); ++row) {
        // Each line starts as a copy of the order and is then overlaid with its own fields, so on
        // equal names the line wins. For a purchase order, status_name is in both sets and the
        // line's value remains, while the address and receiver still come from the order.
        QVariantMap line = trade;
        for (int i = 0; i < q_detail->fieldCount(); ++i)
            line.insert(q_detail->fieldName(i), q_detail->valueAt(row, i));
        draft.addLine(line);
    }
    const PickingDraft::Courier courier = PickingDraft::defaultCourier(Session::database());

    std::unique_ptr<TfrmPicking> picking = TfrmPicking::createFor(m_source);
    picking->openToFill(*this, FOrderQuery);
    // The freight is the amount in this window's header, not one calculated over several trades as
    // in the terminal. An empty post_fee becomes 0.
    picking->fillDraft(draft, courier, q_master->value(QStringLiteral("post_fee")).toDouble());
    // The trade's own message and receiver, as this window shows them.
    SqlDataSet *master = picking->masterQuery();
    // Has to follow fillDraft(), which would otherwise have the last word on these fields. The
    // target names are those of the picking document; the values are read through column() because
    // a purchase order names them differently.
    master->setValue(QStringLiteral("buyer_message"),
                     q_master->value(column(QStringLiteral("buyer_message"))));
    master->setValue(QStringLiteral("receiver_name"),
                     q_master->value(column(QStringLiteral("receiver_name"))));
    // Finishes the edit of the picking header before its window is shown.
    master->post();
    picking->exec();
    // The order is read again whether the picking window was accepted or cancelled.
    myOpenTrade();
}
