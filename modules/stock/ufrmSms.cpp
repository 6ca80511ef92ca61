/*
 * Builds the entry window for one SMS document: a header bound to the master data set, a grid
 * bound to the detail rows, and three plain labels that the window fills itself. The constructor
 * prepares both data sets, then lays out toolbar, header and grid. Recipients come in by two ways
 * that end in the same detail data set: Enter in the mobile column, or an imported text file. Both
 * ask editGuard() before they add a row. The labels follow the master through its signals.
 */
#include "modules/stock/ufrmSms.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/FieldLineEdit.h"
#include "framework/editors/FieldMemo.h"
#include "modules/stock/SmsDocument.h"
#include "modules/stock/SmsImport.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

namespace {

const WindowClassRegistration registration(QStringLiteral("TfrmSms"), [] { return new TfrmSms; },
                                           QStringLiteral("短信定制单"));

} // namespace

TfrmSms::TfrmSms(QWidget *parent) : DocumentWindow(SmsDocument::kind(), parent)
{
    setObjectName(QStringLiteral("frmSms"));
    setWindowTitle(QStringLiteral("短信定制单"));
    SmsDocument::prepareMaster(*q_master);
    SmsDocument::prepareDetail(*q_detail);
    chooseImportFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("导入文件(*.txt)"));
    };
    buildToolbar();
    buildHeader();
    buildGrid();
}

void TfrmSms::buildHeader()
{
    QWidget *area = headerArea();
    auto *layout = new QGridLayout(area);
    auto label = [&](const QString &text, int row, int column) {
        layout->addWidget(new QLabel(text, area), row, column, Qt::AlignRight | Qt::AlignTop);
    };
    label(QStringLiteral("定制单号*："), 0, 0);
    auto *number = new FieldLineEdit(area);
    number->setObjectName(QStringLiteral("cxDBTextEdit1"));
    number->setDataSource(q_master, QStringLiteral("sms_id"));
    number->setReadOnly(true);
    layout->addWidget(number, 0, 1);
    label(QStringLiteral("备　　注："), 0, 2);
    auto *memo = new FieldLineEdit(area);
    memo->setObjectName(QStringLiteral("cxDBTextEdit2"));
    memo->setDataSource(q_master, QStringLiteral("memo"));
    layout->addWidget(memo, 0, 3);
    m_state = new QLabel(area);
    m_state->setObjectName(QStringLiteral("lbState"));
    m_state->setStyleSheet(QStringLiteral("color: red; font-size: 20pt; font-weight: bold;"));
    layout->addWidget(m_state, 0, 4, 2, 1, Qt::AlignCenter);
    label(QStringLiteral("待发信息："), 1, 0);
    auto *content = new FieldMemo(area);
    content->setObjectName(QStringLiteral("cxDBMemo1"));
    content->setDataSource(q_master, QStringLiteral("content"));
    content->setFixedHeight(70);
    layout->addWidget(content, 1, 1, 1, 3);
    label(QStringLiteral("录入："), 2, 0);
    m_input = new QLabel(area);
    m_input->setObjectName(QStringLiteral("lbInput"));
    layout->addWidget(m_input, 2, 1);
    label(QStringLiteral("审核："), 2, 2);
    m_audit = new QLabel(area);
    m_audit->setObjectName(QStringLiteral("lbAudit"));
    layout->addWidget(m_audit, 2, 3);
    layout->setColumnStretch(3, 1);
    // The editors above have a data source, but these labels are plain QLabel objects, so they are
    // refilled by hand whenever the master is reset or its current row changes.
    connect(q_master, &SqlDataSet::reset, this, &TfrmSms::refreshLabels);
    connect(q_master, &SqlDataSet::currentChanged, this, &TfrmSms::refreshLabels);
}

void TfrmSms::buildGrid()
{
    DataGrid *view = grid();
    view->addColumn(QStringLiteral("seq"), QStringLiteral("序号"), 50);
    view->addColumn(QStringLiteral("mobile"), QStringLiteral("手机号码"), 130);
    view->addColumn(QStringLiteral("content_head"), QStringLiteral("前导信息"), 320);
    // The column is looked up by field name, so this has to come after the addColumn calls.
    view->setColumnReadOnly(view->columnOfField(QStringLiteral("seq")), true);
    view->setEnterHandler([this](int row, const QString &field) { return enterPressed(row, field); });
}

void TfrmSms::documentOpened()
{
    refreshLabels();
}

void TfrmSms::refreshLabels()
{
    // Without an open, non-empty master every text is empty: the two person labels then hold a
    // single space and the state label shows the kind's name for state 0.
    const bool has = q_master->isOpen() && !q_master->isEmpty();
    auto text = [&](const char *field) {
        return has ? q_master->value(QString::fromLatin1(field)).toString() : QString();
    };
    m_input->setText(text("input_ren") + QLatin1Char(' ') + text("input_time"));
    m_audit->setText(text("audit_ren") + QLatin1Char(' ') + text("audit_time"));
    m_state->setText(has ? text("state_name") : kind().stateName(0));
}

// Moves down the mobile column on Enter and adds a row at the end. With three rows, Enter on row 0
// or 1 goes to the next row, while on row 2 it appends a fourth. Enter in another column returns
// false and does nothing here.
bool TfrmSms::enterPressed(int row, const QString &field)
{
    if (field.compare(QLatin1String("mobile"), Qt::CaseInsensitive) != 0)
        return false;
    if (row < q_detail->recordCount() - 1) {
        q_detail->setCurrentRow(row + 1);
    } else {
        // A refusal still returns true, so the key counts as dealt with and neither the row nor
        // the focus moves.
        if (!editGuard())
            return true;
        q_detail->append();
    }
    grid()->focusField(QStringLiteral("mobile"));
    return true;
}

void TfrmSms::m_LBNewItemClick()
{
    // Asked before the file chooser opens, so nobody picks a file for a document that cannot be
    // changed.
    if (!editGuard())
        return;
    const QString path = chooseImportFile ? chooseImportFile() : QString();
    if (path.isEmpty())
        return;
    // The whole file is read first: a file that cannot be read adds no row.
    const QList<SmsImport::Recipient> recipients = SmsImport::readFile(path);
    // Each recipient becomes its own posted row, in the order of the list; an empty list leaves
    // the detail as it was.
    for (const SmsImport::Recipient &recipient : recipients) {
        q_detail->append();
        q_detail->setValue(QStringLiteral("mobile"), recipient.mobile);
        q_detail->setValue(QStringLiteral("content_head"), recipient.head);
        q_detail->post();
    }
}
