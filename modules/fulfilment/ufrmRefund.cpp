/*
 * Shows one refund document and wires it to the shared behaviour of TerminalDocumentWindow. The
 * constructor prepares the master and detail sets first and then builds the toolbar, header and
 * grids over them. A new document gets its content through fillDraft, after the opener has opened
 * it and before it is executed. Saving passes through readyToSave, and the service made by
 * createService works on the same detail set the grid shows.
 */
#include "modules/fulfilment/ufrmRefund.h"

#include "framework/ClassRegistry.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/FieldMemo.h"
#include "modules/fulfilment/RefundDocument.h"
#include "modules/fulfilment/RefundDraft.h"
#include "modules/fulfilment/RefundService.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// A namespace-level object, built during static initialisation. It ties the class name to a
// factory and a caption without any call from elsewhere in this code.
const WindowClassRegistration registration(
    QStringLiteral("TfrmRefund"), [] { return new TfrmRefund; }, QStringLiteral("销售退款单"));

} // namespace

TfrmRefund::TfrmRefund(QWidget *parent)
    : TerminalDocumentWindow(RefundDocument::kind(), {{{QStringLiteral("refund_fee"), 0}}, false}, parent)
{
    setObjectName(QStringLiteral("frmRefund"));
    setWindowTitle(QStringLiteral("销售退款单"));
    // The two sets get their statements and fields from RefundDocument before any editor or column
    // is bound to them by name.
    RefundDocument::prepareMaster(*q_master);
    RefundDocument::prepareDetail(*q_detail);
    buildToolbarButtons();
    buildHeader();
    buildGrids();
}

std::unique_ptr<DocumentService> TfrmRefund::createService()
{
    // The service is given the window's own q_detail and not a copy of its rows, so it must not be
    // used after the window is gone.
    return std::make_unique<RefundService>(Session::database(), getempname(), q_detail);
}

// The open test stands first, so that a closed set is never asked whether it has rows.
bool TfrmRefund::readyToSave()
{
    // Opened empty (not from the terminal or the list): there is no document to store.
    return q_master->isOpen() && !q_master->isEmpty();
}

void TfrmRefund::buildToolbarButtons()
{
    // Takes the standard button with its looks and replaces just the handler, in a returned copy.
    // The handlers capture this window, so they are valid only while it lives.
    auto own = [this](const QString &name, std::function<void()> handler) {
        Button button = standardButton(name);
        button.handler = std::move(handler);
        return button;
    };
    // Buttons are listed in their intended toolbar order. The send button is spelled out in full
    // because it has a caption of its own.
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
    addHeaderFields(layout, {
        {QStringLiteral("退货单号*"), QStringLiteral("cxDBTextEdit1"), QStringLiteral("refund_id"), 0, 1, true},
        {QStringLiteral("客户名称*"), QStringLiteral("cxDBTextEdit2"), QStringLiteral("buyer_nick"), 0, 3, true},
    });
    addStampLabels(layout, 1, QStringLiteral("退 款 人"), QStringLiteral("退款时间"));
    addHeaderFields(layout, {
        {QStringLiteral("退货金额"), QStringLiteral("cxDBTextEdit3"), QStringLiteral("refund_fee"), 3, 1, true, true},
    });

    addStateLabel(layout, 0, 4);
    layout->addWidget(new QLabel(QStringLiteral("客户留言(备注)："), area), 0, 5, Qt::AlignLeft);
    auto *memo = new FieldMemo(area);
    memo->setObjectName(QStringLiteral("cxDBMemo1"));
    memo->setDataSource(q_master, QStringLiteral("memo"));
    memo->setReadOnly(true);
    memo->setMaximumHeight(80);
    // The memo spans three rows of column 5, from row 1 to row 3, below its label in row 0. That
    // column also takes the spare width, so the fields on the left keep their size when the window
    // grows.
    layout->addWidget(memo, 1, 5, 3, 1);
    layout->setColumnStretch(5, 1);
}

void TfrmRefund::buildGrids()
{
    // Quantities use "0.##" and amounts "0.00": a quantity of 2 shows as 2, an amount of 2 as
    // 2.00. The field names must match those prepared for q_detail.
    addRowColumns(
        {
            {QStringLiteral("seq"), QStringLiteral("序号"), 40},
            {QStringLiteral("commodity_code"), QStringLiteral("商品编码"), 90},
            {QStringLiteral("bar"), QStringLiteral("商品条码"), 100},
            {QStringLiteral("title"), QStringLiteral("商品名称"), 180},
            {QStringLiteral("refund_num"), QStringLiteral("退货数量"), 70, QStringLiteral("0.##")},
            {QStringLiteral("refund_fee"), QStringLiteral("退货金额"), 80, QStringLiteral("0.00")},
            {QStringLiteral("cost_price"), QStringLiteral("退货成本"), 80, QStringLiteral("0.00")},
            {QStringLiteral("refund"), QStringLiteral("退款单号"), 120},
            {QStringLiteral("tid"), QStringLiteral("订单号"), 120},
            {QStringLiteral("oid"), QStringLiteral("子订单号"), 120},
            {QStringLiteral("stock"), QStringLiteral("库存数量"), 70, QStringLiteral("0.##")},
            {QStringLiteral("num_iid"), QStringLiteral("淘宝ID"), 100},
            {QStringLiteral("sku_id"), QStringLiteral("sku_id"), 100},
            {QStringLiteral("sku_properties_name"), QStringLiteral("宝贝属性"), 140},
        },
        {}, QStringLiteral("refund_fee"));
    addBundleGrid();
}

void TfrmRefund::fillDraft(const RefundDraft &draft)
{
    // Only the buyer and the memo go into the header from here. The header's refund_fee is not
    // among the values passed, while the amounts of the single refunds come with the rows.
    fill({{QStringLiteral("buyer_nick"), draft.buyer()}, {QStringLiteral("memo"), draft.memo()}}, draft.rows());
}
