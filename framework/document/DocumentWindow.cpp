#include "framework/document/DocumentWindow.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentRefusal.h"
#include "framework/grid/uUtil.h"

#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

DocumentWindow::DocumentWindow(const DocumentKind &kind, QWidget *parent)
    : TfrmBase(parent)
    , m_kind(kind)
{
    setWindowTitle(kind.displayName);
    resize(1000, 640);
    q_master = new SqlDataSet(this);
    q_master->setObjectName(QStringLiteral("q_master"));
    q_detail = new SqlDataSet(this);
    q_detail->setObjectName(QStringLiteral("q_detail"));
    connect(q_detail, &SqlDataSet::newRecord, this, [this] { guard([this] { newDetailRow(); }); });
    connect(q_detail, &SqlDataSet::reset, this, &DocumentWindow::updateStatusBar);
    connect(q_detail, &SqlDataSet::rowInserted, this, &DocumentWindow::updateStatusBar);
    connect(q_detail, &SqlDataSet::rowRemoved, this, &DocumentWindow::updateStatusBar);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("dxBarManager1Bar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_layout->addWidget(m_toolbar);
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("Panel1"));
    m_layout->addWidget(m_header);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    m_grid->setDataSet(q_detail);
    m_layout->addWidget(m_grid, 1);
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("dxStatusBar1"));
    m_status->setSizeGripEnabled(false);
    m_layout->addWidget(m_status);
}

DocumentWindow::~DocumentWindow() = default;

DocumentWindow::Button DocumentWindow::standardButton(const QString &name)
{
    const QList<Button> standard{
        {QStringLiteral("m_LBNew"), QStringLiteral("新建"), QStyle::SP_FileIcon, [this] { m_LBNewClick(); }},
        {QStringLiteral("m_LBNewItem"), QStringLiteral("添加明细"), QStyle::SP_FileDialogNewFolder,
         [this] { m_LBNewItemClick(); }},
        {QStringLiteral("m_LBDelItem"), QStringLiteral("删除明细"), QStyle::SP_TrashIcon,
         [this] { m_LBDelItemClick(); }},
        {QStringLiteral("m_LBSave"), QStringLiteral("保存"), QStyle::SP_DialogSaveButton,
         [this] { m_LBSaveClick(); }},
        {QStringLiteral("m_LBAudit"), QStringLiteral("审核"), QStyle::SP_DialogApplyButton,
         [this] { m_LBAuditClick(); }},
        {QStringLiteral("m_LBCancel"), QStringLiteral("取消"), QStyle::SP_DialogCancelButton,
         [this] { m_LBCancelClick(); }},
        {QStringLiteral("m_LBPrint"), QStringLiteral("打印"), QStyle::SP_DriveFDIcon,
         [this] { m_LBPrintClick(); }},
        {QStringLiteral("m_LBPreview"), QStringLiteral("打印预览"), QStyle::SP_FileDialogContentsView,
         [this] { m_LBPreviewClick(); }},
        {QStringLiteral("m_LBReport"), QStringLiteral("报表格式设置"), QStyle::SP_FileDialogDetailedView,
         [this] { m_LBReportClick(); }},
        {QStringLiteral("m_LBTCol"), QStringLiteral("表格列自定义"), QStyle::SP_FileDialogListView,
         [this] { m_LBTColClick(); }},
        {QStringLiteral("m_LBClose"), QStringLiteral("关闭"), QStyle::SP_DialogCloseButton,
         [this] { m_LBCloseClick(); }},
    };
    for (const Button &b : standard) {
        if (b.name == name)
            return b;
    }
    throw AppError(QStringLiteral("Unknown toolbar button %1").arg(name));
}

void DocumentWindow::buildToolbar(const QList<Button> &afterNew)
{
    QList<Button> buttons{standardButton(QStringLiteral("m_LBNew"))};
    buttons += afterNew;
    for (const char *name : {"m_LBNewItem", "m_LBDelItem", "m_LBSave", "m_LBAudit", "m_LBCancel", "m_LBPrint",
                             "m_LBPreview", "m_LBReport", "m_LBTCol", "m_LBClose"})
        buttons += standardButton(QString::fromLatin1(name));
    addButtons(buttons);
}

void DocumentWindow::addButtons(const QList<Button> &buttons)
{
    for (const Button &b : buttons) {
        auto *button = new QToolButton(m_toolbar);
        button->setObjectName(b.name);
        button->setText(b.text);
        button->setIcon(style()->standardIcon(b.icon));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        m_toolbar->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, handler = b.handler] { guard(handler); });
    }
}

std::unique_ptr<DocumentService> DocumentWindow::createService()
{
    return std::make_unique<DocumentService>(m_kind, Session::database(), getempname());
}

DocumentService &DocumentWindow::service()
{
    if (!m_service)
        m_service = createService();
    return *m_service;
}

void DocumentWindow::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    guard([this] {
        myButtonVisible();
        myGridColumns(m_grid, objectName());
        openLookups();
        if (openAtFirstShow())
            myOpen();
    });
}

void DocumentWindow::myOpen()
{
    service();
    for (SqlDataSet *set : {q_master, q_detail}) {
        set->close();
        set->setConnectionName(getdbconn());
        set->setParam(m_kind.keyColumn, FDocID);
        set->open();
    }
    documentOpened();
    updateStatusBar();
}

int DocumentWindow::shownState() const
{
    return q_master->isOpen() && !q_master->isEmpty() ? q_master->value(m_kind.stateColumn).toInt() : 0;
}

void DocumentWindow::refuse(const QString &message, const QString &editor)
{
    MessageBox::error(this, message);
    if (!editor.isEmpty()) {
        if (auto *widget = findChild<QWidget *>(editor))
            widget->setFocus();
    }
}

bool DocumentWindow::editGuard()
{
    if (DocumentKind::editable(shownState()))
        return true;
    refuse(m_kind.messages.editRefused);
    return false;
}

void DocumentWindow::newDetailRow()
{
    q_detail->setValue(m_kind.keyColumn,
                       q_master->isEmpty() ? QVariant() : q_master->value(m_kind.keyColumn));
    q_detail->setValue(QStringLiteral("seq"), q_detail->recordCount());
}

void DocumentWindow::updateStatusBar()
{
    m_status->showMessage(m_kind.messages.statusBar.arg(q_detail->isOpen() ? q_detail->recordCount() : 0));
}

void DocumentWindow::m_LBNewClick()
{
    // A kind without the question starts the new document at once.
    if (!m_kind.messages.newQuestion.isEmpty() && !MessageBox::question(this, m_kind.messages.newQuestion))
        return;
    FDocID.clear();
    myOpen();
}

void DocumentWindow::m_LBNewItemClick()
{
    if (!headerReadyForRows() || !editGuard())
        return;
    q_detail->append();
    m_grid->setFocus();
    updateStatusBar();
}

void DocumentWindow::m_LBDelItemClick()
{
    if (q_detail->isEmpty() || !editGuard())
        return;
    q_detail->remove();
    updateStatusBar();
}

void DocumentWindow::m_LBSaveClick()
{
    if (const DocumentRequiredField *missing = service().missingField(*q_master)) {
        refuse(missing->message, missing->editor);
        return;
    }
    if (!editGuard())
        return;
    try {
        FDocID = service().save(*q_master, *q_detail);
    } catch (const DocumentRefusal &refusal) {
        refuse(refusal.message(), refusal.editor());
        return;
    }
    // A database failure passes to the handler's guard: its box, and the window keeps its content.
    myOpen();
}

void DocumentWindow::m_LBAuditClick()
{
    if (!MessageBox::question(this, m_kind.messages.auditQuestion))
        return;
    const int state = shownState();
    const DocumentDecision decision = m_kind.auditDecision(state);
    if (decision.action == DocumentDecision::Action::Refuse) {
        refuse(decision.message);
        return;
    }
    if (decision.action != DocumentDecision::Action::Proceed)
        return;
    FDocID = q_master->value(m_kind.keyColumn).toString();
    try {
        service().audit(FDocID, state);
    } catch (const AppError &error) {
        MessageBox::error(this, error.message());
    }
    // Succeeded or not, the window shows what the database holds.
    myOpen();
}

void DocumentWindow::m_LBCancelClick()
{
    if (!MessageBox::question(this, m_kind.messages.cancelQuestion))
        return;
    const QString id = q_master->isEmpty() ? QString() : q_master->value(m_kind.keyColumn).toString();
    DocumentService::Outcome outcome = DocumentService::Outcome::Ignored;
    try {
        outcome = service().cancel(id, shownState());
    } catch (const DocumentRefusal &refusal) {
        refuse(refusal.message());
        return;
    }
    if (outcome == DocumentService::Outcome::Dropped) {
        FDocID.clear();
        myOpen();
    } else if (outcome == DocumentService::Outcome::Done) {
        FDocID = id;
        myOpen();
    }
}

void DocumentWindow::print(bool preview, bool design)
{
    myRMReport(getSelfPath() + m_kind.printTemplate, q_master, q_detail, preview, design);
}

void DocumentWindow::m_LBPrintClick()
{
    print(false, false);
}

void DocumentWindow::m_LBPreviewClick()
{
    print(true, false);
}

void DocumentWindow::m_LBReportClick()
{
    print(false, true);
}

void DocumentWindow::m_LBTColClick()
{
    UGridColumns(m_grid, objectName());
}

void DocumentWindow::m_LBCloseClick()
{
    close();
}
