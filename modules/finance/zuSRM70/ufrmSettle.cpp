/*
 * Builds the settlement window, which edits one master row with two detail sets: vouchers taken in
 * through a picker and fees typed into a second grid. The constructor prepares the data sets first
 * and then builds toolbar, header, grid and footer around them. Fee items come from q_earn_pay,
 * which openLookups loads and which serves both the fee grid and the outlay_name lookup.
 * refreshLabels fills the footer's figures from the master row through m_figures.
 */
#include "modules/finance/zuSRM70/ufrmSettle.h"

#include "common/MessageBox.h"
#include "framework/ClassRegistry.h"
#include "framework/FieldFormat.h"
#include "framework/DataGrid.h"
#include "framework/DataSetModel.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/LookupList.h"
#include "modules/finance/zuSRM70/SupplierSettlement.h"
#include "modules/finance/zuSRM70/ufrmVoucherSelected.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const WindowClassRegistration registration(
    QStringLiteral("TfrmSettle"), [] { return new TfrmSettle; }, QStringLiteral("供应商结算单"));

const QString supplierEditor = QStringLiteral("cxDBButtonEdit1");

// The figures read with thousands separators, as the money of the panel is shown.
QString money(const QVariant &value)
{
    // A null stays blank instead of reading as zero; 1234.5 reads as 1,234.50.
    return value.isNull() ? QString() : FieldFormat::formatNumber(value.toDouble(), QStringLiteral(",0.00"));
}

} // namespace

TfrmSettle::TfrmSettle(QWidget *parent)
    : SupplierAccountWindow(SupplierSettlement::kind(), parent)
{
    setObjectName(QStringLiteral("frmSettle"));
    setWindowTitle(QStringLiteral("供应商结算单"));
    SupplierSettlement::prepareMaster(*q_master);
    SupplierSettlement::prepareVouchers(*q_detail);
    // Created before the fees because prepareFees ties its name lookup to this set.
    q_earn_pay = new SqlDataSet(this);
    q_earn_pay->setObjectName(QStringLiteral("q_earn_pay"));
    q_earn_pay->setSql(QStringLiteral("select * from zu_earn_pay order by item_id"));
    q_outlay = new SqlDataSet(this);
    q_outlay->setObjectName(QStringLiteral("q_outlay"));
    SupplierSettlement::prepareFees(*q_outlay, q_earn_pay);
    // settle_id is part of the fee's key, so a new row takes it from the master at once; without a
    // master row it stays null.
    connect(q_outlay, &SqlDataSet::newRecord, this, [this] {
        q_outlay->setValue(QStringLiteral("settle_id"),
                           q_master->isEmpty() ? QVariant() : q_master->value(QStringLiteral("settle_id")));
    });
    buildToolbar();
    buildHeader(QStringLiteral("结算单号*："), {});
    // The grids come after the data sets: buildFooter hands q_outlay and q_earn_pay to the fee
    // grid.
    buildGrid();
    buildFooter();
}

void TfrmSettle::buildGrid()
{
    DataGrid *view = grid();
    view->setReadOnly(true);
    view->addColumn(QStringLiteral("voucher_id"), QStringLiteral("单据单"), 110);
    view->addColumn(QStringLiteral("type_name"), QStringLiteral("单据类型"), 80);
    const int money = view->addColumn(QStringLiteral("voucher_money"), QStringLiteral("单据金额"), 100);
    view->addColumn(QStringLiteral("audit_ren"), QStringLiteral("单据审核人"), 80);
    view->addColumn(QStringLiteral("audit_time"), QStringLiteral("单据审核时间"), 150);
    view->setColumnDisplayFormat(money, QStringLiteral("#,##0.00"));
    // Returns are stored negative, so this sum is the net amount settled.
    view->setFooterSum(QStringLiteral("voucher_money"));
}

void TfrmSettle::buildFooter()
{
    QWidget *area = footerArea();
    auto *layout = new QHBoxLayout(area);
    layout->setContentsMargins(4, 2, 4, 2);

    auto *figures = new QWidget(area);
    figures->setObjectName(QStringLiteral("PanelFigures"));
    auto *grid = new QGridLayout(figures);
    // settle_money and outlay_money are this settlement's own amounts; the other fields are the
    // supplier's account figures and the balance calculated from them.
    const struct
    {
        const char *caption;
        const char *field;
    } cells[] = {
        {"总进货款：", "add_money"},     {"总退货款：", "del_money"},    {"已结算款：", "asettle_money"},
        {"余款：", "spare_money"},       {"此单结款：", "settle_money"}, {"此单费用：", "outlay_money"},
        {"总费用款：", "aoutlay_money"}, {"期初款额：", "begin_money"},  {"已支付款：", "apay_money"},
    };
    int i = 0;
    for (const auto &c : cells) {
        // Three figures to a row, each taking a caption column and a value column. The fifth,
        // settle_money, has i = 4 and lands in row 1, columns 2 and 3.
        grid->addWidget(new QLabel(QString::fromUtf8(c.caption), figures), i / 3, (i % 3) * 2,
                        Qt::AlignRight);
        auto *value = new QLabel(figures);
        value->setObjectName(QStringLiteral("lb_") + QString::fromLatin1(c.field));
        value->setMinimumWidth(90);
        value->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
        // The key is the field name, which refreshLabels uses to read the value, so a new figure
        // needs just an entry in cells.
        m_figures.insert(QString::fromLatin1(c.field), value);
        grid->addWidget(value, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    layout->addWidget(figures, 3);

    auto *fees = new QWidget(area);
    auto *feeLayout = new QVBoxLayout(fees);
    feeLayout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QHBoxLayout;
    title->addWidget(new QLabel(QStringLiteral(" 结算费用"), fees), 1);
    for (const auto &[name, text] : {std::pair{"m_LBFeeInsert", "+"}, std::pair{"m_LBFeeDelete", "-"}}) {
        auto *button = new QToolButton(fees);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(QString::fromLatin1(text));
        title->addWidget(button);
        // Worked out here so that the click handler captures a plain bool by value.
        const bool insert = QString::fromLatin1(name) == QLatin1String("m_LBFeeInsert");
        connect(button, &QToolButton::clicked, this,
                [this, insert] { guard([this, insert] { insert ? feeInsertClick() : feeDeleteClick(); }); });
    }
    feeLayout->addLayout(title);
    m_feeGrid = new DataGrid(fees);
    m_feeGrid->setObjectName(QStringLiteral("cxGrid2DBTableView1"));
    m_feeGrid->setDataSet(q_outlay);
    m_feeGrid->addColumn(QStringLiteral("outlay_id"), QStringLiteral("项目名称"), 140);
    const int amount = m_feeGrid->addColumn(QStringLiteral("outlay_money"), QStringLiteral("金额"), 90);
    m_feeGrid->setColumnDisplayFormat(amount, QStringLiteral("0.00"));
    // The cell shows the item's name while the row keeps its id.
    m_feeGrid->dataModel()->setFieldLookup(
        QStringLiteral("outlay_id"),
        new LookupList(q_earn_pay, QStringLiteral("item_id"), QStringLiteral("item_name"), this));
    m_feeGrid->setFooterSum(QStringLiteral("outlay_money"));
    m_feeGrid->setMinimumHeight(120);
    feeLayout->addWidget(m_feeGrid, 1);
    layout->addWidget(fees, 2);
}

void TfrmSettle::openLookups()
{
    // Closed first so that the connection is set on a closed set and the items are read afresh.
    q_earn_pay->close();
    q_earn_pay->setConnectionName(getdbconn());
    q_earn_pay->open();
}

void TfrmSettle::refreshLabels()
{
    SupplierAccountWindow::refreshLabels();
    // Without a master row the figures are cleared, so those of the previous settlement do not
    // linger.
    for (auto it = m_figures.cbegin(); it != m_figures.cend(); ++it)
        it.value()->setText(hasMaster() ? money(q_master->value(it.key())) : QString());
}

bool TfrmSettle::headerReadyForRows()
{
    // A supplier code of spaces counts as missing. The voucher candidates are selected by
    // supplier, so one must be known before rows are taken in.
    if (!q_master->isEmpty() &&
        !q_master->value(QStringLiteral("supplier_code")).toString().trimmed().isEmpty())
        return true;
    refuse(QStringLiteral("【供应商】不能为空！"), supplierEditor);
    return false;
}

void TfrmSettle::cxDBButtonEdit1PropertiesEditValueChanged()
{
    supplierEntry()->editValueChanged();
}

void TfrmSettle::cxDBButtonEdit1PropertiesButtonClick()
{
    supplierEntry()->buttonClick();
}

void TfrmSettle::takeInVouchers()
{
    TfrmVoucherSelected picker;
    // Both fields are needed to tell vouchers apart, as a receipt and a return may share an id.
    takeInPicked(picker, {QStringLiteral("voucher_id"), QStringLiteral("voucher_type")});
}

void TfrmSettle::feeInsertClick()
{
    if (!q_outlay->isOpen())
        return;
    // append() brings in the newRecord handler, which fills settle_id. A row left without item and
    // amount is dropped by checkFees.
    q_outlay->append();
    m_feeGrid->setFocus();
    m_feeGrid->focusField(QStringLiteral("outlay_id"));
}

void TfrmSettle::feeDeleteClick()
{
    // Removes the current fee row; with a closed or empty set the click does nothing.
    if (q_outlay->isOpen() && !q_outlay->isEmpty())
        q_outlay->remove();
}
