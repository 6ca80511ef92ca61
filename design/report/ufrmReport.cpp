/*
 * Shows the rows of one stored report in a grid, with printing and export. FParam holds a command
 * id; m_LBFindClick follows it through zu_command to the search id, loads the condition form for
 * that design and runs it as a modal dialog. The first activation starts ShowFind, which opens
 * that form once by itself; later it opens from the toolbar. Printing, print preview, format
 * settings and Excel export do nothing until Q_SEARCH is open, and the first three use a template
 * named after m_searchId.
 */
#include "design/report/ufrmReport.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "db/SqlStatement.h"
#include "design/report/GridFileExport.h"
#include "design/report/ufrmReportFind.h"
#include "framework/ClassRegistry.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/WindowToolbar.h"
#include "framework/grid/GridPrinter.h"
#include "framework/grid/OutputDialogs.h"

#include <QEvent>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

namespace {
// Opened only through the commands of the designs: the host makes no command of its own for it.
const WindowClassRegistration registration(
    QStringLiteral("TfrmReport"), [] { return new TfrmReport; }, QStringLiteral("报表"),
    ClassRegistry::Use::CommandsMadeForIt);
} // namespace

TfrmReport::TfrmReport(QWidget *parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral("报表"));

    Q_SEARCH = new SqlDataSet(this);
    Q_SEARCH->setObjectName(QStringLiteral("Q_SEARCH"));
    Q_SEARCH->setConnectionName(Session::fixedConnectionName);

    ShowFind = new QTimer(this);
    ShowFind->setObjectName(QStringLiteral("ShowFind"));
    // The short delay lets the show or activation event finish first, as the condition form runs a
    // modal loop of its own.
    ShowFind->setInterval(100);
    ShowFind->setSingleShot(true);
    connect(ShowFind, &QTimer::timeout, this, [this] { guard([this] { m_LBFindClick(); }); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QToolBar *toolbar = WindowToolbar::create(this, QStringLiteral("菜单"));
    layout->addWidget(toolbar);
    WindowToolbar::addButtons(
        toolbar, this,
        {
            {"m_LBFind", "查找", QStyle::SP_FileDialogContentsView, [this] { m_LBFindClick(); }},
            {"lbexcel", "导出Excel", QStyle::SP_DialogSaveButton, [this] { lbexcelClick(); }},
            {"m_BLSeepPrint", "快捷打印", QStyle::SP_FileDialogListView, [this] { m_BLSeepPrintClick(); }},
            {"m_LBPrint", "打印", QStyle::SP_DriveFDIcon, [this] { m_LBPrintClick(); }},
            {"m_LBPreview", "打印预览", QStyle::SP_FileDialogDetailedView, [this] { m_LBPreviewClick(); }},
            {"m_LBReport", "报表格式设置", QStyle::SP_FileDialogInfoView, [this] { m_LBReportClick(); }},
            {"m_LBClose", "关闭", QStyle::SP_DialogCloseButton, [this] { close(); }},
        });

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    auto *topRow = new QHBoxLayout(top);
    Label1 = new QLabel(QStringLiteral("报表"), top);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = Label1->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    Label1->setFont(big);
    topRow->addWidget(Label1);
    topRow->addStretch();
    layout->addWidget(top);

    DBGridEh = new DataGrid(this);
    DBGridEh->setObjectName(QStringLiteral("DBGridEh"));
    DBGridEh->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(DBGridEh, 1);
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(status);
}

void TfrmReport::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    // showEvent also arrives each time the window is shown again, but the button visibility is set
    // only the first time.
    if (!m_shown) {
        m_shown = true;
        guard([this] { myButtonVisible(); });
    }
    // A window that is already active gets no activation change, so FormActivate is called
    // directly. Otherwise activateWindow leads to changeEvent, which calls it.
    if (isActiveWindow())
        FormActivate();
    else
        activateWindow(); // the report is what the user just chose: it takes the focus
}

void TfrmReport::changeEvent(QEvent *event)
{
    TfrmBase::changeEvent(event);
    // ActivationChange is sent when the window loses activation too, so the current state has to
    // be checked.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfrmReport::FormActivate()
{
    // The first activation only: the condition window opens by itself once.
    if (m_activated)
        return;
    m_activated = true;
    ShowFind->start();
}

void TfrmReport::m_LBFindClick()
{
    // A click on the button before the timer has fired would otherwise open the condition form a
    // second time.
    ShowFind->stop();
    const QString param = FParam.trimmed();
    if (param.isEmpty())
        return;
    QVariant fromParams;
    try {
        // For example, FParam "57" looks up command 57; if its from_params is "12", the design is
        // 12 and the print template Report_12.rmf.
        fromParams = Sql::scalar(Session::database(),
                                 QStringLiteral("select from_params from zu_command where command_id = :id"),
                                 {{QStringLiteral("id"), param.toLongLong()}});
    } catch (const AppError &failure) {
        MessageBox::error(this, failure.message());
        return;
    }
    bool ok = false;
    const int searchId = fromParams.toString().trimmed().toInt(&ok);
    if (!ok)
        return; // a command without a design number leaves the window as it was
    // Kept from here on for templateName, even if loading the form fails below.
    m_searchId = QString::number(searchId);

    // The unique_ptr deletes the form on every way out, including the early return, so forms do
    // not pile up as children of this window.
    auto find = std::make_unique<TfrmReportFind>(this);
    try {
        find->DatabaseLoadStream(searchId);
    } catch (const AppError &failure) {
        MessageBox::error(this, failure.message());
        return;
    }
    // The loaded form's title is the report name. It is read before the suffix is added, so this
    // window and its heading show the plain name.
    const QString name = find->windowTitle();
    setWindowTitle(name);
    Label1->setText(name);
    find->setWindowTitle(name + QStringLiteral("查询"));
    find->exec();
}

QString TfrmReport::templateName() const
{
    // The path goes in front as it is; no separator is added here.
    return getSelfPath() + QStringLiteral("Report_") + m_searchId + QStringLiteral(".rmf");
}

void TfrmReport::m_LBPrintClick()
{
    // The last two arguments tell the three commands apart: both false here, true and false for
    // the preview, false and true for the format settings.
    if (Q_SEARCH->isOpen())
        myRMReport(templateName(), Q_SEARCH, nullptr, false, false);
}

void TfrmReport::m_LBPreviewClick()
{
    if (Q_SEARCH->isOpen())
        myRMReport(templateName(), Q_SEARCH, nullptr, true, false);
}

void TfrmReport::m_LBReportClick()
{
    if (Q_SEARCH->isOpen())
        myRMReport(templateName(), Q_SEARCH, nullptr, false, true);
}

void TfrmReport::m_BLSeepPrintClick()
{
    // The grid as it stands, in a preview titled with the report's name.
    DataGrid *grid = DBGridEh;
    // This preview paints the grid itself, so it needs neither a template nor a search id, and it
    // does not check whether Q_SEARCH is open.
    OutputDialogs::preview(this, windowTitle(),
                           [grid](QPrinter *printer) { GridPrinter::paint(*grid, printer, true); });
}

void TfrmReport::lbexcelClick()
{
    // The user may still choose another format in the save dialog; the workbook is just the first
    // filter. An empty result set exports nothing.
    if (Q_SEARCH->isOpen())
        GridFileExport::ExpDbgridEh(DBGridEh, this);
}
