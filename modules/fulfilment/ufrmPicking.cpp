#include "modules/fulfilment/ufrmPicking.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "db/SqlStatement.h"
#include "dialogs/ufrmCommoditySelected.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/DataGridDelegate.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentRefusal.h"
#include "framework/editors/FieldCheckBox.h"
#include "framework/editors/FieldLineEdit.h"
#include "framework/editors/FieldMemo.h"
#include "framework/editors/FieldMoneyEdit.h"
#include "framework/editors/LookupComboBox.h"
#include "modules/fulfilment/PickingCommodities.h"
#include "modules/fulfilment/PickingDocument.h"
#include "modules/fulfilment/PickingService.h"
#include "modules/fulfilment/SellerVariables.h"
#include "modules/fulfilment/ufrmFxPicking.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmPicking"), [] { return new TfrmPicking; }, QStringLiteral("发货单"));

bool lowStock(const QVariant &stock)
{
    return stock.isNull() || stock.toDouble() <= 0;
}

} // namespace

TfrmPicking::TfrmPicking(QWidget *parent)
    : TfrmPicking(OrderSource::taobao(), parent)
{
}

TfrmPicking::TfrmPicking(const OrderSource &source, QWidget *parent)
    : DocumentWindow(PickingDocument::kind(), parent)
    , m_source(source)
{
    const bool distribution = source.orderType == 2;
    setObjectName(distribution ? QStringLiteral("frmFxPicking") : QStringLiteral("frmPicking"));
    setWindowTitle(distribution ? QStringLiteral("分销发货单") : QStringLiteral("发货单"));
    PickingDocument::prepareMaster(*q_master);
    PickingDocument::prepareDetail(*q_detail, source);
    q_subdetail = new SqlDataSet(this);
    q_subdetail->setObjectName(QStringLiteral("q_subdetail"));
    PickingDocument::prepareSubDetail(*q_subdetail);
    q_subdetail->setMasterLink(q_detail, QStringLiteral("commodity_code"), QStringLiteral("commodity_code"));
    q_logistics = new SqlDataSet(this);
    q_logistics->setObjectName(QStringLiteral("q_logistics"));
    q_logistics->setSql(
        QStringLiteral("select * from tb_logistics where logistics_state=0 order by logistics_code"));
    q_trade_status = new SqlDataSet(this);
    q_trade_status->setObjectName(distribution ? QStringLiteral("q_order_status")
                                               : QStringLiteral("q_trade_status"));
    q_trade_status->setSql(distribution ? QStringLiteral("select status,status_name from fx_order_status")
                                        : QStringLiteral("select status,status_name from tb_trade_status"));
    q_refund_status = new SqlDataSet(this);
    q_refund_status->setObjectName(QStringLiteral("q_refund_status"));
    q_refund_status->setSql(distribution
                                ? QStringLiteral("select status,status_name from fx_order_status")
                                : QStringLiteral("select status,status_name from tb_refund_status"));
    q_detail->addLookupField(QStringLiteral("status_name"), QStringLiteral("status"), q_trade_status,
                             QStringLiteral("status"), QStringLiteral("status_name"));
    q_detail->addLookupField(QStringLiteral("refund_status_name"),
                             distribution ? QStringLiteral("Sub_Status") : QStringLiteral("refund_status"),
                             q_refund_status, QStringLiteral("status"), QStringLiteral("status_name"));
    connect(q_master, &SqlDataSet::newRecord, this, [this] { guard([this] { masterNewRecord(); }); });

    buildToolbarButtons();
    buildHeader();
    buildGrids();
}

std::unique_ptr<TfrmPicking> TfrmPicking::createFor(const OrderSource &source)
{
    if (source.orderType == 2)
        return std::make_unique<TfrmFxPicking>();
    return std::make_unique<TfrmPicking>();
}

void TfrmPicking::fillDraft(const PickingDraft &draft, const PickingDraft::Courier &courier, double freight)
{
    m_filling = true;
    try {
        q_master->append();
        const QVariantMap header = draft.header();
        for (auto it = header.cbegin(); it != header.cend(); ++it)
            q_master->setValue(it.key(), it.value());
        q_master->setValue(QStringLiteral("post"), courier.code);
        q_master->setValue(QStringLiteral("logistics_fee"), courier.fee);
        q_master->setValue(QStringLiteral("freight"), freight);
        q_master->setValue(QStringLiteral("order_type"), m_source.orderType);
        q_master->post();
        for (const QVariantMap &row : draft.rows()) {
            q_detail->append();
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                q_detail->setValue(it.key(), it.value());
            q_detail->post();
        }
        if (!q_detail->isEmpty())
            q_detail->first();
    } catch (...) {
        m_filling = false;
        throw;
    }
    m_filling = false;
    refreshLabels();
}

std::unique_ptr<DocumentService> TfrmPicking::createService()
{
    return std::make_unique<PickingService>(m_source, Session::database(), getempname());
}

void TfrmPicking::buildToolbarButtons()
{
    // The mechanism's buttons where this kind does the same; its own handlers where it differs.
    auto own = [this](const QString &name, std::function<void()> handler) {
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
    auto caption = [&](int row, int column, const QString &text) {
        layout->addWidget(new QLabel(text, area), row, column, Qt::AlignRight);
    };
    auto line = [&](const QString &name, const QString &field, bool readOnly, int row, int column,
                    int span = 1) {
        auto *edit = new FieldLineEdit(area);
        edit->setObjectName(name);
        edit->setDataSource(q_master, field);
        edit->setReadOnly(readOnly);
        layout->addWidget(edit, row, column, 1, span);
        return edit;
    };
    auto money = [&](const QString &name, const QString &field, int row, int column) {
        auto *edit = new FieldMoneyEdit(area);
        edit->setObjectName(name);
        edit->setDataSource(q_master, field);
        layout->addWidget(edit, row, column);
    };
    caption(0, 0, QStringLiteral("拣货单号*"));
    line(QStringLiteral("cxDBTextEdit1"), QStringLiteral("picking_id"), true, 0, 1);
    caption(0, 2, QStringLiteral("收货人*"));
    line(QStringLiteral("cxDBTextEdit3"), QStringLiteral("receiver_name"), false, 0, 3);
    caption(0, 4, QStringLiteral("客户名称*"));
    line(QStringLiteral("cxDBTextEdit2"), QStringLiteral("buyer_nick"), true, 0, 5);
    caption(1, 0, QStringLiteral("手机*"));
    line(QStringLiteral("cxDBTextEdit4"), QStringLiteral("receiver_mobile"), false, 1, 1);
    caption(1, 2, QStringLiteral("电话"));
    line(QStringLiteral("cxDBTextEdit5"), QStringLiteral("receiver_phone"), false, 1, 3);
    caption(1, 4, QStringLiteral("邮政编码*"));
    line(QStringLiteral("cxDBTextEdit7"), QStringLiteral("receiver_zip"), false, 1, 5);
    caption(2, 0, QStringLiteral("收货地址*"));
    line(QStringLiteral("cxDBTextEdit6"), QStringLiteral("address"), false, 2, 1, 5);
    caption(3, 0, QStringLiteral("物流公司*"));
    m_courier = new LookupComboBox(area);
    m_courier->setObjectName(QStringLiteral("cxDBLookupComboBox1"));
    m_courier->setListSource(q_logistics, QStringLiteral("logistics_code"),
                             QStringLiteral("logistics_name"));
    m_courier->setDataSource(q_master, QStringLiteral("post"));
    connect(m_courier, &LookupComboBox::keyChosen, this,
            [this](const QVariant &code) { guard([this, code] { cxDBLookupComboBox1Click(code); }); });
    layout->addWidget(m_courier, 3, 1);
    caption(3, 2, QStringLiteral("物流单号"));
    line(QStringLiteral("cxDBTextEdit8"), QStringLiteral("post_no"), false, 3, 3);
    caption(3, 4, QStringLiteral("物流费用"));
    money(QStringLiteral("cxDBTextEdit9"), QStringLiteral("logistics_fee"), 3, 5);
    caption(4, 0, QStringLiteral("已付费用"));
    money(QStringLiteral("cxDBTextEdit10"), QStringLiteral("freight"), 4, 1);
    auto *printed = new FieldCheckBox(area);
    printed->setObjectName(QStringLiteral("cxDBCheckBox1"));
    printed->setText(QStringLiteral("已打印快递"));
    printed->setDataSource(q_master, QStringLiteral("isprint"));
    printed->setValues(1, 0);
    layout->addWidget(printed, 4, 3);
    auto *synced = new FieldCheckBox(area);
    synced->setObjectName(QStringLiteral("cxDBCheckBox2"));
    synced->setText(QStringLiteral("淘宝已同步"));
    synced->setDataSource(q_master, QStringLiteral("ispick"));
    synced->setValues(1, 0);
    synced->setEnabled(false);
    layout->addWidget(synced, 4, 5);

    auto label = [&](const QString &name, int row, int column) {
        auto *value = new QLabel(area);
        value->setObjectName(name);
        layout->addWidget(value, row, column);
        return value;
    };
    caption(5, 0, QStringLiteral("录 入 人"));
    m_inputRen = label(QStringLiteral("lbInputRen"), 5, 1);
    caption(5, 2, QStringLiteral("录入时间"));
    m_inputTime = label(QStringLiteral("lbInputTime"), 5, 3);
    caption(6, 0, QStringLiteral("发 货 人"));
    m_auditRen = label(QStringLiteral("lbAuditRen"), 6, 1);
    caption(6, 2, QStringLiteral("发货时间"));
    m_auditTime = label(QStringLiteral("lbAuditTime"), 6, 3);
    m_orderType = label(QStringLiteral("lbOrderType"), 5, 5);
    m_orderType->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    m_state = new QLabel(area);
    m_state->setObjectName(QStringLiteral("lbState"));
    m_state->setStyleSheet(QStringLiteral("color: red; font-size: 20pt; font-weight: bold;"));
    layout->addWidget(m_state, 0, 6, 2, 1, Qt::AlignCenter);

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

    connect(q_master, &SqlDataSet::reset, this, &TfrmPicking::refreshLabels);
    connect(q_master, &SqlDataSet::currentChanged, this, &TfrmPicking::refreshLabels);
    connect(q_master, &SqlDataSet::valueChanged, this, &TfrmPicking::refreshLabels);
}

void TfrmPicking::buildGrids()
{
    const bool distribution = m_source.orderType == 2;
    DataGrid *view = grid();
    const struct
    {
        const char *field;
        const char *caption;
        int width;
        const char *format;
    } columns[] = {
        {"seq", "序号", 40, ""},
        {"tid", distribution ? "分销订单号" : "淘宝订单号", 120, ""},
        {"commodity_code", "商品货号", 90, ""},
        {"bar", "商品条码", 100, ""},
        {"title", "商品名称", 180, ""},
        {"sku_properties_name", "商品属性", 120, ""},
        {"num", "订货数量", 70, "0.##"},
        {"total_fee", "订货金额", 80, "0.00"},
        {"stock", "库存", 60, "0.##"},
        {"cost_price", "进价", 70, "0.00"},
        {"price", "售价", 70, "0.00"},
        {"num_iid", "淘宝代码", 100, ""},
        {"sku_id", "淘宝子码", 100, ""},
        {"status_name", "订单状态", 100, ""},
        {"refund_status_name", distribution ? "子采购单状态" : "退款状态", 100, ""},
        {"nick", "掌柜名称", 100, ""},
    };
    for (const auto &c : columns) {
        const QString field = QString::fromLatin1(c.field);
        const int column = view->addColumn(field, QString::fromUtf8(c.caption), c.width);
        view->setColumnReadOnly(column, field != QLatin1String("commodity_code") &&
                                            field != QLatin1String("num") &&
                                            field != QLatin1String("total_fee"));
        if (*c.format)
            view->setColumnDisplayFormat(column, QString::fromLatin1(c.format));
    }
    view->setColumnPickButton(view->columnOfField(QStringLiteral("commodity_code")), true);
    view->setFooterSum(QStringLiteral("total_fee"));
    const int stockColumn = view->columnOfField(QStringLiteral("stock"));
    view->gridDelegate()->setCellAlarm([view, stockColumn](const QModelIndex &index) {
        return index.column() == stockColumn &&
               lowStock(view->dataSet()->valueAt(index.row(), QStringLiteral("stock")));
    });
    connect(view, &DataGrid::pickRequested, this, [this](int row, const QString &field) {
        if (field == QLatin1String("commodity_code"))
            guard([this, row] { cxGrid1DBTableView1commodity_codePropertiesButtonClick(row); });
    });
    connect(view, &DataGrid::rowDoubleClicked, this,
            [this](int row) { guard([this, row] { cxGrid1DBTableView1DblClick(row); }); });
    // Edits of the code and the quantity are handled once the grid has finished writing them.
    connect(q_detail, &SqlDataSet::valueChanged, this, [this](int, const QString &field) {
        if (m_filling || m_checkQueued)
            return;
        const bool code = field.compare(QLatin1String("commodity_code"), Qt::CaseInsensitive) == 0;
        const bool quantity = field.compare(QLatin1String("num"), Qt::CaseInsensitive) == 0;
        if (!code && !quantity)
            return;
        m_checkQueued = true;
        QTimer::singleShot(0, this, [this, code] {
            m_checkQueued = false;
            guard([this, code] {
                if (code)
                    cxGrid1DBTableView1commodity_codePropertiesEditValueChanged();
                else
                    cxGrid1DBTableView1numPropertiesEditValueChanged();
            });
        });
    });

    auto *box = new QGroupBox(QStringLiteral("　组合商品信息"), this);
    auto *boxLayout = new QVBoxLayout(box);
    m_subGrid = new DataGrid(box);
    m_subGrid->setObjectName(QStringLiteral("cxGridDBTableView1"));
    m_subGrid->setDataSet(q_subdetail);
    m_subGrid->setReadOnly(true);
    m_subGrid->addColumn(QStringLiteral("sub_commodity_code"), QStringLiteral("商品货号"), 90);
    m_subGrid->addColumn(QStringLiteral("goods_name"), QStringLiteral("商品名称"), 180);
    m_subGrid->addColumn(QStringLiteral("stock"), QStringLiteral("库存数量"), 70);
    m_subGrid->addColumn(QStringLiteral("color"), QStringLiteral("颜色"), 60);
    m_subGrid->addColumn(QStringLiteral("style"), QStringLiteral("款式"), 60);
    m_subGrid->addColumn(QStringLiteral("cost_price"), QStringLiteral("进价"), 70);
    m_subGrid->addColumn(QStringLiteral("sales_price"), QStringLiteral("售价"), 70);
    const int subStock = m_subGrid->columnOfField(QStringLiteral("stock"));
    DataGrid *sub = m_subGrid;
    m_subGrid->gridDelegate()->setCellAlarm([sub, subStock](const QModelIndex &index) {
        return index.column() == subStock &&
               lowStock(sub->dataSet()->valueAt(index.row(), QStringLiteral("stock")));
    });
    boxLayout->addWidget(m_subGrid);
    box->setMaximumHeight(170);
    // Between the row grid and the status bar.
    if (auto *outer = qobject_cast<QVBoxLayout *>(layout()))
        outer->insertWidget(outer->count() - 1, box);
}

void TfrmPicking::openLookups()
{
    for (SqlDataSet *set : {q_logistics, q_trade_status, q_refund_status}) {
        set->close();
        set->setConnectionName(getdbconn());
        set->open();
    }
}

void TfrmPicking::documentOpened()
{
    refreshLabels();
}

void TfrmPicking::refreshLabels()
{
    const bool has = q_master->isOpen() && !q_master->isEmpty();
    auto text = [&](const char *field) {
        return has ? q_master->value(QString::fromLatin1(field)).toString() : QString();
    };
    m_inputRen->setText(text("input_ren"));
    m_inputTime->setText(text("input_time"));
    m_auditRen->setText(text("audit_ren"));
    m_auditTime->setText(text("audit_time"));
    m_orderType->setText(text("ordertype"));
    m_state->setText(has ? text("state_name") : PickingDocument::stateName(0));
}

void TfrmPicking::masterNewRecord()
{
    q_master->setValue(QStringLiteral("picking_state"), 0);
    q_master->setValue(QStringLiteral("isprint"), 0);
    q_master->setValue(QStringLiteral("ispick"), 0);
    q_master->setValue(QStringLiteral("order_type"), m_source.orderType);
    q_master->setValue(QStringLiteral("input_ren"), getempname());
    QDateTime now = QDateTime::currentDateTime();
    q_master->setValue(QStringLiteral("input_time"), now.addMSecs(-now.time().msec()));
}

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

void TfrmPicking::cxDBLookupComboBox1Click(const QVariant &code)
{
    const int row = q_logistics->find({QStringLiteral("logistics_code")}, {code});
    if (row >= 0 && !q_master->isEmpty())
        q_master->setValue(QStringLiteral("logistics_fee"),
                           q_logistics->valueAt(row, QStringLiteral("logistics_fee")));
}

void TfrmPicking::fillFromCommodity(const QVariantMap &commodity, bool wholeRow)
{
    m_filling = true;
    try {
        const auto value = [&commodity](const char *name) {
            return commodity.value(QString::fromLatin1(name));
        };
        q_detail->setValue(QStringLiteral("commodity_code"), value("commodity_code"));
        q_detail->setValue(QStringLiteral("bar"), value("bar"));
        q_detail->setValue(QStringLiteral("stock"), value("stock").toDouble() - value("presell").toDouble());
        if (wholeRow) {
            q_detail->setValue(QStringLiteral("total_fee"), value("sales_price"));
            q_detail->setValue(QStringLiteral("price"), value("sales_price"));
            q_detail->setValue(QStringLiteral("num_iid"), value("num_iid"));
            q_detail->setValue(QStringLiteral("num"), 1);
            q_detail->setValue(QStringLiteral("title"), value("goods_name"));
            q_detail->setValue(QStringLiteral("cost_price"), value("cost_price"));
            q_detail->setValue(QStringLiteral("sku_id"), value("sku_id"));
            q_detail->setValue(QStringLiteral("sku_properties_name"),
                               value("color").toString() + QLatin1Char(';') + value("style").toString());
        }
        q_detail->post();
    } catch (...) {
        m_filling = false;
        throw;
    }
    m_filling = false;
}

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
    const int first = q_detail->isOpen() ? q_detail->recordCount() : 0;
    for (const QVariantMap &commodity : chosen) {
        m_filling = true;
        q_detail->append();
        m_filling = false;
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

void TfrmPicking::cxGrid1DBTableView1commodity_codePropertiesEditValueChanged()
{
    if (q_detail->isEmpty())
        return;
    m_filling = true;
    q_detail->post();
    m_filling = false;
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
    m_filling = true;
    try {
        if (found) {
            q_detail->setValue(QStringLiteral("stock"), Sql::value(query, 2));
            q_detail->setValue(QStringLiteral("bar"), Sql::value(query, 1));
            q_detail->setValue(QStringLiteral("commodity_code"), Sql::value(query, 0));
        } else {
            q_detail->setValue(QStringLiteral("commodity_code"), QVariant());
            q_detail->setValue(QStringLiteral("bar"), QVariant());
        }
        q_detail->post();
    } catch (...) {
        m_filling = false;
        throw;
    }
    m_filling = false;
    if (!found)
        MessageBox::error(this, QStringLiteral("此商品不存在！"));
}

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
    if (row >= 0 && row < q_detail->recordCount())
        q_detail->setCurrentRow(row);
    if (q_detail->isEmpty())
        return;
    fillFromCommodity(chosen.first(), q_detail->value(QStringLiteral("tid")).toString().isEmpty());
}

void TfrmPicking::cxGrid1DBTableView1numPropertiesEditValueChanged()
{
    if (q_detail->isEmpty())
        return;
    // The quantity counts as a whole number; a typed amount stays until the quantity changes.
    const double quantity = std::trunc(q_detail->value(QStringLiteral("num")).toDouble());
    m_filling = true;
    try {
        q_detail->setValue(QStringLiteral("total_fee"),
                           q_detail->value(QStringLiteral("price")).toDouble() * quantity);
        q_detail->post();
    } catch (...) {
        m_filling = false;
        throw;
    }
    m_filling = false;
}

void TfrmPicking::m_LBSaveClick()
{
    if (shownState() > 1) {
        refuse(kind().messages.editRefused);
        return;
    }
    // The courier as the user sees it: a code the list lacks (a disabled or removed courier)
    // shows blank and counts as none.
    if (m_courier->currentText().trimmed().isEmpty()) {
        for (const DocumentRequiredField &field : kind().requiredFields) {
            if (field.editor == m_courier->objectName()) {
                refuse(field.message, field.editor);
                return;
            }
        }
    }
    if (const DocumentRequiredField *missing = service().missingField(*q_master)) {
        refuse(missing->message, missing->editor);
        return;
    }
    try {
        FDocID = service().save(*q_master, *q_detail);
    } catch (const DocumentRefusal &refusal) {
        refuse(refusal.message(), refusal.editor());
        return;
    }
    // A database failure, or a line another document took meanwhile, passes to the handler's
    // guard: its box, and the window keeps its edits.
    myOpenPicking();
    if (FOrderQuery) {
        FOrderQuery->close();
        FOrderQuery->open();
    }
}

void TfrmPicking::m_LBSendClick()
{
    if (shownState() != 1)
        return;
    if (!MessageBox::question(this, kind().messages.auditQuestion))
        return;
    FDocID = q_master->value(QStringLiteral("picking_id")).toString();
    try {
        // A waybill number or freight typed just before shipping is stored with the shipment.
        service().auditWithHeader(*q_master, {q_detail}, 1);
    } catch (const DocumentRefusal &refusal) {
        refuse(refusal.message(), refusal.editor());
        if (DocumentService::holdsUnsavedChanges(*q_master, {q_detail}))
            return;
    } catch (const AppError &error) {
        MessageBox::error(this, error.message());
        if (DocumentService::holdsUnsavedChanges(*q_master, {q_detail}))
            return;
    }
    // Shipped, or refused with nothing typed to keep: the window shows what the database holds.
    myOpenPicking();
}

void TfrmPicking::addSellerVariables()
{
    SellerVariables::add(Session::database());
}

QString TfrmPicking::waybillTemplate() const
{
    QString courier = m_courier->currentText();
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
    FDocID = q_master->value(QStringLiteral("picking_id")).toString();
    const bool printed = myRMReport(waybillTemplate(), q_master, q_detail, true, false, q_subdetail);
    // Marked as printed only when a print job was really sent, not when the preview was closed.
    if (printed) {
        myCmd(QStringLiteral("update zu_picking_master set isprint=1 where picking_id=:id"),
              {{QStringLiteral("id"), FDocID}});
    }
    // Edits not saved yet stay in the window (the next save writes the mark with them); a
    // window without any shows the document as stored.
    if (kind().allowsEdit(shownState()) && DocumentService::holdsUnsavedChanges(*q_master, {q_detail})) {
        if (printed) {
            q_master->setValue(QStringLiteral("isprint"), 1);
            q_master->post();
        }
        return;
    }
    myOpenPicking();
}

void TfrmPicking::m_LBSetLogisticsClick()
{
    addSellerVariables();
    myRMReport(waybillTemplate(), q_master, q_detail, false, true, q_subdetail);
}

void TfrmPicking::m_LBPrintClick()
{
    myRMReport(getSelfPath() + kind().printTemplate, q_master, q_detail, false, false, q_subdetail);
}

void TfrmPicking::m_LBPreviewClick()
{
    myRMReport(getSelfPath() + kind().printTemplate, q_master, q_detail, true, false, q_subdetail);
}

void TfrmPicking::m_LBReportClick()
{
    myRMReport(getSelfPath() + kind().printTemplate, q_master, q_detail, false, true, q_subdetail);
}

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
    window->setProperty("FTradeID", q_detail->isEmpty() ? QVariant() : q_detail->value(QStringLiteral("tid")));
    window->setProperty("FDistribution", m_source.orderType == 2);
    window->exec();
}

void TfrmPicking::BL_ButtonClick()
{
    openTracking(QStringLiteral("TfrmLogistics_Area"));
}

void TfrmPicking::cxGrid1DBTableView1DblClick(int row)
{
    if (row < 0 || row >= q_detail->recordCount())
        return;
    q_detail->setCurrentRow(row);
    // A row added by hand names no trade to follow.
    if (q_detail->value(QStringLiteral("tid")).toString().isEmpty())
        return;
    openTracking(QStringLiteral("TfrmLogistics_Trace"));
}
