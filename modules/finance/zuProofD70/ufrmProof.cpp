/*
 * Shows one voucher as a header bound to q_master and a stack of TRowProof lines that are not
 * bound to q_detail. myopen_Proof() reads both datasets by FDocID and copies the detail into fresh
 * lines; rowsIntoDetail() copies the lines back just before a save. Between the two, typed rows
 * exist only in the lines, and m_rowsChanged records that they were touched. Saving, auditing and
 * cancelling go through one DocumentService, and after a success the voucher is read again, so the
 * window shows what is stored.
 */
#include "modules/finance/zuProofD70/ufrmProof.h"

#include "common/MessageBox.h"
#include "db/Amount.h"
#include "framework/ClassRegistry.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/WindowToolbar.h"
#include "framework/document/DocumentRefusal.h"
#include "framework/document/DocumentService.h"
#include "framework/editors/FieldDateEdit.h"
#include "framework/editors/FieldLineEdit.h"
#include "modules/finance/zuProofD70/CashVoucher.h"
#include "modules/finance/zuProofD70/RowProof.h"
#include "modules/finance/zuProofD70/ufrmBtypeSelected.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Registers the window under its class name during static initialisation, so it can be created by
// name.
const WindowClassRegistration registration(
    QStringLiteral("TfrmProof"), [] { return new TfrmProof; }, QStringLiteral("资金流水凭证"));

const int memoWidth = 260;
const int itemWidth = 220;
const int amountWidth = 165;
// A short voucher is filled up with blank lines to this number.
const int minimumRows = 8;

// The digit ruler above an amount column: 万千百十亿千百十万千百十元角分, lowest on the right.
QLabel *ruler(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(QStringLiteral("万千百十亿千百十万千百十元角分"), parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("color: #a00000; font-size: 8pt;"));
    label->setFixedWidth(amountWidth);
    return label;
}

} // namespace

TfrmProof::TfrmProof(QWidget *parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmProof"));
    setWindowTitle(QStringLiteral("资金流水凭证"));
    q_master = new SqlDataSet(this);
    q_master->setObjectName(QStringLiteral("q_master"));
    CashVoucher::prepareMaster(*q_master);
    q_detail = new SqlDataSet(this);
    q_detail->setObjectName(QStringLiteral("q_detail"));
    CashVoucher::prepareDetail(*q_detail);
    buildWindow();
    // The wheel of the whole application scrolls the rows, for as long as this window exists.
    qApp->installEventFilter(this);
}

TfrmProof::~TfrmProof()
{
    // The application outlives this window and must not go on calling its filter.
    qApp->removeEventFilter(this);
}

void TfrmProof::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QToolBar *toolbar = WindowToolbar::create(this);
    WindowToolbar::addButtons(
        toolbar, this,
        {
            {"m_LBNew", "新建", QStyle::SP_FileIcon, [this] { m_LBNewClick(); }},
            {"m_LBNewItem", "添加明细", QStyle::SP_FileDialogNewFolder, [this] { m_LBNewItemClick(); }},
            {"m_LBSave", "保存", QStyle::SP_DialogSaveButton, [this] { m_LBSaveClick(); }},
            {"m_LBAudit", "审核", QStyle::SP_DialogApplyButton, [this] { m_LBAuditClick(); }},
            {"m_LBCancel", "取消", QStyle::SP_DialogCancelButton, [this] { m_LBCancelClick(); }},
            {"m_LBPrint", "打印", QStyle::SP_DriveFDIcon, [this] { m_LBPrintClick(); }},
            {"m_LBPreview", "打印预览", QStyle::SP_FileDialogContentsView, [this] { m_LBPreviewClick(); }},
            {"m_LBReport", "报表格式设置", QStyle::SP_FileDialogDetailedView, [this] { m_LBReportClick(); }},
            {"m_LBClose", "关闭", QStyle::SP_DialogCloseButton, [this] { m_LBCloseClick(); }},
        });
    layout->addWidget(toolbar);

    auto *paper = new QWidget(this);
    paper->setObjectName(QStringLiteral("Panel1"));
    auto *paperLayout = new QVBoxLayout(paper);
    paperLayout->setContentsMargins(12, 6, 12, 6);
    auto *title = new QLabel(QStringLiteral("资金流水凭证"), paper);
    title->setObjectName(QStringLiteral("lbTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 20pt; font-weight: bold; text-decoration: underline;"));
    paperLayout->addWidget(title);

    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("凭证号*："), paper));
    auto *number = new FieldLineEdit(paper);
    number->setObjectName(QStringLiteral("cxDBTextEdit1"));
    number->setDataSource(q_master, QStringLiteral("proof_id"));
    // The number is not for typing: it comes back from the service's save.
    number->setReadOnly(true);
    number->setFixedWidth(130);
    head->addWidget(number);
    head->addSpacing(20);
    head->addWidget(new QLabel(QStringLiteral("记帐日期*："), paper));
    m_date = new FieldDateEdit(paper);
    m_date->setObjectName(QStringLiteral("cxDBDateEdit1"));
    m_date->setDataSource(q_master, QStringLiteral("workdate"));
    head->addWidget(m_date);
    head->addStretch(1);
    m_state = new QLabel(paper);
    m_state->setObjectName(QStringLiteral("lbState"));
    m_state->setStyleSheet(QStringLiteral("color: red; font-size: 18pt; font-weight: bold;"));
    head->addWidget(m_state);
    paperLayout->addLayout(head);

    // The column strip over the rows.
    auto *strip = new QWidget(paper);
    strip->setObjectName(QStringLiteral("PanelColumns"));
    auto *stripLayout = new QGridLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setHorizontalSpacing(0);
    const struct
    {
        const char *text;
        int width;
    } captions[] = {{"摘   要", memoWidth},
                    {"收 支 项 目", itemWidth},
                    {"收   入", amountWidth},
                    {"支   出", amountWidth}};
    int column = 0;
    for (const auto &c : captions) {
        auto *label = new QLabel(QString::fromUtf8(c.text), strip);
        label->setAlignment(Qt::AlignCenter);
        label->setFixedWidth(c.width);
        label->setFrameShape(QFrame::Box);
        label->setStyleSheet(QStringLiteral("font-weight: bold;"));
        // The first two captions span both grid rows; the amount captions take one, which leaves
        // the second row for their rulers.
        stripLayout->addWidget(label, 0, column, column < 2 ? 2 : 1, 1);
        ++column;
    }
    stripLayout->addWidget(ruler(strip, QStringLiteral("lbDebitRuler")), 1, 2);
    stripLayout->addWidget(ruler(strip, QStringLiteral("lbLenderRuler")), 1, 3);
    stripLayout->setColumnStretch(4, 1);
    paperLayout->addWidget(strip);

    m_scroll = new QScrollArea(paper);
    m_scroll->setObjectName(QStringLiteral("ScrollBox1"));
    // The scroll area does not size its content, so ShowRowProof() has to resize m_rowBox for each
    // line it adds.
    m_scroll->setWidgetResizable(false);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_rowBox = new QWidget;
    m_rowBox->setObjectName(QStringLiteral("RowBox"));
    m_scroll->setWidget(m_rowBox);
    paperLayout->addWidget(m_scroll, 1);

    auto *totals = new QHBoxLayout;
    totals->setSpacing(0);
    auto *sum = new QLabel(QStringLiteral("合   计"), paper);
    sum->setAlignment(Qt::AlignCenter);
    sum->setFixedWidth(memoWidth + itemWidth - 3);
    sum->setFrameShape(QFrame::Box);
    sum->setStyleSheet(QStringLiteral("font-weight: bold;"));
    totals->addWidget(sum);
    // Goes over the addresses of the two members, so that both totals are created alike and stored
    // in place.
    for (QLineEdit **edit : {&m_debitTotal, &m_lenderTotal}) {
        *edit = new QLineEdit(paper);
        (*edit)->setReadOnly(true);
        (*edit)->setFixedWidth(amountWidth);
        (*edit)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*edit)->setStyleSheet(QStringLiteral("font-weight: bold; color: blue;"));
        totals->addWidget(*edit);
    }
    m_debitTotal->setObjectName(QStringLiteral("edDebitTotal"));
    m_lenderTotal->setObjectName(QStringLiteral("edLenderTotal"));
    totals->addStretch(1);
    paperLayout->addLayout(totals);
    layout->addWidget(paper, 1);
    // 260 + 220 + 2 * 165 + 60 = 870 pixels wide, enough for a line of 812 and the margins around
    // it.
    setFixedSize(memoWidth + itemWidth + 2 * amountWidth + 60, 560);

    // The state label is no bound editor, so it is refreshed by hand when the master is reloaded
    // or one of its values changes.
    connect(q_master, &SqlDataSet::reset, this, &TfrmProof::refreshHeader);
    connect(q_master, &SqlDataSet::valueChanged, this, &TfrmProof::refreshHeader);
}

// Loads on the first show only: the FDocID held at that moment decides which voucher opens, and
// hiding and showing the window again keeps what was typed. The flag is set before loading, so a
// failed load is not repeated by the next show.
void TfrmProof::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    guard([this] { myopen_Proof(); });
}

bool TfrmProof::eventFilter(QObject *watched, QEvent *event)
{
    // Every wheel turn reaches the application first at its window (then at the widgets it is
    // offered to): taken there, once per turn. The event goes on to its normal handling.
    if (event->type() == QEvent::Wheel && m_scroll && watched->isWindowType()) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // A positive delta means the wheel was turned away from the user, which moves one page up.
        m_scroll->verticalScrollBar()->triggerAction(wheel->angleDelta().y() > 0
                                                         ? QAbstractSlider::SliderPageStepSub
                                                         : QAbstractSlider::SliderPageStepAdd);
    }
    return TfrmBase::eventFilter(watched, event);
}

DocumentService &TfrmProof::service()
{
    // Created on first use and then kept, so the employee name it carries is the one in force at
    // that time.
    if (!m_service) {
        // The same connection as the queries: the number, the rows and the master in one
        // transaction on it.
        m_service = std::make_unique<DocumentService>(
            CashVoucher::kind(), QSqlDatabase::database(Session::fixedConnectionName, false), getempname());
    }
    return *m_service;
}

// A closed or empty master counts as state 0, and so does a new voucher, whose proof_state has no
// value yet.
int TfrmProof::shownState() const
{
    return q_master->isOpen() && !q_master->isEmpty() ? q_master->value(QStringLiteral("proof_state")).toInt()
                                                      : 0;
}

void TfrmProof::refreshHeader()
{
    m_state->setText(CashVoucher::kind().stateName(shownState()));
}

// Loads the voucher named by FDocID, or starts a new one when the query finds none. It replaces
// the lines on screen, so anything typed and not saved is gone afterwards.
void TfrmProof::myopen_Proof()
{
    // Both sets are closed before the connection and the parameter change, then opened with the
    // new id.
    for (SqlDataSet *set : {q_master, q_detail}) {
        set->close();
        set->setConnectionName(Session::fixedConnectionName);
        set->setParam(QStringLiteral("proof_id"), FDocID);
        set->open();
    }
    // No stored voucher: a new master row dated today takes its place, so that the header editors
    // have a row to write to.
    if (q_master->isEmpty()) {
        q_master->append();
        q_master->setValue(QStringLiteral("workdate"),
                           QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        q_master->post();
    }
    // Three stored rows give eight lines, twelve stored rows give twelve.
    ShowRowProofs(std::max(q_detail->recordCount(), minimumRows));
    const int state = shownState();
    // In these two states the lines can be read but not edited.
    const bool readOnly = state == 2 || state == -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        TRowProof *row = m_rows.at(i);
        // Lines past the stored rows keep their blank start. The setters do not raise textEdited,
        // so filling in one amount does not zero the other.
        if (i < q_detail->recordCount()) {
            row->setMemovalue(q_detail->valueAt(i, QStringLiteral("memo")).toString());
            row->setBtypecode(q_detail->valueAt(i, QStringLiteral("btype_id")).toString());
            row->setBtypename(q_detail->valueAt(i, QStringLiteral("btype_name")).toString());
            row->setDebitvalue(q_detail->valueAt(i, QStringLiteral("debit_money")).toDouble());
            row->setLendervalue(q_detail->valueAt(i, QStringLiteral("lender_money")).toDouble());
        }
        row->setReadOnly(readOnly);
    }
    // Needed for a voucher without amounts: its lines already hold 0.00, no change is reported,
    // and the totals of the previous voucher would stay.
    OnMoneyChange(nullptr);
    refreshHeader();
    // Last, once the lines match the stored rows.
    m_rowsChanged = false;
}

void TfrmProof::ShowRowProofs(int count)
{
    // The focus leaves the lines before they are deleted, so that none of their editors holds it
    // at that moment.
    m_date->setFocus();
    qDeleteAll(m_rows);
    m_rows.clear();
    TRowProof *prior = nullptr;
    for (int i = 0; i < count; ++i) {
        TRowProof *row = nullptr;
        ShowRowProof(row, prior);
        prior = row;
    }
}

// Appends one line below prior and hands it back through row. A null prior makes it the first
// line.
void TfrmProof::ShowRowProof(TRowProof *&row, TRowProof *prior)
{
    row = new TRowProof(m_rowBox);
    row->setObjectName(QStringLiteral("RowProof%1").arg(m_rows.size() + 1));
    row->setWidths(memoWidth, itemWidth, amountWidth, amountWidth);
    row->setPrior(prior);
    // Linked both ways: Up follows the prior link and Down the next one.
    if (prior)
        prior->setNextRow(row);
    // Lines are 41 pixels high, so they start at 0, 41, 82 and so on.
    row->move(0, prior ? prior->y() + prior->height() : 0);
    row->OnBTypeDblClick = [this](TRowProof *r, QString &c, QString &n, bool &s) {
        OnBTypeDblClick(r, c, n, s);
    };
    row->OnBTypeKeyPress = [this](TRowProof *r, QString &c, QString &n, bool &s) {
        OnBTypeKeyPress(r, c, n, s);
    };
    row->OnMoneyChange = [this](TRowProof *r) { OnMoneyChange(r); };
    // textEdited reports only the user's typing, so loading a voucher does not mark it as changed.
    for (QLineEdit *edit : {row->memoEditor(), row->btypeEditor(), row->debitEditor(), row->lenderEditor()})
        connect(edit, &QLineEdit::textEdited, this, [this] { m_rowsChanged = true; });
    // A child added to a window already on screen stays hidden until it is shown explicitly, as
    // with a line from m_LBNewItemClick().
    row->show();
    m_rows.append(row);
    // The box grows with the last line: eight lines need 812 by 328 pixels.
    m_rowBox->resize(row->width(), row->y() + row->height());
}

// Decides on the code typed in a line. state starts as refused, so each early return leaves the
// line's item as it was, except for a blank code.
void TfrmProof::OnBTypeKeyPress(TRowProof *, QString &code, QString &name, bool &state)
{
    state = false;
    // A blank code is accepted and takes the item off the line.
    if (code.trimmed().isEmpty()) {
        code.clear();
        name.clear();
        state = true;
        return;
    }
    SqlDataSet found;
    // A query that could not be run refuses the code without a further message here.
    if (!myQuery(&found, QStringLiteral("select btype_id,btype_name from zu_btype where btype_id=:code"),
                 {{QStringLiteral("code"), code}}))
        return;
    if (found.isEmpty()) {
        MessageBox::error(this, QStringLiteral("此【往来单位】不能存在！"));
        return;
    }
    // The stored spelling of the code replaces the typed one.
    code = found.value(QStringLiteral("btype_id")).toString();
    name = found.value(QStringLiteral("btype_name")).toString();
    state = true;
    m_rowsChanged = true;
}

// Lets the user pick the item from a list. Closing the picker, or choosing nothing with a code,
// leaves the line as it was.
void TfrmProof::OnBTypeDblClick(TRowProof *, QString &code, QString &name, bool &state)
{
    state = false;
    TfrmBtypeSelected picker;
    if (picker.exec() != QDialog::Accepted)
        return;
    const QList<QVariantMap> chosen = picker.chosenRows();
    if (chosen.isEmpty() || chosen.first().value(QStringLiteral("btype_id")).toString().isEmpty())
        return;
    code = chosen.first().value(QStringLiteral("btype_id")).toString();
    name = chosen.first().value(QStringLiteral("btype_name")).toString();
    state = true;
    // Set by hand, because a picked item is put in with setText() and does not raise textEdited.
    m_rowsChanged = true;
}

// Sums the lines on screen, not q_detail, so the total includes typing that is not saved. Each
// value goes through Amount, as it does in rowsIntoDetail().
double TfrmProof::debitTotal() const
{
    Amount total;
    for (const TRowProof *row : m_rows)
        total += Amount::of(row->debitvalue());
    return total.toDouble();
}

double TfrmProof::lenderTotal() const
{
    Amount total;
    for (const TRowProof *row : m_rows)
        total += Amount::of(row->lendervalue());
    return total.toDouble();
}

// The line that changed does not matter, since both totals are summed afresh; myopen_Proof()
// therefore passes null.
void TfrmProof::OnMoneyChange(TRowProof *)
{
    const QLocale c(QLocale::C);
    m_debitTotal->setText(QStringLiteral("￥") + c.toString(debitTotal(), 'f', 2));
    m_lenderTotal->setText(QStringLiteral("￥") + c.toString(lenderTotal(), 'f', 2));
}

// editor is an object name such as cxDBDateEdit1. An empty or unknown name shows the message and
// leaves the focus alone.
void TfrmProof::refuse(const QString &message, const QString &editor)
{
    MessageBox::error(this, message);
    if (!editor.isEmpty()) {
        if (auto *widget = findChild<QWidget *>(editor))
            widget->setFocus();
    }
}

void TfrmProof::m_LBNewClick()
{
    // With no id the load finds no voucher and starts a new one.
    FDocID.clear();
    myopen_Proof();
}

void TfrmProof::m_LBNewItemClick()
{
    TRowProof *row = nullptr;
    ShowRowProof(row, m_rows.isEmpty() ? nullptr : m_rows.last());
    // Works because ShowRowProof() has already enlarged the box to hold the new line.
    m_scroll->ensureWidgetVisible(row);
}

// Rebuilds q_detail from the lines: the rows it holds are removed and the filled lines appended,
// instead of comparing old with new.
void TfrmProof::rowsIntoDetail()
{
    // Drops what an earlier refused save left behind, so that the removals below start from the
    // rows as loaded.
    q_detail->cancelUpdates();
    while (!q_detail->isEmpty()) {
        q_detail->first();
        q_detail->remove();
    }
    const QString id = q_master->value(QStringLiteral("proof_id")).toString();
    for (int i = 0; i < m_rows.size(); ++i) {
        const TRowProof *row = m_rows.at(i);
        // A line with neither item nor amount is left out, even if it has a summary. One with an
        // amount but no item is kept, for the kind's checkRows() to refuse by its number.
        if (row->btypecode().trimmed().isEmpty() && Amount::of(row->debitvalue()).isZero() &&
            Amount::of(row->lendervalue()).isZero())
            continue;
        q_detail->append();
        q_detail->setValue(QStringLiteral("proof_id"), id);
        // The position on screen, counted from 1: with the second line blank, the first and third
        // are stored as 1 and 3.
        q_detail->setValue(QStringLiteral("seq"), i + 1);
        q_detail->setValue(QStringLiteral("btype_id"), row->btypecode().trimmed());
        q_detail->setValue(QStringLiteral("memo"), row->memovalue());
        q_detail->setValue(QStringLiteral("debit_money"), Amount::of(row->debitvalue()).toVariant());
        q_detail->setValue(QStringLiteral("lender_money"), Amount::of(row->lendervalue()).toVariant());
        q_detail->post();
    }
}

// Checks the required fields, then the state, and only then touches q_detail. A refusal leaves the
// lines as typed, so the user can correct them and save again.
void TfrmProof::m_LBSaveClick()
{
    if (const DocumentRequiredField *missing = service().missingField(*q_master)) {
        refuse(missing->message, missing->editor);
        return;
    }
    if (!DocumentKind::editable(shownState())) {
        refuse(CashVoucher::kind().messages.editRefused);
        return;
    }
    rowsIntoDetail();
    try {
        // A new voucher gets its id here, and the reload below needs it to find the stored rows.
        FDocID = service().save(*q_master, *q_detail);
    } catch (const DocumentRefusal &refusal) {
        refuse(refusal.message(), refusal.editor());
        return;
    }
    myopen_Proof();
}

// Audits the stored voucher, so it has to be saved first. The question comes before the checks,
// and a decision that neither refuses nor proceeds ends without a message.
void TfrmProof::m_LBAuditClick()
{
    const DocumentKind &kind = CashVoucher::kind();
    if (!MessageBox::question(this, kind.messages.auditQuestion))
        return;
    const int state = shownState();
    const DocumentDecision decision = kind.auditDecision(state);
    if (decision.action == DocumentDecision::Action::Refuse) {
        refuse(decision.message);
        return;
    }
    if (decision.action != DocumentDecision::Action::Proceed)
        return;
    // Two checks are needed: typed rows are not in q_detail before a save, so only m_rowsChanged
    // knows of them, while the master's own changes are asked of the dataset.
    if (m_rowsChanged || DocumentService::holdsUnsavedChanges(*q_master, {})) {
        refuse(kind.messages.auditPending);
        return;
    }
    FDocID = q_master->value(QStringLiteral("proof_id")).toString();
    try {
        service().audit(FDocID, state);
    } catch (const AppError &error) {
        MessageBox::error(this, error.message());
    }
    // Reloads after a failure too, so the window shows the state the voucher really has.
    myopen_Proof();
}

void TfrmProof::m_LBCancelClick()
{
    if (!MessageBox::question(this, CashVoucher::kind().messages.cancelQuestion))
        return;
    // Taken before the call, because the reload after a cancel needs it in FDocID.
    const QString id =
        q_master->isEmpty() ? QString() : q_master->value(QStringLiteral("proof_id")).toString();
    DocumentService::Outcome outcome = DocumentService::Outcome::Ignored;
    try {
        outcome = service().cancel(id, shownState());
    } catch (const DocumentRefusal &refusal) {
        refuse(refusal.message());
        return;
    }
    // A dropped voucher has nothing left to show, so a new one is started; a cancelled one is read
    // again with its new state. Any other outcome leaves the window as it is.
    if (outcome == DocumentService::Outcome::Dropped) {
        m_LBNewClick();
    } else if (outcome == DocumentService::Outcome::Done) {
        FDocID = id;
        myopen_Proof();
    }
}

void TfrmProof::m_LBPrintClick()
{
    // The report reads the datasets, and the lines reach q_detail only through rowsIntoDetail().
    // Of the two flags, the first asks for the preview and the second for the layout editor;
    // printing sets neither.
    myRMReport(getSelfPath() + CashVoucher::kind().printTemplate, q_master, q_detail, false, false);
}

void TfrmProof::m_LBPreviewClick()
{
    myRMReport(getSelfPath() + CashVoucher::kind().printTemplate, q_master, q_detail, true, false);
}

void TfrmProof::m_LBReportClick()
{
    myRMReport(getSelfPath() + CashVoucher::kind().printTemplate, q_master, q_detail, false, true);
}

void TfrmProof::m_LBCloseClick()
{
    close();
}
