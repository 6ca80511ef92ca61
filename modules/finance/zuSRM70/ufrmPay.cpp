/*
 * Builds the payment window on top of SupplierAccountWindow: it binds the master and detail sets
 * to the payment's SQL, adds payee and amount to the header and lays out the grid of settlements.
 * Rows are not typed in; addDetailRows takes them from a picker, and headerReadyForRows tells
 * whether supplier and payee are filled in. Control names are shared between the constructor and
 * the later methods, so they must be changed together.
 */
#include "modules/finance/zuSRM70/ufrmPay.h"

#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/FieldLineEdit.h"
#include "modules/finance/zuSRM70/SupplierPayment.h"
#include "modules/finance/zuSRM70/ufrmSettleSelected.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

namespace {

// Constructed during static initialisation, which makes the window available under its class name
// without other code naming the type.
const WindowClassRegistration registration(
    QStringLiteral("TfrmPay"), [] { return new TfrmPay; }, QStringLiteral("付款单"));

} // namespace

TfrmPay::TfrmPay(QWidget *parent)
    : SupplierAccountWindow(SupplierPayment::kind(), parent)
{
    setObjectName(QStringLiteral("frmPay"));
    setWindowTitle(QStringLiteral("付款单"));
    SupplierPayment::prepareMaster(*q_master);
    SupplierPayment::prepareDetail(*q_detail);
    buildToolbar();
    // The button exists only after buildToolbar, hence the order; the test covers a toolbar
    // without it.
    if (auto *audit = findChild<QToolButton *>(QStringLiteral("m_LBAudit")))
        audit->setText(QStringLiteral("审核付款"));
    SupplierCodeEntry::Options options;
    options.notFound = QStringLiteral("没有此供应商！");
    // The callback adds this window's own fields at the given grid row and returns the next free
    // one.
    buildHeader(QStringLiteral("付款单号*："), options, [this](QGridLayout *layout, int row) {
        QWidget *area = headerArea();
        layout->addWidget(new QLabel(QStringLiteral("收 款 人*："), area), row, 0, Qt::AlignRight);
        // headerReadyForRows names this editor when the payee is missing.
        layout->addWidget(headerEditor(QStringLiteral("cxDBTextEdit2"), QStringLiteral("receive_ren"), false), row,
                          1);
        layout->addWidget(new QLabel(QStringLiteral("付款金额："), area), row, 2, Qt::AlignRight);
        layout->addWidget(headerLabel(QStringLiteral("lbMoney"), QStringLiteral("color: red; font-weight: bold;")),
                          row, 3);
        return row + 1;
    });
    DataGrid *view = grid();
    view->setReadOnly(true);
    const QString money = QStringLiteral("#,##0.00");
    view->addColumn(QStringLiteral("settle_id"), QStringLiteral("结算单号"), 110);
    view->setColumnDisplayFormat(
        view->addColumn(QStringLiteral("settle_money"), QStringLiteral("结算金额"), 90), money);
    view->setColumnDisplayFormat(
        view->addColumn(QStringLiteral("outlay_money"), QStringLiteral("结算费用"), 90), money);
    // sum_money is calculated in the data set, not stored, and is the column the footer adds up.
    view->setColumnDisplayFormat(view->addColumn(QStringLiteral("sum_money"), QStringLiteral("结算小计"), 90),
                                 money);
    view->addColumn(QStringLiteral("audit_ren"), QStringLiteral("结算单审核人"), 90);
    view->addColumn(QStringLiteral("audit_time"), QStringLiteral("结算单审核时间"), 150);
    view->setFooterSum(QStringLiteral("sum_money"));
}

void TfrmPay::refreshLabels()
{
    SupplierAccountWindow::refreshLabels();
    const double paid = q_master->value(QStringLiteral("receive_money")).toDouble();
    // An empty amount reads as 0.00 while a payment is loaded; without one the label is blank.
    label(QStringLiteral("lbMoney"))->setText(hasMaster() ? QString::number(paid, 'f', 2) : QString());
}

bool TfrmPay::headerReadyForRows()
{
    // An empty master set, a null and mere spaces all count as blank.
    auto blank = [this](const char *field) {
        return q_master->isEmpty() ||
               q_master->value(QString::fromLatin1(field)).toString().trimmed().isEmpty();
    };
    // The supplier is checked before the payee, so one message appears at a time.
    if (blank("supplier_code")) {
        refuse(QStringLiteral("供应商不能为空！"), QStringLiteral("cxDBButtonEdit1"));
        return false;
    }
    if (blank("receive_ren")) {
        refuse(QStringLiteral("收款人不能为空！"), QStringLiteral("cxDBTextEdit2"));
        return false;
    }
    return true;
}

void TfrmPay::addDetailRows()
{
    TfrmSettleSelected picker;
    // settle_id alone identifies a row here, unlike the vouchers of a settlement, which need id
    // and type.
    takeInPicked(picker, {QStringLiteral("settle_id")});
}
