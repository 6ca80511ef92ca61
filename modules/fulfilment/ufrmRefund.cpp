#include "modules/fulfilment/ufrmRefund.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentRefusal.h"
#include "framework/editors/FieldLineEdit.h"
#include "framework/editors/FieldMemo.h"
#include "framework/editors/FieldMoneyEdit.h"
#include "modules/fulfilment/PickingDocument.h"
#include "modules/fulfilment/RefundDocument.h"
#include "modules/fulfilment/RefundDraft.h"
#include "modules/fulfilment/RefundService.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmRefund"), [] { return new TfrmRefund; }, QStringLiteral("销售退款单"));

QString timeText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return value.toString();
}

} // namespace

TfrmRefund::TfrmRefund(QWidget *parent)
    : DocumentWindow(RefundDocument::kind(), parent)
{
    setObjectName(QStringLiteral("frmRefund"));
    setWindowTitle(QStringLiteral("销售退款单"));
    RefundDocument::prepareMaster(*q_master);
    RefundDocument::prepareDetail(*q_detail);
    q_subdetail = new SqlDataSet(this);
    q_subdetail->setObjectName(QStringLiteral("q_subdetail"));
    // The bundle components of the current row, as the picking document shows them.
    PickingDocument::prepareSubDetail(*q_subdetail);
    q_subdetail->setMasterLink(q_detail, QStringLiteral("commodity_code"), QStringLiteral("commodity_code"));
    connect(q_master, &SqlDataSet::newRecord, this, [this] { guard([this] { masterNewRecord(); }); });
    buildToolbarButtons();
    buildHeader();
    buildGrids();
}

std::unique_ptr<DocumentService> TfrmRefund::createService()
{
    return std::make_unique<RefundService>(Session::database(), getempname(), q_detail);
}

void TfrmRefund::buildToolbarButtons()
{
    auto own = [this](const QString &name, std::function<void()> handler) {
        Button button = standardButton(name);
        button.handler = std::move(handler);
        return button;
    };
    addButtons({
        own(QStringLiteral("m_LBSave"), [this] { m_LBSaveClick(); }),
        {QStringLiteral("m_LBSend"), QStringLiteral("退回并加库存"), QStyle::SP_DialogApplyButton,
         [this] { m_LBSendClick(); }},
        own(QStringLiteral("m_LBPrint"), [this] { m_LBPrintClick(); }),
        own(QStringLiteral("m_LBPreview"), [this] { m_LBPreviewClick(); }),
        own(QStringLiteral("m_LBReport"), [this] { m_LBReportClick(); }),
        standardButton(QStringLiteral("m_LBTCol")),
        standardButton(QStringLiteral("m_LBClose")),
    });
}

void TfrmRefund::buildHeader()
{
    auto *layout = new QGridLayout(headerArea());
    QWidget *area = headerArea();
    auto caption = [&](int row, int column, const QString &text) {
        layout->addWidget(new QLabel(text, area), row, column, Qt::AlignRight);
    };
    auto line = [&](const QString &name, const QString &field, int row, int column) {
        auto *edit = new FieldLineEdit(area);
        edit->setObjectName(name);
        edit->setDataSource(q_master, field);
        edit->setReadOnly(true);
        layout->addWidget(edit, row, column);
    };
    auto label = [&](const QString &name, int row, int column) {
        auto *value = new QLabel(area);
        value->setObjectName(name);
        layout->addWidget(value, row, column);
        return value;
    };
    caption(0, 0, QStringLiteral("退货单号*"));
    line(QStringLiteral("cxDBTextEdit1"), QStringLiteral("refund_id"), 0, 1);
    caption(0, 2, QStringLiteral("客户名称*"));
    line(QStringLiteral("cxDBTextEdit2"), QStringLiteral("buyer_nick"), 0, 3);
    caption(1, 0, QStringLiteral("录 入 人"));
    m_inputRen = label(QStringLiteral("lbInputRen"), 1, 1);
    caption(1, 2, QStringLiteral("录入时间"));
    m_inputTime = label(QStringLiteral("lbInputTime"), 1, 3);
    caption(2, 0, QStringLiteral("退 款 人"));
    m_auditRen = label(QStringLiteral("lbAuditRen"), 2, 1);
    caption(2, 2, QStringLiteral("退款时间"));
    m_auditTime = label(QStringLiteral("lbAuditTime"), 2, 3);
    caption(3, 0, QStringLiteral("退货金额"));
    auto *money = new FieldMoneyEdit(area);
    money->setObjectName(QStringLiteral("cxDBTextEdit3"));
    money->setDataSource(q_master, QStringLiteral("refund_fee"));
    money->setReadOnly(true);
    layout->addWidget(money, 3, 1);

    m_state = new QLabel(area);
    m_state->setObjectName(QStringLiteral("lbState"));
    m_state->setStyleSheet(QStringLiteral("color: red; font-size: 20pt; font-weight: bold;"));
    // Room for the longest state name in the large font.
    m_state->setMinimumWidth(150);
    m_state->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_state, 0, 4, 2, 1, Qt::AlignCenter);
    layout->addWidget(new QLabel(QStringLiteral("客户留言(备注)："), area), 0, 5, Qt::AlignLeft);
    auto *memo = new FieldMemo(area);
    memo->setObjectName(QStringLiteral("cxDBMemo1"));
    memo->setDataSource(q_master, QStringLiteral("memo"));
    memo->setReadOnly(true);
    memo->setMaximumHeight(80);
    layout->addWidget(memo, 1, 5, 3, 1);
    layout->setColumnStretch(5, 1);

    connect(q_master, &SqlDataSet::reset, this, &TfrmRefund::refreshLabels);
    connect(q_master, &SqlDataSet::currentChanged, this, &TfrmRefund::refreshLabels);
    connect(q_master, &SqlDataSet::valueChanged, this, &TfrmRefund::refreshLabels);
}

void TfrmRefund::buildGrids()
{
    DataGrid *view = grid();
    view->setReadOnly(true);
    const struct
    {
        const char *field;
        const char *caption;
        int width;
        const char *format;
    } columns[] = {
        {"seq", "序号", 40, ""},
        {"commodity_code", "商品编码", 90, ""},
        {"bar", "商品条码", 100, ""},
        {"title", "商品名称", 180, ""},
        {"refund_num", "退货数量", 70, "0.##"},
        {"refund_fee", "退货金额", 80, "0.00"},
        {"cost_price", "退货成本", 80, "0.00"},
        {"refund", "退款单号", 120, ""},
        {"tid", "订单号", 120, ""},
        {"oid", "子订单号", 120, ""},
        {"stock", "库存数量", 70, "0.##"},
        {"num_iid", "淘宝ID", 100, ""},
        {"sku_id", "sku_id", 100, ""},
        {"sku_properties_name", "宝贝属性", 140, ""},
    };
    for (const auto &c : columns) {
        const int column = view->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width);
        if (*c.format)
            view->setColumnDisplayFormat(column, QString::fromLatin1(c.format));
    }
    view->setFooterSum(QStringLiteral("refund_fee"));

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
    boxLayout->addWidget(m_subGrid);
    box->setMaximumHeight(170);
    // Between the row grid and the status bar.
    if (auto *outer = qobject_cast<QVBoxLayout *>(layout()))
        outer->insertWidget(outer->count() - 1, box);
}

void TfrmRefund::documentOpened()
{
    refreshLabels();
}

void TfrmRefund::refreshLabels()
{
    const bool has = q_master->isOpen() && !q_master->isEmpty();
    auto value = [&](const char *field) { return has ? q_master->value(QString::fromLatin1(field)) : QVariant(); };
    m_inputRen->setText(value("input_ren").toString());
    m_inputTime->setText(timeText(value("input_time")));
    m_auditRen->setText(value("audit_ren").toString());
    m_auditTime->setText(timeText(value("audit_time")));
    m_state->setText(RefundDocument::stateName(has ? value("refund_state").toInt() : 0));
}

void TfrmRefund::masterNewRecord()
{
    q_master->setValue(QStringLiteral("refund_state"), 0);
    q_master->setValue(QStringLiteral("refund_fee"), 0);
    q_master->setValue(QStringLiteral("input_ren"), getempname());
    QDateTime now = QDateTime::currentDateTime();
    q_master->setValue(QStringLiteral("input_time"), now.addMSecs(-now.time().msec()));
}

void TfrmRefund::fillDraft(const RefundDraft &draft)
{
    q_master->append();
    q_master->setValue(QStringLiteral("buyer_nick"), draft.buyer());
    q_master->setValue(QStringLiteral("memo"), draft.memo());
    q_master->post();
    for (const QVariantMap &row : draft.rows()) {
        q_detail->append();
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            q_detail->setValue(it.key(), it.value());
        q_detail->post();
    }
    if (!q_detail->isEmpty())
        q_detail->first();
    refreshLabels();
}

void TfrmRefund::m_LBSaveClick()
{
    // Opened empty (not from the terminal or the list): there is no document to store.
    if (!q_master->isOpen() || q_master->isEmpty())
        return;
    if (shownState() > 1) {
        refuse(kind().messages.editRefused);
        return;
    }
    try {
        FDocID = service().save(*q_master, *q_detail);
    } catch (const DocumentRefusal &refusal) {
        refuse(refusal.message(), refusal.editor());
        return;
    }
    // A database failure, or a refund another document took meanwhile, passes to the handler's
    // guard: its box, and the window keeps what it shows.
    myOpenRefund();
    if (FOrderQuery) {
        FOrderQuery->close();
        FOrderQuery->open();
    }
}

void TfrmRefund::m_LBSendClick()
{
    if (shownState() != 1)
        return;
    if (!MessageBox::question(this, kind().messages.auditQuestion))
        return;
    FDocID = q_master->value(QStringLiteral("refund_id")).toString();
    try {
        service().audit(FDocID, 1);
    } catch (const AppError &error) {
        MessageBox::error(this, error.message());
    }
    // Audited or not, the window shows what the database holds.
    myOpenRefund();
}

void TfrmRefund::print(bool preview, bool design)
{
    myRMReport(getSelfPath() + kind().printTemplate, q_master, q_detail, preview, design, q_subdetail);
}

void TfrmRefund::m_LBPrintClick()
{
    print(false, false);
}

void TfrmRefund::m_LBPreviewClick()
{
    print(true, false);
}

void TfrmRefund::m_LBReportClick()
{
    print(false, true);
}
