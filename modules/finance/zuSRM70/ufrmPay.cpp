#include "modules/finance/zuSRM70/ufrmPay.h"

#include "dialogs/SupplierCodeEntry.h"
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

const WindowClassRegistration registration(
    QStringLiteral("TfrmPay"), [] { return new TfrmPay; }, QStringLiteral("付款单"));

} // namespace

TfrmPay::TfrmPay(QWidget *parent)
    : DocumentWindow(SupplierPayment::kind(), parent)
{
    setObjectName(QStringLiteral("frmPay"));
    setWindowTitle(QStringLiteral("付款单"));
    SupplierPayment::prepareMaster(*q_master);
    SupplierPayment::prepareDetail(*q_detail);
    buildToolbar();
    if (auto *audit = findChild<QToolButton *>(QStringLiteral("m_LBAudit")))
        audit->setText(QStringLiteral("审核付款"));
    buildHeader();
    DataGrid *view = grid();
    view->setReadOnly(true);
    const QString money = QStringLiteral("#,##0.00");
    view->addColumn(QStringLiteral("settle_id"), QStringLiteral("结算单号"), 110);
    view->setColumnDisplayFormat(
        view->addColumn(QStringLiteral("settle_money"), QStringLiteral("结算金额"), 90), money);
    view->setColumnDisplayFormat(
        view->addColumn(QStringLiteral("outlay_money"), QStringLiteral("结算费用"), 90), money);
    view->setColumnDisplayFormat(view->addColumn(QStringLiteral("sum_money"), QStringLiteral("结算小计"), 90),
                                 money);
    view->addColumn(QStringLiteral("audit_ren"), QStringLiteral("结算单审核人"), 90);
    view->addColumn(QStringLiteral("audit_time"), QStringLiteral("结算单审核时间"), 150);
    view->setFooterSum(QStringLiteral("sum_money"));
}

void TfrmPay::buildHeader()
{
    QWidget *area = headerArea();
    auto *layout = new QGridLayout(area);
    auto lineEditor = [&](const QString &name, const QString &field, bool readOnly) {
        auto *edit = new FieldLineEdit(area);
        edit->setObjectName(name);
        edit->setDataSource(q_master, field);
        edit->setReadOnly(readOnly);
        return edit;
    };
    auto label = [&](const QString &name, const QString &style = {}) {
        auto *l = new QLabel(area);
        l->setObjectName(name);
        l->setStyleSheet(style);
        m_labels.insert(name, l);
        return l;
    };
    layout->addWidget(new QLabel(QStringLiteral("付款单号*："), area), 0, 0, Qt::AlignRight);
    layout->addWidget(lineEditor(QStringLiteral("cxDBTextEdit1"), QStringLiteral("pay_id"), true), 0, 1);
    layout->addWidget(
        label(QStringLiteral("lbState"), QStringLiteral("color: red; font-size: 20pt; font-weight: bold;")),
        0, 4, 2, 2, Qt::AlignCenter);
    layout->addWidget(new QLabel(QStringLiteral("供 应 商*："), area), 1, 0, Qt::AlignRight);
    FieldLineEdit *supplier =
        lineEditor(QStringLiteral("cxDBButtonEdit1"), QStringLiteral("supplier_code"), false);
    layout->addWidget(supplier, 1, 1);
    layout->addWidget(label(QStringLiteral("lbSupplierName")), 1, 2, 1, 2);
    SupplierCodeEntry::Options options;
    options.notFound = QStringLiteral("没有此供应商！");
    m_supplier = new SupplierCodeEntry(
        this, q_master, supplier, [this] { return q_detail->recordCount() > 0; }, options);
    layout->addWidget(new QLabel(QStringLiteral("收 款 人*："), area), 2, 0, Qt::AlignRight);
    layout->addWidget(lineEditor(QStringLiteral("cxDBTextEdit2"), QStringLiteral("receive_ren"), false), 2,
                      1);
    layout->addWidget(new QLabel(QStringLiteral("付款金额："), area), 2, 2, Qt::AlignRight);
    layout->addWidget(label(QStringLiteral("lbMoney"), QStringLiteral("color: red; font-weight: bold;")), 2,
                      3);
    layout->addWidget(new QLabel(QStringLiteral("备　　注："), area), 3, 0, Qt::AlignRight);
    layout->addWidget(lineEditor(QStringLiteral("cxDBTextEdit3"), QStringLiteral("memo"), false), 3, 1, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("录入："), area), 4, 0, Qt::AlignRight);
    layout->addWidget(label(QStringLiteral("lbInput")), 4, 1);
    layout->addWidget(new QLabel(QStringLiteral("审核："), area), 4, 2, Qt::AlignRight);
    layout->addWidget(label(QStringLiteral("lbAudit")), 4, 3);
    layout->setColumnStretch(3, 1);
    connect(q_master, &SqlDataSet::reset, this, &TfrmPay::refreshLabels);
    connect(q_master, &SqlDataSet::currentChanged, this, &TfrmPay::refreshLabels);
    connect(q_master, &SqlDataSet::valueChanged, this, &TfrmPay::refreshLabels);
}

void TfrmPay::refreshLabels()
{
    const bool has = q_master->isOpen() && !q_master->isEmpty();
    auto text = [&](const char *field) {
        return has ? q_master->value(QString::fromLatin1(field)).toString() : QString();
    };
    m_labels.value(QStringLiteral("lbSupplierName"))->setText(text("supplier_name"));
    m_labels.value(QStringLiteral("lbMoney"))
        ->setText(has ? QString::number(q_master->value(QStringLiteral("receive_money")).toDouble(), 'f', 2)
                      : QString());
    m_labels.value(QStringLiteral("lbInput"))
        ->setText(text("input_ren") + QLatin1Char(' ') + text("input_time"));
    m_labels.value(QStringLiteral("lbAudit"))
        ->setText(text("audit_ren") + QLatin1Char(' ') + text("audit_time"));
    m_labels.value(QStringLiteral("lbState"))->setText(has ? text("state_name") : kind().stateName(0));
}

void TfrmPay::documentOpened()
{
    m_supplier->documentOpened();
    refreshLabels();
}

bool TfrmPay::headerReadyForRows()
{
    auto blank = [this](const char *field) {
        return q_master->isEmpty() ||
               q_master->value(QString::fromLatin1(field)).toString().trimmed().isEmpty();
    };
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

void TfrmPay::newDetailRow()
{
    q_detail->setValue(QStringLiteral("pay_id"),
                       q_master->isEmpty() ? QVariant() : q_master->value(QStringLiteral("pay_id")));
}

void TfrmPay::addDetailRows()
{
    TfrmSettleSelected picker;
    picker.inheritButtons(*this);
    picker.mainQuery()->setParam(QStringLiteral("supplier_code"),
                                 q_master->value(QStringLiteral("supplier_code")));
    if (picker.exec() != QDialog::Accepted)
        return;
    takeIn(*q_detail, picker.chosenRows(), {QStringLiteral("settle_id")});
}
