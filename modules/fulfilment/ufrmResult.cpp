/*
 * Lists platform refunds and turns the selected ones into a refund document. FSearchWhere holds
 * the current search: FormShow empties it, the search dialog replaces it, and reopen joins it to
 * the fixed statement, so a refresh repeats the same search. Selected rows pass through
 * RefundDraft, which may refuse them, into a modal TfrmRefund. A commodity code typed in the grid
 * is mapped to the SKU of the current row, and showMapping writes the outcome back into q_refund.
 */
#include "modules/fulfilment/ufrmResult.h"

#include "common/MessageBox.h"
#include "db/SqlStatement.h"
#include "dialogs/SkuMapping.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/FieldMemo.h"
#include "modules/fulfilment/RefundDraft.h"
#include "modules/fulfilment/SkuCodeColumn.h"
#include "modules/fulfilment/ufrmRefund.h"
#include "modules/fulfilment/ufrmResultFind.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSqlQuery>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmResult"), [] { return new TfrmResult; }, QStringLiteral("销售退款终端"));

// Each entry gives the field, caption, width and number format. The fields have to appear in the
// select list of statement, which also fetches reason and desc1 for the memos below the grid.
const QList<TerminalWindow::Column> columns{
    {"refund_id", "退款单号", 120, ""},
    {"buyer_nick", "买家", 100, ""},
    {"commodity_code", "商品编码", 90, ""},
    {"bar", "商品条码", 100, ""},
    {"title", "商品标题", 180, ""},
    {"total_fee", "交易总金额", 80, "0.00"},
    {"refund_fee", "退还金额", 80, "0.00"},
    {"payment", "支付金额", 80, "0.00"},
    {"seller_nick", "掌柜名称", 100, ""},
    {"created", "申请时间", 130, ""},
    {"sku_properties_name", "商品属性", 120, ""},
    {"num_iid", "商品ID", 100, ""},
    {"sku_id", "子商品ID", 100, ""},
    {"num", "销售数量", 60, "0.##"},
    {"cost_price", "成本价格", 70, "0.00"},
    {"tid", "销售订单", 120, ""},
    {"status_name", "退款单状态", 140, ""},
    {"has_good_return", "是否有货退", 70, ""},
};

} // namespace

TfrmResult::TfrmResult(QWidget *parent)
    : TerminalWindow(parent)
{
    setObjectName(QStringLiteral("frmResult"));
    setWindowTitle(QStringLiteral("销售退款终端"));
    resize(1100, 680);
    q_refund = new SqlDataSet(this);
    q_refund->setObjectName(QStringLiteral("q_refund"));
    windowLayout()->setSpacing(2);
    buildToolbar({
        {"m_LBFind", "查找", QStyle::SP_FileDialogContentsView, [this] { m_LBFindClick(); }},
        {"lbrefresh", "刷新", QStyle::SP_BrowserReload, [this] { lbrefreshClick(); }},
        {"m_LBNewPicking", "生成退款单", QStyle::SP_FileIcon, [this] { m_LBNewPickingClick(); }},
        // The export button of the terminals does nothing.
        {"lbexcel", "导出Excel", QStyle::SP_DialogSaveButton, [] {}},
        {"m_LBPrint", "打印", QStyle::SP_DriveFDIcon, [this] { m_LBPrintClick(); }},
        {"m_LBPreview", "打印预览", QStyle::SP_FileDialogDetailedView, [this] { m_LBPreviewClick(); }},
        {"m_LBReport", "报表格式设置", QStyle::SP_FileDialogInfoView, [this] { m_LBReportClick(); }},
        {"m_LBTCol", "表格列自定义", QStyle::SP_FileDialogListView, [this] { m_LBTColClick(); }},
        {"m_LBClose", "关闭", QStyle::SP_DialogCloseButton, [this] { close(); }},
    });
    // The report gets the refund rows as its only set; the second place is passed as null.
    setReportSets(q_refund, nullptr);
    buildBody();
}

// The inner joins leave out a refund whose order line or SKU is not stored. The commodity is
// joined with a left join, so a refund whose SKU has no commodity yet still appears and can be
// mapped in the grid. The search text lands directly behind the where clause and so must start
// with its own "and"; its values travel separately as parameters. Sorting by refund_id after
// created keeps refunds of the same time in a fixed order.
QString TfrmResult::statement(const QString &search)
{
    // A refund names its own order line (oid): joined by it, a refund of a trade with several
    // lines is listed once, with the SKU, commodity and quantity of the line refunded.
    return QStringLiteral(
               "select tb_refund.refund_id,tb_refund.tid,tb_refund.oid,tb_refund.total_fee,"
               "tb_refund.buyer_nick,tb_refund.seller_nick,tb_refund.created,tb_refund.refund_fee,"
               "tb_refund.payment,tb_refund.reason,tb_refund.desc1,tb_refund.title,"
               "tb_refund.has_good_return,tb_refund_status.status_name,"
               "tb_order.sku_properties_name,tb_order.num_iid,tb_order.sku_id,tb_order.num,"
               "tb_sku.commodity_code,zu_commodity.bar,zu_commodity.cost_price "
               "from tb_refund "
               "inner join tb_order on tb_order.oid=tb_refund.oid and tb_order.tid=tb_refund.tid "
               "inner join tb_sku on tb_sku.num_iid=tb_order.num_iid and tb_sku.sku_id=tb_order.sku_id "
               "left join zu_commodity on zu_commodity.commodity_code=tb_sku.commodity_code "
               "left join tb_refund_status on tb_refund_status.status=tb_refund.status "
               "where tb_refund.status in ('WAIT_SELLER_AGREE','WAIT_BUYER_RETURN_GOODS',"
               "'WAIT_SELLER_CONFIRM_GOODS','SUCCESS') and coalesce(tb_refund.dbstatus,'')=''") +
           search + QStringLiteral(" order by tb_refund.created,tb_refund.refund_id");
}

void TfrmResult::buildBody()
{
    auto *layout = windowLayout();
    // A prefix of the buyer, the trade or the refund number.
    buildFilters({{QStringLiteral("buyer_nick"), QStringLiteral("tid"), QStringLiteral("refund_id")},
                  QStringLiteral("refund_fee"),
                  {}});

    DataGrid *refunds = buildLineGrid(this, q_refund, columns);
    // Several refunds can be selected together, since one document may take many. Whole rows are
    // selected because m_LBNewPickingClick works by row and not by cell.
    refunds->setSelectionMode(QAbstractItemView::ExtendedSelection);
    refunds->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The column is looked up by field and not by position, so reordering the column list does not
    // move the check box to another column.
    refunds->setColumnCheckBox(refunds->columnOfField(QStringLiteral("has_good_return")), true);
    // A refund of an order nobody paid for stands out.
    alarmWhenNotPositive(QStringLiteral("payment"));
    layout->addWidget(refunds, 1);

    auto *reasons = new QWidget(this);
    auto *reasonsLayout = new QHBoxLayout(reasons);
    reasonsLayout->addWidget(new QLabel(QStringLiteral("退款原因："), reasons));
    auto *reason = new FieldMemo(reasons);
    reason->setObjectName(QStringLiteral("cxDBMemo1"));
    // Both memos are bound to q_refund itself, so they show the reason and the explanation of its
    // current row.
    reason->setDataSource(q_refund, QStringLiteral("reason"));
    reason->setReadOnly(true);
    reason->setMaximumHeight(60);
    reasonsLayout->addWidget(reason, 1);
    reasonsLayout->addWidget(new QLabel(QStringLiteral("退款说明："), reasons));
    auto *desc = new FieldMemo(reasons);
    desc->setObjectName(QStringLiteral("cxDBMemo2"));
    desc->setDataSource(q_refund, QStringLiteral("desc1"));
    desc->setReadOnly(true);
    desc->setMaximumHeight(60);
    reasonsLayout->addWidget(desc, 2);
    layout->addWidget(reasons);

    buildStatusBar();
    // Attached once the grid exists. The first callback tells which SKU a typed code belongs to,
    // the second receives the result of the mapping and shows it.
    attachCodeColumn({SkuMappingTarget::platformSku(), [this] { return skuKey(); },
                      [this](const SkuMapping::Result &result, const QString &typed) {
                          showMapping(result, typed);
                      }});
}

void TfrmResult::FormShow()
{
    // Starts with no conditions, which lists every refund the fixed statement admits.
    FSearchWhere = SearchConditions();
    reopen();
}

void TfrmResult::reopen()
{
    // Text and parameters come from the same FSearchWhere, so each placeholder finds its value.
    // Taking them from different objects would break the query.
    reopenRows(statement(FSearchWhere.sql()), FSearchWhere.params());
}

void TfrmResult::m_LBFindClick()
{
    TfrmResultFind dialog;
    dialog.inheritButtons(*this);
    // Cancelling returns before FSearchWhere is touched, so the previous search stays in force and
    // the rows are not read again.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Collected in a new object, so a search replaces the previous one instead of narrowing it
    // further.
    SearchConditions conditions;
    dialog.conditions(conditions);
    FSearchWhere = conditions;
    reopen();
}

void TfrmResult::lbrefreshClick()
{
    reopen();
}

void TfrmResult::m_LBNewPickingClick()
{
    // A closed set yields an empty selection, which goes through the same refusal check as any
    // other.
    const QList<int> rows = q_refund->isOpen() ? selectedRows() : QList<int>();
    QList<QVariantMap> lines;
    for (int row : rows)
        lines.append(line(row));
    // The check comes before the draft is built, and a non-empty text is both the verdict and the
    // message shown. No document window is created for refused rows.
    const QString refusal = RefundDraft::refusal(lines);
    if (!refusal.isEmpty()) {
        MessageBox::error(this, refusal);
        return;
    }
    const RefundDraft draft(lines);
    TfrmRefund refund;
    // The order matters: openToFill gives the window its new document, fillDraft puts the draft
    // into it, and exec shows it. The rows are read again only if the window was accepted; after a
    // cancel the list stays as it is.
    refund.openToFill(*this, q_refund);
    refund.fillDraft(draft);
    if (refund.exec() == QDialog::Accepted)
        lbrefreshClick();
}

QString TfrmResult::templateName() const
{
    // The path is joined without a separator, so getSelfPath has to end with one.
    return getSelfPath() + QStringLiteral("RMResult.rmf");
}

QVariantMap TfrmResult::skuKey() const
{
    // The pair that statement uses to join tb_sku, taken from the current row of q_refund. A SKU
    // is identified by both values together.
    return {{QStringLiteral("num_iid"), q_refund->value(QStringLiteral("num_iid"))},
            {QStringLiteral("sku_id"), q_refund->value(QStringLiteral("sku_id"))}};
}

void TfrmResult::showMapping(const SkuMapping::Result &result, const QString &typed)
{
    // Both start as null and stay so when there is no commodity code or zu_commodity does not know
    // it. The fields then become empty instead of keeping the values of another commodity.
    QVariant bar;
    QVariant cost;
    if (!result.cellText.isEmpty()) {
        QSqlQuery query = Sql::exec(Session::database(),
                                    QStringLiteral("select bar,cost_price from zu_commodity where commodity_code=:code"),
                                    {{QStringLiteral("code"), result.cellText}});
        if (query.next()) {
            bar = Sql::value(query, 0);
            cost = Sql::value(query, 1);
        }
    }
    // No code is stored as null and not as an empty text. If an unknown X is typed and the result
    // has no cell text, the code, bar code and cost all become null; if the result names a
    // commodity, all three come from it.
    q_refund->setValue(QStringLiteral("commodity_code"),
                       result.cellText.isEmpty() ? QVariant() : QVariant(result.cellText));
    // An unknown value empties the bar code too; a kept mapping shows its own commodity again.
    // The cost follows the commodity: the document's row cost is taken from it.
    if (!result.cellText.isEmpty() || !typed.trimmed().isEmpty()) {
        q_refund->setValue(QStringLiteral("bar"), bar);
        q_refund->setValue(QStringLiteral("cost_price"), cost);
    }
    // Posted once, after the last field is set, so the code, bar code and cost of a row change
    // together.
    q_refund->post();
}
