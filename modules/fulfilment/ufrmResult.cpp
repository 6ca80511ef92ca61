#include "modules/fulfilment/ufrmResult.h"

#include "common/MessageBox.h"
#include "db/SqlStatement.h"
#include "dialogs/SkuMapping.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/DataGridDelegate.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/FieldMemo.h"
#include "framework/grid/uUtil.h"
#include "modules/fulfilment/RefundDraft.h"
#include "modules/fulfilment/SkuCodeColumn.h"
#include "modules/fulfilment/ufrmRefund.h"
#include "modules/fulfilment/ufrmResultFind.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmResult"), [] { return new TfrmResult; }, QStringLiteral("销售退款终端"));

struct Column
{
    const char *field;
    const char *caption;
    int width;
    const char *format;
};

const Column columns[] = {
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
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmResult"));
    setWindowTitle(QStringLiteral("销售退款终端"));
    resize(1100, 680);
    q_refund = new SqlDataSet(this);
    q_refund->setObjectName(QStringLiteral("q_refund"));
    buildToolbar();
    buildBody();
}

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

void TfrmResult::buildToolbar()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("dxBarManager1Bar1"));
    layout->addWidget(toolbar);
    const struct
    {
        const char *name;
        const char *text;
        QStyle::StandardPixmap icon;
        std::function<void()> handler;
    } buttons[] = {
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
    };
    for (const auto &b : buttons) {
        auto *button = new QToolButton(toolbar);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setText(QString::fromUtf8(b.text));
        button->setIcon(style()->standardIcon(b.icon));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        toolbar->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, handler = b.handler] { guard(handler); });
    }
}

void TfrmResult::buildBody()
{
    auto *layout = qobject_cast<QVBoxLayout *>(this->layout());
    auto *header = new QWidget(this);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->addWidget(new QLabel(QStringLiteral("快捷过滤："), header));
    m_quickFilter = new QLineEdit(header);
    m_quickFilter->setObjectName(QStringLiteral("cxTextEdit1"));
    headerLayout->addWidget(m_quickFilter);
    headerLayout->addWidget(new QLabel(QStringLiteral("搜索关键字："), header));
    m_keyword = new QLineEdit(header);
    m_keyword->setObjectName(QStringLiteral("findtext"));
    headerLayout->addWidget(m_keyword);
    headerLayout->addStretch(1);
    layout->addWidget(header);
    connect(m_quickFilter, &QLineEdit::textChanged, this,
            [this] { guard([this] { cxTextEdit1PropertiesChange(); }); });
    connect(m_keyword, &QLineEdit::textChanged, this, [this] { guard([this] { findtextPropertiesChange(); }); });

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    m_grid->setDataSet(q_refund);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (const Column &c : columns) {
        const QString field = QString::fromLatin1(c.field);
        const int column = m_grid->addColumn(field, QString::fromUtf8(c.caption), c.width);
        m_grid->setColumnReadOnly(column, field != QLatin1String("commodity_code"));
        if (*c.format)
            m_grid->setColumnDisplayFormat(column, QString::fromLatin1(c.format));
    }
    m_grid->setColumnCheckBox(m_grid->columnOfField(QStringLiteral("has_good_return")), true);
    m_grid->setColumnPickButton(m_grid->columnOfField(QStringLiteral("commodity_code")), true);
    // A refund of an order nobody paid for stands out.
    const int paymentColumn = m_grid->columnOfField(QStringLiteral("payment"));
    DataGrid *view = m_grid;
    m_grid->gridDelegate()->setCellAlarm([view, paymentColumn](const QModelIndex &index) {
        if (index.column() != paymentColumn)
            return false;
        const QVariant payment = view->dataSet()->valueAt(index.row(), QStringLiteral("payment"));
        return payment.isNull() || payment.toDouble() <= 0;
    });
    layout->addWidget(m_grid, 1);

    auto *reasons = new QWidget(this);
    auto *reasonsLayout = new QHBoxLayout(reasons);
    reasonsLayout->addWidget(new QLabel(QStringLiteral("退款原因："), reasons));
    m_reason = new FieldMemo(reasons);
    m_reason->setObjectName(QStringLiteral("cxDBMemo1"));
    m_reason->setDataSource(q_refund, QStringLiteral("reason"));
    m_reason->setReadOnly(true);
    m_reason->setMaximumHeight(60);
    reasonsLayout->addWidget(m_reason, 1);
    reasonsLayout->addWidget(new QLabel(QStringLiteral("退款说明："), reasons));
    m_desc = new FieldMemo(reasons);
    m_desc->setObjectName(QStringLiteral("cxDBMemo2"));
    m_desc->setDataSource(q_refund, QStringLiteral("desc1"));
    m_desc->setReadOnly(true);
    m_desc->setMaximumHeight(60);
    reasonsLayout->addWidget(m_desc, 2);
    layout->addWidget(reasons);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("dxStatusBar1"));
    status->setSizeGripEnabled(false);
    m_count = new QLabel(status);
    m_count->setObjectName(QStringLiteral("dxStatusBar1Panel1"));
    m_sum = new QLabel(status);
    m_sum->setObjectName(QStringLiteral("dxStatusBar1Panel2"));
    status->addWidget(m_count, 1);
    status->addWidget(m_sum, 1);
    layout->addWidget(status);

    connect(q_refund, &SqlDataSet::reset, this, &TfrmResult::updateStatusBar);
    connect(q_refund, &SqlDataSet::valueChanged, this, &TfrmResult::updateStatusBar);
    m_codeColumn = new SkuCodeColumn(this, m_grid, q_refund,
                                     {SkuMappingTarget::platformSku(), [this] { return skuKey(); },
                                      [this](const SkuMapping::Result &result, const QString &typed) {
                                          showMapping(result, typed);
                                      }});
}

void TfrmResult::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    guard([this] {
        myButtonVisible();
        myGridColumns(m_grid, objectName());
        FormShow();
    });
}

void TfrmResult::FormShow()
{
    FSearchWhere = SearchConditions();
    reopen();
}

void TfrmResult::reopen()
{
    q_refund->close();
    q_refund->setConnectionName(getdbconn());
    q_refund->setSql(statement(FSearchWhere.sql()));
    q_refund->clearParams();
    const QVariantMap params = FSearchWhere.params();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q_refund->setParam(it.key(), it.value());
    q_refund->open();
    cxTextEdit1PropertiesChange();
}

void TfrmResult::m_LBFindClick()
{
    TfrmResultFind dialog;
    dialog.inheritButtons(*this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    SearchConditions conditions;
    dialog.conditions(conditions);
    FSearchWhere = conditions;
    reopen();
}

void TfrmResult::lbrefreshClick()
{
    reopen();
}

void TfrmResult::cxTextEdit1PropertiesChange()
{
    const QString text = m_quickFilter->text().trimmed();
    if (text.isEmpty()) {
        if (q_refund->isFiltered())
            q_refund->clearFilter();
        updateStatusBar();
        return;
    }
    // A prefix of the buyer, the trade or the refund number.
    q_refund->setFilter([text](const SqlDataSet::Row &row) {
        for (const char *field : {"buyer_nick", "tid", "refund_id"}) {
            if (row.value(QString::fromLatin1(field)).toString().startsWith(text))
                return true;
        }
        return false;
    });
    updateStatusBar();
}

void TfrmResult::findtextPropertiesChange()
{
    m_grid->setSearchText(m_keyword->text().trimmed());
    m_grid->viewport()->update();
}

void TfrmResult::updateStatusBar()
{
    double sum = 0;
    const int count = q_refund->isOpen() ? q_refund->recordCount() : 0;
    for (int row = 0; row < count; ++row)
        sum += q_refund->valueAt(row, QStringLiteral("refund_fee")).toDouble();
    m_count->setText(QStringLiteral("记录数：%1").arg(count));
    m_sum->setText(QStringLiteral("合计：%1元").arg(QString::number(sum, 'f', 2)));
}

QList<int> TfrmResult::selectedRows() const
{
    QList<int> rows;
    if (!m_grid->selectionModel())
        return rows;
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows()) {
        if (!rows.contains(index.row()))
            rows.append(index.row());
    }
    return rows;
}

QVariantMap TfrmResult::line(int row) const
{
    QVariantMap values;
    for (int i = 0; i < q_refund->fieldCount(); ++i)
        values.insert(q_refund->fieldName(i), q_refund->valueAt(row, i));
    return values;
}

void TfrmResult::m_LBNewPickingClick()
{
    const QList<int> rows = q_refund->isOpen() ? selectedRows() : QList<int>();
    QList<QVariantMap> lines;
    for (int row : rows)
        lines.append(line(row));
    const QString refusal = RefundDraft::refusal(lines);
    if (!refusal.isEmpty()) {
        MessageBox::error(this, refusal);
        return;
    }
    const RefundDraft draft(lines);
    TfrmRefund refund;
    refund.inheritButtons(*this);
    refund.FDocID.clear();
    refund.FOrderQuery = q_refund;
    refund.FPrefilled = true;
    refund.myOpenRefund();
    refund.fillDraft(draft);
    if (refund.exec() == QDialog::Accepted)
        lbrefreshClick();
}

void TfrmResult::m_LBPrintClick()
{
    myRMReport(getSelfPath() + QStringLiteral("RMResult.rmf"), q_refund, nullptr, false, false);
}

void TfrmResult::m_LBPreviewClick()
{
    myRMReport(getSelfPath() + QStringLiteral("RMResult.rmf"), q_refund, nullptr, true, false);
}

void TfrmResult::m_LBReportClick()
{
    myRMReport(getSelfPath() + QStringLiteral("RMResult.rmf"), q_refund, nullptr, false, true);
}

void TfrmResult::m_LBTColClick()
{
    UGridColumns(m_grid, objectName());
}

QVariantMap TfrmResult::skuKey() const
{
    return {{QStringLiteral("num_iid"), q_refund->value(QStringLiteral("num_iid"))},
            {QStringLiteral("sku_id"), q_refund->value(QStringLiteral("sku_id"))}};
}

void TfrmResult::showMapping(const SkuMapping::Result &result, const QString &typed)
{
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
    q_refund->setValue(QStringLiteral("commodity_code"),
                       result.cellText.isEmpty() ? QVariant() : QVariant(result.cellText));
    // An unknown value empties the bar code too; a kept mapping shows its own commodity again.
    // The cost follows the commodity: the document's row cost is taken from it.
    if (!result.cellText.isEmpty() || !typed.trimmed().isEmpty()) {
        q_refund->setValue(QStringLiteral("bar"), bar);
        q_refund->setValue(QStringLiteral("cost_price"), cost);
    }
    q_refund->post();
}

void TfrmResult::cxGrid1DBTableView1commodity_codePropertiesEditValueChanged()
{
    m_codeColumn->typed();
}

void TfrmResult::cxGrid1DBTableView1commodity_codePropertiesButtonClick(int row)
{
    m_codeColumn->picked(row);
}
