/*
 * Shows the documents of one kind in a read-only grid, lets the user search and filter them, and
 * opens or prints them. The first show opens the list and the first activation starts a short
 * timer that brings up the search dialog; its conditions become a statement that m_master is
 * opened with again. m_master is the shared centre: the grids, the opened document and the
 * printout all go by its current row. Derived windows set the columns and may add buttons, a
 * detail grid or their own dialogs.
 */
#include "framework/document/DocumentListWindow.h"

#include "common/MessageBox.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/WindowToolbar.h"
#include "framework/document/DocumentWindow.h"
#include "framework/find/ufrmFindBase.h"
#include "framework/grid/uUtil.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

DocumentListWindow::DocumentListWindow(const DocumentKind &kind, const QString &masterQueryName,
                                       const QString &baseSelect, QWidget *parent)
    : TfrmBase(parent)
    , m_kind(kind)
    , m_search(kind, baseSelect)
{
    setWindowTitle(kind.displayName + QStringLiteral("报表"));
    resize(1000, 600);
    m_master = new SqlDataSet(this);
    m_master->setObjectName(masterQueryName);
    // FormShow() opens the set before any search was made, so it needs a statement from the start.
    m_master->setSql(m_search.emptyStatement());
    const DocumentKind *k = &m_kind;
    // The name is worked out from the state number of the row, so the statement has to deliver the
    // state column but no name; state 1 gives "已存盘".
    if (m_kind.hasStates)
        m_master->addCalculatedField(QStringLiteral("state_name"), QMetaType(QMetaType::QString),
                                 [k](const SqlDataSet::Row &row) {
                                     return QVariant(k->stateName(row.value(k->stateColumn).toInt()));
                                 });
    q_detail = new SqlDataSet(this);
    q_detail->setObjectName(QStringLiteral("q_detail"));

    ActivateFind = new QTimer(this);
    ActivateFind->setObjectName(QStringLiteral("ActivateFind"));
    // The delay lets the window finish showing before the modal search dialog covers it, and a
    // single shot keeps the dialog from coming back.
    ActivateFind->setInterval(100);
    ActivateFind->setSingleShot(true);
    connect(ActivateFind, &QTimer::timeout, this, [this] { guard([this] { ActivateFindTimer(); }); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolbar = WindowToolbar::create(this);
    layout->addWidget(m_toolbar);
    // Positions given to insertToolButton() count from this order: 0 is before "查找", 1 before
    // "打印".
    WindowToolbar::addButtons(
        m_toolbar, this,
        {
            {"m_LBFind", "查找", QStyle::SP_FileDialogContentsView, [this] { m_LBFindClick(); }},
            {"m_LBPrint", "打印", QStyle::SP_DriveFDIcon, [this] { m_LBPrintClick(); }},
            {"m_LBPreview", "打印预览", QStyle::SP_FileDialogDetailedView, [this] { m_LBPreviewClick(); }},
            {"m_LBReport", "报表格式设置", QStyle::SP_FileDialogInfoView, [this] { m_LBReportClick(); }},
            {"m_LBTCol", "表格列自定义", QStyle::SP_FileDialogListView, [this] { m_LBTColClick(); }},
            {"m_LBClose", "关闭", QStyle::SP_DialogCloseButton, [this] { m_LBCloseClick(); }},
        });

    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(6, 0, 6, 0);
    searchRow->addWidget(new QLabel(QStringLiteral("搜索关键字："), this));
    findtext = new QLineEdit(this);
    findtext->setObjectName(QStringLiteral("findtext"));
    searchRow->addWidget(findtext, 1);
    layout->addLayout(searchRow);
    connect(findtext, &QLineEdit::textChanged, this,
            [this] { guard([this] { findtextPropertiesChange(); }); });

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    m_grid->setDataSet(m_master);
    m_grid->setReadOnly(true);
    layout->addWidget(m_grid, 1);
    connect(m_grid, &DataGrid::rowDoubleClicked, this,
            [this] { guard([this] { cxGrid1DBTableView1DblClick(); }); });
}

void DocumentListWindow::setColumns(const QList<Column> &columns)
{
    for (const Column &c : columns) {
        const int column = m_grid->addColumn(c.field, c.caption, c.width);
        if (!c.format.isEmpty())
            m_grid->setColumnDisplayFormat(column, c.format);
    }
    // The footer counts documents under the key column; a sum is added only for a kind whose
    // master carries a total.
    m_grid->setFooterCount(m_kind.keyColumn);
    if (!m_kind.moneyColumn.isEmpty())
        m_grid->setFooterSum(m_kind.moneyColumn);
}

QList<DocumentListWindow::Column> DocumentListWindow::stateAndEntryColumns()
{
    // state_name is the calculated field of the constructor and exists only for a kind with
    // states.
    return {{QStringLiteral("state_name"), QStringLiteral("状态"), 60},
            {QStringLiteral("input_ren"), QStringLiteral("录入人"), 60},
            {QStringLiteral("input_time"), QStringLiteral("录入时间"), 140},
            {QStringLiteral("audit_ren"), QStringLiteral("审核人"), 60},
            {QStringLiteral("audit_time"), QStringLiteral("审核时间"), 140},
            {QStringLiteral("memo"), QStringLiteral("备注"), 160}};
}

// Each call has to give a new dialog, since m_LBFindClick() takes ownership and deletes it.
TfrmFindBase *DocumentListWindow::createFind()
{
    return m_parts.find();
}

DocumentWindow *DocumentListWindow::createDocument()
{
    DocumentWindow *window = m_parts.document();
    // Done before the window is handed out, so the buttons are settled by the time openDocument()
    // runs it.
    if (m_parts.documentInheritsButtons)
        window->inheritButtons(*this);
    return window;
}

void DocumentListWindow::prepareDetail(SqlDataSet &detail)
{
    // A set that already has a statement is left alone, so the rows are set up by the first print
    // and reused by later ones.
    if (detail.sql().isEmpty())
        m_parts.rows(detail);
}

QToolButton *DocumentListWindow::insertExcelButton(int position)
{
    return insertToolButton(position, QStringLiteral("lbexcel"), QStringLiteral("导出Excel"),
                            QStyle::SP_DialogSaveButton, [this] { lbexcelClick(); });
}

void DocumentListWindow::lbexcelClick()
{
    // A list that is closed or empty is passed over without a message.
    if (m_master->isOpen() && !m_master->isEmpty())
        myExportGrid4ToExcel(m_grid);
}

QToolButton *DocumentListWindow::insertToolButton(int position, const QString &name, const QString &text,
                                                  QStyle::StandardPixmap icon,
                                                  const std::function<void()> &handler)
{
    return WindowToolbar::insertButton(m_toolbar, position, this, {name, text, icon, handler});
}

DataGrid *DocumentListWindow::addDetailGrid(SqlDataSet *rows, const QString &param,
                                            const QString &masterField)
{
    // Relies on the vertical layout the constructor installed.
    auto *layout = qobject_cast<QVBoxLayout *>(this->layout());
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("cxSplitter1"));
    splitter->setChildrenCollapsible(false);
    // The place is noted before the grid leaves the layout, so the splitter goes in at the same
    // spot: index 2, after toolbar and search row, in the layout as constructed.
    const int index = layout->indexOf(m_grid);
    layout->removeWidget(m_grid);
    splitter->addWidget(m_grid);
    m_detailGrid = new DataGrid(splitter);
    m_detailGrid->setObjectName(QStringLiteral("cxGrid2DBTableView1"));
    m_detailGrid->setDataSet(rows);
    m_detailGrid->setReadOnly(true);
    splitter->addWidget(m_detailGrid);
    splitter->setSizes({340, 220});
    layout->insertWidget(index, splitter, 1);
    // From here on the rows follow the list: param takes the value of masterField in the current
    // master row.
    rows->setMasterLink(m_master, param, masterField);
    // A double click on a detail row opens the document of the current master row, the same one as
    // in the upper grid.
    connect(m_detailGrid, &DataGrid::rowDoubleClicked, this,
            [this] { guard([this] { cxGrid1DBTableView1DblClick(); }); });
    return m_detailGrid;
}

void DocumentListWindow::setButtonVisible(const QString &name, bool visible)
{
    // In a QToolBar the action decides whether its widget shows, so the button itself must not be
    // hidden directly. A name that matches no button changes nothing.
    for (QAction *action : m_toolbar->actions()) {
        QWidget *widget = m_toolbar->widgetForAction(action);
        if (widget && widget->objectName() == name)
            action->setVisible(visible);
    }
}

QAction *DocumentListWindow::addLeadingButton(const QString &name, const QString &text,
                                              QStyle::StandardPixmap icon,
                                              const std::function<void()> &handler)
{
    // Position 0 puts the newest button first: adding A and then B gives B, A.
    QToolButton *button = insertToolButton(0, name, text, icon, handler);
    for (QAction *action : m_toolbar->actions()) {
        if (m_toolbar->widgetForAction(action) == button)
            return action;
    }
    return nullptr;
}

void DocumentListWindow::addSelectButton()
{
    QAction *selected = addLeadingButton(QStringLiteral("m_LBSelected"), QStringLiteral("选择好了"),
                                         QStyle::SP_DialogApplyButton, [this] { m_LBSelectedClick(); });
    // Hidden until the list is opened for choosing; setButtonVisible() with "m_LBSelected" can
    // bring it up.
    selected->setVisible(false);
}

void DocumentListWindow::m_LBSelectedClick()
{
    if (!m_master->isOpen() || m_master->isEmpty()) {
        MessageBox::error(this, QStringLiteral("请选择好记录!"));
        return;
    }
    // Reached only with an open list that has rows, so a caller that sees Accepted can read the
    // chosen document from the master.
    accept();
}

void DocumentListWindow::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    // Only the first show opens the list; hiding and showing the window again keeps the rows of
    // the last search.
    if (!m_shown) {
        m_shown = true;
        guard([this] { FormShow(); });
    }
    // Shown when it is already the active window: the activation has happened.
    if (isActiveWindow())
        FormActivate();
}

void DocumentListWindow::changeEvent(QEvent *event)
{
    TfrmBase::changeEvent(event);
    // The event comes on losing activation as well, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void DocumentListWindow::FormShow()
{
    myButtonVisible();
    // objectName() identifies the grid's column settings, so it must be set before the first show;
    // m_LBTColClick() passes the same name.
    myGridColumns(m_grid, objectName());
    // Closed first, so that the set is opened anew on the connection getdbconn() names now.
    m_master->close();
    m_master->setConnectionName(getdbconn());
    m_master->open();
}

void DocumentListWindow::FormActivate()
{
    // The first activation only: the search dialog is shown once, just after the window.
    if (m_activated || !m_searchOnActivate)
        return;
    // Set before the timer starts, because showEvent() and changeEvent() can both report the same
    // activation. While m_searchOnActivate is off the flag stays unset, so the search can still
    // come at a later activation.
    m_activated = true;
    ActivateFind->start();
}

void DocumentListWindow::ActivateFindTimer()
{
    // The single shot has already ended after its timeout; stopping matters when this is called
    // while the timer still runs.
    ActivateFind->stop();
    m_LBFindClick();
}

void DocumentListWindow::m_LBFindClick()
{
    std::unique_ptr<TfrmFindBase> find(createFind());
    // Cancelling leaves the list, its statement and its parameters untouched.
    if (find->exec() != QDialog::Accepted)
        return;
    // Built while the old result is still open: if reading the conditions fails, the list stays as
    // it was.
    const DocumentSearch::Statement statement = m_search.statement(conditionsFrom(*find));
    m_master->close();
    m_master->setConnectionName(getdbconn());
    m_master->setSql(statement.sql);
    // A search binds only the parameters its own conditions need, so those of the previous one are
    // dropped before the new ones are set.
    m_master->clearParams();
    for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
        m_master->setParam(it.key(), it.value());
    m_master->open();
}

void DocumentListWindow::cxGrid1DBTableView1DblClick()
{
    // Without this test an empty list would open a document with an empty number.
    if (m_master->isEmpty())
        return;
    openDocument(m_master->value(m_kind.keyColumn).toString());
}

void DocumentListWindow::openDocument(const QString &id)
{
    std::unique_ptr<DocumentWindow> document(createDocument());
    // Must be set before exec(), which returns only when the document window is closed. The list
    // is not read again here afterwards.
    document->FDocID = id;
    document->exec();
}

void DocumentListWindow::findtextPropertiesChange()
{
    // Trimmed, so blanks alone count as no search text. The detail grid exists only after
    // addDetailGrid() and gets the same text.
    m_grid->setSearchText(findtext->text().trimmed());
    if (m_detailGrid)
        m_detailGrid->setSearchText(findtext->text().trimmed());
}

void DocumentListWindow::print(bool preview, bool design)
{
    // While printing, the rows follow the master row being printed; while browsing they are not
    // read at all.
    prepareDetail(*q_detail);
    q_detail->setConnectionName(getdbconn());
    q_detail->setMasterLink(m_master, printLinks());
    SqlDataSet *subDetail = printSubDetail();
    // Rows that follow the list itself (the settlement's fees) stop following it afterwards too.
    struct Unlink
    {
        SqlDataSet *master;
        SqlDataSet *detail;
        SqlDataSet *subDetail;
        // A destructor does the unlinking so that it also happens when the report throws;
        // otherwise each later move in the list would go on driving q_detail.
        ~Unlink()
        {
            detail->setMasterLink(nullptr, SqlDataSet::MasterLinks{});
            // Only a set that follows the list is released; one linked to another master keeps its
            // link.
            if (subDetail && subDetail->master() == master)
                subDetail->setMasterLink(nullptr, SqlDataSet::MasterLinks{});
        }
    } unlink{m_master, q_detail, subDetail};
    myRMReport(getSelfPath() + m_kind.listTemplate, m_master, q_detail, preview, design, subDetail);
}

QList<std::pair<QString, QString>> DocumentListWindow::printLinks() const
{
    // Each pair is the detail's parameter and the master field that fills it. Both are the key
    // column here, so a derived window whose detail statement names its parameter otherwise has to
    // give its own pairs.
    return {{m_kind.keyColumn, m_kind.keyColumn}};
}

void DocumentListWindow::m_LBPrintClick()
{
    print(false, false);
}

void DocumentListWindow::m_LBPreviewClick()
{
    print(true, false);
}

void DocumentListWindow::m_LBReportClick()
{
    // Takes the same way as printing, so the format is edited with the list's rows and links in
    // place.
    print(false, true);
}

void DocumentListWindow::m_LBTColClick()
{
    UGridColumns(m_grid, objectName());
}

void DocumentListWindow::m_LBCloseClick()
{
    // Ends the dialog without Accepted, which tells a caller that nothing was chosen.
    close();
}
