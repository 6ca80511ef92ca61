/*
 * Runs the window of one document kind over a master set and its detail sets. A click handler
 * checks the state shown, hands the write to a service created on first use, and reads the sets
 * again for the number in FDocID; clearing FDocID before an open starts a new document. While code
 * rather than the user fills rows, m_filling is raised, which keeps the watchers of typed fields
 * quiet. The first show applies the columns, opens the lookups and, where the kind wants it, the
 * document.
 */
#include "framework/document/DocumentWindow.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentClock.h"
#include "framework/document/DocumentRefusal.h"
#include "framework/grid/uUtil.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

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
    // Both new-row handlers run inside guard, so that an error in filling the defaults is reported
    // there and does not travel on through the signal.
    connect(q_detail, &SqlDataSet::newRecord, this, [this] { guard([this] { newDetailRow(); }); });
    connect(q_master, &SqlDataSet::newRecord, this, [this] { guard([this] { newMasterRow(); }); });
    // These three signals cover a fresh read, an added row and a removed row, the moments when the
    // row count in the status bar changes.
    connect(q_detail, &SqlDataSet::reset, this, &DocumentWindow::updateStatusBar);
    connect(q_detail, &SqlDataSet::rowInserted, this, &DocumentWindow::updateStatusBar);
    connect(q_detail, &SqlDataSet::rowRemoved, this, &DocumentWindow::updateStatusBar);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    m_toolbar = WindowToolbar::create(this);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_layout->addWidget(m_toolbar);
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("Panel1"));
    m_layout->addWidget(m_header);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    m_grid->setDataSet(q_detail);
    m_layout->addWidget(m_grid, 1);
    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("PanelBottom"));
    m_layout->addWidget(m_footer);
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("dxStatusBar1"));
    m_status->setSizeGripEnabled(false);
    m_layout->addWidget(m_status);
}

DocumentWindow::~DocumentWindow() = default;

// The list is built anew on each call and searched by name. An unknown name throws, so a
// misspelling shows up when the toolbar is built and not as a button that is silently absent.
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

void DocumentWindow::buildToolbar(const QList<Button> &afterNew, const QStringList &omit)
{
    // New goes in before the loop, so omit has no effect on it, and the kind's own buttons follow
    // it directly. The rest keep the fixed order of the loop.
    QList<Button> buttons{standardButton(QStringLiteral("m_LBNew"))};
    buttons += afterNew;
    for (const char *name : {"m_LBNewItem", "m_LBDelItem", "m_LBSave", "m_LBAudit", "m_LBCancel", "m_LBPrint",
                             "m_LBPreview", "m_LBReport", "m_LBTCol", "m_LBClose"}) {
        const QString button = QString::fromLatin1(name);
        // A kind without states has no audit or cancel.
        const bool stateButton = button == QLatin1String("m_LBAudit") || button == QLatin1String("m_LBCancel");
        if (omit.contains(button) || (stateButton && !m_kind.hasStates))
            continue;
        buttons += standardButton(button);
    }
    addButtons(buttons);
}

void DocumentWindow::addButtons(const QList<Button> &buttons)
{
    WindowToolbar::addButtons(m_toolbar, this, buttons);
}

std::unique_ptr<DocumentService> DocumentWindow::createService()
{
    return std::make_unique<DocumentService>(m_kind, Session::database(), getempname());
}

// The connection and the employee name are taken at the first call and kept by the service for the
// later ones, so the session must be set up by then.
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
    // Set before the work starts: a failed first opening is not tried again when the window is
    // hidden and shown once more. One guard covers all the steps, so an error in the lookups also
    // skips the opening of the document.
    m_shown = true;
    guard([this] {
        myButtonVisible();
        myGridColumns(m_grid, objectName());
        openLookups();
        if (openOnShow())
            myOpen();
    });
}

void DocumentWindow::quietly(const std::function<void()> &edits)
{
    // The earlier value is put back, not false, so a nested call does not end the quiet of the
    // outer one. The scope guard restores it when the edits throw as well.
    const bool outer = m_filling;
    m_filling = true;
    const auto restore = qScopeGuard([this, outer] { m_filling = outer; });
    edits();
}

// Writes the values into the current row and posts it. Keys without a matching data field are
// passed over, and calculated fields are not written.
void DocumentWindow::fillDetailRow(const QVariantMap &values)
{
    quietly([this, &values] {
        for (int i = 0; i < q_detail->fieldCount(); ++i) {
            if (q_detail->fieldKind(i) != SqlDataSet::FieldKind::Data)
                continue;
            const QString field = q_detail->fieldName(i);
            for (auto it = values.cbegin(); it != values.cend(); ++it) {
                // Case is ignored because firstRow() returns lower-case names while a set may
                // spell its fields otherwise. If two keys differ only in case, both are written
                // and the later one in map order stays.
                if (it.key().compare(field, Qt::CaseInsensitive) == 0)
                    q_detail->setValue(field, it.value());
            }
        }
        q_detail->post();
    });
}

void DocumentWindow::enterTypedCode(const TypedCode &entry)
{
    if (q_detail->isEmpty())
        return;
    // The edit in progress is posted first, so that the code read below is the one just typed;
    // quietly, so that the post does not start the watcher again.
    quietly([this] { q_detail->post(); });
    const int row = q_detail->currentRow();
    const QString code = q_detail->value(entry.codeField).toString();
    // A duplicate ends here, before the lookup, and the row keeps what was typed. An empty code is
    // not compared, since several rows may still be without one.
    if (!code.isEmpty() && !entry.duplicateMessage.isEmpty() && inOtherRow(entry.codeField, code, row)) {
        MessageBox::error(this, entry.duplicateMessage);
        return;
    }
    bool found = false;
    // An empty code is still looked up, as a null of string type, so the lookup decides what it
    // means and names the fields to clear.
    QVariantMap values = entry.lookup(code.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(code), &found);
    if (!found) {
        // The code goes too, also where the lookup does not give it back (the goods kinds).
        for (auto it = values.begin(); it != values.end(); ++it)
            it.value() = QVariant();
        values.insert(entry.codeField, QVariant());
    }
    // Defaults come last and replace looked-up values under the same key. They are written after a
    // failed lookup too, so a cleared row still gets them.
    for (auto it = entry.defaults.cbegin(); it != entry.defaults.cend(); ++it)
        values.insert(it.key(), it.value());
    fillDetailRow(values);
    if (!found) {
        MessageBox::error(this, entry.notFoundMessage);
        return;
    }
    m_grid->focusField(entry.focusField);
}

// The comparison is exact, case included. Pass -1 as row to leave no row out. An empty code
// matches rows that have no code yet.
bool DocumentWindow::inOtherRow(const QString &field, const QString &code, int row) const
{
    for (int r = 0; r < q_detail->recordCount(); ++r) {
        if (r != row && q_detail->valueAt(r, field).toString() == code)
            return true;
    }
    return false;
}

void DocumentWindow::watchTypedField(const QString &field, std::function<void()> handler)
{
    // The flag is shared by the signal handler and the timer's function. While one run is waiting,
    // further changes add nothing: three changes to the field before the event loop turns give one
    // call of the handler.
    auto queued = std::make_shared<bool>(false);
    connect(q_detail, &SqlDataSet::valueChanged, this, [this, field, handler, queued](int, const QString &changed) {
        if (m_filling || *queued || changed.compare(field, Qt::CaseInsensitive) != 0)
            return;
        *queued = true;
        // The handler waits for the event loop, so it changes the row only after the set has
        // finished reporting the change. With the window as context, a waiting call is dropped
        // when the window is destroyed.
        QTimer::singleShot(0, this, [this, handler, queued] {
            *queued = false;
            // The flag is already down here, so a change the handler makes outside quietly()
            // queues another run. Handlers therefore fill rows through quietly() or
            // fillDetailRow().
            guard(handler);
        });
    });
}

void DocumentWindow::enterMovesOn(const QString &field, const QString &codeField)
{
    m_grid->setEnterHandler([this, field, codeField](int row, const QString &current) {
        if (current.compare(field, Qt::CaseInsensitive) != 0)
            return false;
        moveOn(row, field, codeField);
        return true;
    });
}

// With three rows, leaving row 0 or 1 goes to the same field one row down, and leaving row 2 adds
// a row and goes to its code. If the new row is refused, the focus moves to the code field of the
// current row.
void DocumentWindow::moveOn(int row, const QString &field, const QString &codeField)
{
    if (row < q_detail->recordCount() - 1) {
        q_detail->setCurrentRow(row + 1);
        m_grid->focusField(field);
    } else {
        m_LBNewItemClick();
        m_grid->focusField(codeField);
    }
}

void DocumentWindow::codeColumn(const QString &codeField, std::function<void(int row)> pick,
                                std::function<void()> typed)
{
    // Remembered for addDetailRows(), which puts the cursor into this field of a new row.
    m_codeField = codeField;
    // The column is looked up once, here, so the grid must have its columns before this call.
    m_grid->setColumnPickButton(m_grid->columnOfField(codeField), true);
    connect(m_grid, &DataGrid::pickRequested, this, [this, codeField, pick](int row, const QString &field) {
        if (field == codeField)
            guard([pick, row] { pick(row); });
    });
    watchTypedField(codeField, std::move(typed));
}

// The first accepted row overwrites the current one and the others are appended: with four rows,
// row 2 current and three chosen, row 2 is replaced and the set ends with six. A refused row does
// not use up the current one; the next accepted row takes it.
void DocumentWindow::takePickedRows(int row, const QList<QVariantMap> &chosen, const QString &codeField,
                                    const QVariantMap &defaults, bool refuseDuplicates)
{
    if (row >= 0 && row < q_detail->recordCount())
        q_detail->setCurrentRow(row);
    bool first = true;
    bool refused = false;
    for (const QVariantMap &picked : chosen) {
        const QString code = picked.value(codeField).toString();
        // The row about to be overwritten is left out of the comparison; after that all rows
        // count, those filled in this loop included. Choosing A twice for an empty set appends the
        // first A and refuses the second.
        if (refuseDuplicates &&
            inOtherRow(codeField, code, first && !q_detail->isEmpty() ? q_detail->currentRow() : -1)) {
            refused = true;
            continue;
        }
        if (!first || q_detail->isEmpty()) {
            // Values that newDetailRow() sets for the appended row must not count as typed by the
            // user.
            m_filling = true;
            q_detail->append();
            m_filling = false;
        }
        first = false;
        QVariantMap values = picked;
        for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
            values.insert(it.key(), it.value());
        fillDetailRow(values);
    }
    // One message after the loop, however many rows were refused; the accepted ones stay.
    if (refused)
        MessageBox::error(this, QStringLiteral("此商品已存在,不能重复！"));
}

// The result has a key for each column of the query, also when no row was found: the values are
// then null, so a caller that fills a row from it clears those fields. Use found to tell a missing
// row from one with null values.
QVariantMap DocumentWindow::firstRow(const QString &sql, const QVariantMap &params, bool *found) const
{
    QSqlQuery query = Sql::exec(Session::database(), sql, params);
    const bool exists = query.next();
    QVariantMap row;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i).toLower(), exists ? Sql::value(query, i) : QVariant());
    // Ends the read before returning, so that the statement holds no open result on the
    // connection.
    query.finish();
    if (found)
        *found = exists;
    return row;
}

void DocumentWindow::myOpen()
{
    readSets(false);
}

void DocumentWindow::reread()
{
    // What was just written, read back unchanged, is kept as shown: the views are not rebuilt for
    // the same rows. The cursor goes to the first row, as an open puts it.
    readSets(true);
}

// Each set is read and swapped in at once: its views are rebuilt once, not emptied first.
void DocumentWindow::readSets(bool keepShown)
{
    // Called for its effect: if the service cannot be created, this throws before any set has been
    // touched.
    service();
    QList<SqlDataSet *> sets{q_master};
    sets += detailSets();
    for (SqlDataSet *set : std::as_const(sets)) {
        set->setConnectionName(getdbconn());
        // Each set's SQL must name its parameter after the kind's key column, as the same number
        // is given to the master and to the details.
        set->setParam(m_kind.keyColumn, FDocID);
        if (keepShown)
            set->refresh();
        else
            set->open();
    }
    // Runs once all sets hold the same document. If a read throws, this is skipped, and the sets
    // after the failed one have not been read.
    documentOpened();
    updateStatusBar();
}

// Wraps a save or audit together with the reread() after it. The call to reread() belongs inside
// work, because the rows read with the commit are dropped as soon as work ends.
void DocumentWindow::readingBack(const std::function<void()> &work)
{
    QList<SqlDataSet *> sets{q_master};
    sets += detailSets();
    service().setReadBack(sets);
    // The header, its labels and editors show the master once, as it stands at the end, not at
    // every value the save sets and every read.
    q_master->disableControls();
    // Runs also when work throws or returns early on a refusal, so the master's controls do not
    // stay disabled. They are enabled last, when the sets have settled.
    const auto done = qScopeGuard([this, &sets] {
        // Rows read back and not taken are never used later.
        service().setReadBack({});
        for (SqlDataSet *set : std::as_const(sets))
            set->dropReadBack();
        q_master->enableControls();
    });
    work();
}

// A kind without states, a closed or empty master and a null state all give 0, the state of a new
// document, so the kind's rules need no separate case for them.
int DocumentWindow::shownState() const
{
    if (!m_kind.hasStates)
        return 0;
    return q_master->isOpen() && !q_master->isEmpty() ? q_master->value(m_kind.stateColumn).toInt() : 0;
}

// The editor is the object name of a child widget. An empty or unknown name leaves the focus
// alone. The focus is set after the message, so the user returns to the field to be filled.
void DocumentWindow::refuse(const QString &message, const QString &editor)
{
    MessageBox::error(this, message);
    if (!editor.isEmpty()) {
        if (auto *widget = findChild<QWidget *>(editor))
            widget->setFocus();
    }
}

// Reports the refusal itself; a caller that gets false just returns.
bool DocumentWindow::editGuard()
{
    if (m_kind.allowsEdit(shownState()))
        return true;
    refuse(m_kind.messages.editRefused);
    return false;
}

void DocumentWindow::newDetailRow()
{
    // For a document not yet saved this is not the final number: the save writes the number and
    // the row order into the rows.
    q_detail->setValue(m_kind.keyColumn,
                       q_master->isEmpty() ? QVariant() : q_master->value(m_kind.keyColumn));
    if (m_kind.hasStates)
        q_detail->setValue(QStringLiteral("seq"), q_detail->recordCount());
}

void DocumentWindow::newMasterRow()
{
    // Other kinds leave both fields untouched when the row is created.
    if (!m_kind.stampEntryOnCreate)
        return;
    q_master->setValue(QStringLiteral("input_ren"), getempname());
    q_master->setValue(QStringLiteral("input_time"), DocumentClock::now());
}

void DocumentWindow::updateStatusBar()
{
    // The kind's text must hold a %1 for the row count. A closed set counts as 0 rows.
    m_status->showMessage(m_kind.messages.statusBar.arg(q_detail->isOpen() ? q_detail->recordCount() : 0));
}

void DocumentWindow::m_LBNewClick()
{
    // A kind without the question (the count sheet) starts a new document at once.
    if (!m_kind.messages.newQuestion.isEmpty() && !MessageBox::question(this, m_kind.messages.newQuestion))
        return;
    FDocID.clear();
    myOpen();
}

void DocumentWindow::m_LBNewItemClick()
{
    // The header is asked first, and the state only if the header is ready, so one click does not
    // bring up both refusals.
    if (!headerReadyForRows() || !editGuard())
        return;
    addDetailRows();
    updateStatusBar();
}

void DocumentWindow::addDetailRows()
{
    // The grid takes the focus even when no code column was set, so typing goes to the new row and
    // not to the header.
    q_detail->append();
    m_grid->setFocus();
    // The code is what the user types first in a new row.
    if (!m_codeField.isEmpty())
        m_grid->focusField(m_codeField);
}

void DocumentWindow::m_LBDelItemClick()
{
    if (q_detail->isEmpty() || !editGuard())
        return;
    // The row leaves the window's set only; the database follows when the save applies the cached
    // changes.
    q_detail->remove();
    updateStatusBar();
}

void DocumentWindow::m_LBSaveClick()
{
    // Required fields come before the state check, so a document that fails both gets the message
    // about the field, with the focus on its editor.
    if (const DocumentRequiredField *missing = service().missingField(*q_master)) {
        refuse(missing->message, missing->editor);
        return;
    }
    if (!editGuard())
        return;
    readingBack([this] {
        try {
            // FDocID changes only when save() returns. After a refusal or an error it still holds
            // the earlier number, and the typed content stays because reread() is not reached.
            FDocID = service().save(*q_master, detailSets());
        } catch (const DocumentRefusal &refusal) {
            refuse(refusal.message(), refusal.editor());
            return;
        }
        // A database failure passes to the handler's guard: its box, and the window keeps its
        // content.
        reread();
    });
}

void DocumentWindow::m_LBAuditClick()
{
    if (!MessageBox::question(this, m_kind.messages.auditQuestion))
        return;
    // Read once, so that the decision below and the service work from the same state. The decision
    // here needs no database; the service checks the stored state again when it writes.
    const int state = shownState();
    const DocumentDecision decision = m_kind.auditDecision(state);
    if (decision.action == DocumentDecision::Action::Refuse) {
        refuse(decision.message);
        return;
    }
    // A state that is neither refused nor allowed ends the click without a message.
    if (decision.action != DocumentDecision::Action::Proceed)
        return;
    // The audit writes the state only: typed rows, fees or taken-in vouchers would be dropped.
    if (DocumentService::holdsUnsavedChanges(*q_master, detailSets())) {
        refuse(m_kind.messages.auditPending);
        return;
    }
    // Set before the audit because the reread() below looks for this number whether the audit
    // succeeds or fails.
    FDocID = q_master->value(m_kind.keyColumn).toString();
    readingBack([this, state] {
        try {
            // A large document (a stocktaking's adjustment) takes a while to book.
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            // On an exception this goes out of scope before the catch block runs, so the message
            // box appears with the normal cursor.
            const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            // The argument for unsaved changes keeps its default of false, since such changes were
            // refused above.
            service().audit(FDocID, state);
        } catch (const AppError &error) {
            MessageBox::error(this, error.message());
        }
        // Succeeded or not, the window shows what the database holds.
        reread();
    });
}

void DocumentWindow::m_LBCancelClick()
{
    if (!MessageBox::question(this, m_kind.messages.cancelQuestion))
        return;
    // Taken from the master and not from FDocID. With no master row it is empty and the state
    // shown is 0.
    const QString id = q_master->isEmpty() ? QString() : q_master->value(m_kind.keyColumn).toString();
    DocumentService::Outcome outcome = DocumentService::Outcome::Ignored;
    try {
        outcome = service().cancel(id, shownState());
    } catch (const DocumentRefusal &refusal) {
        refuse(refusal.message());
        return;
    }
    // Dropped means nothing was stored, so the window goes on with a new document. Done reads the
    // cancelled one again with a plain open, as cancel() reads no rows back with its commit.
    // Ignored leaves the window as it is.
    if (outcome == DocumentService::Outcome::Dropped) {
        FDocID.clear();
        myOpen();
    } else if (outcome == DocumentService::Outcome::Done) {
        FDocID = id;
        myOpen();
    }
}

// With both flags false it prints; preview and design are asked for by one flag each. The path and
// the template name are joined without a separator.
void DocumentWindow::print(bool preview, bool design)
{
    myRMReport(getSelfPath() + m_kind.printTemplate, q_master, q_detail, preview, design, printSubDetail());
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
    // The window's object name must match the one showEvent() passes to myGridColumns(), as it
    // names the grid's columns in both places.
    UGridColumns(m_grid, objectName());
}

void DocumentWindow::m_LBCloseClick()
{
    close();
}

// Appends the chosen rows whose key values are not in the set yet and returns how many were added.
// Keys must be spelled as in the chosen rows, since a key not found there is compared as null; the
// fields themselves are matched without regard to case.
int DocumentWindow::takeIn(SqlDataSet &rows, const QList<QVariantMap> &chosen, const QStringList &keys)
{
    int appended = 0;
    for (const QVariantMap &row : chosen) {
        QVariantList values;
        for (const QString &key : keys)
            values.append(row.value(key));
        // Rows added earlier in this call count too: with key 8 present, choosing 7, 7 and 8 adds
        // one row and returns 1.
        if (rows.find(keys, values) >= 0)
            continue;
        rows.append();
        for (int i = 0; i < rows.fieldCount(); ++i) {
            if (rows.fieldKind(i) != SqlDataSet::FieldKind::Data)
                continue;
            const QString name = rows.fieldName(i);
            for (auto it = row.cbegin(); it != row.cend(); ++it) {
                if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                    rows.setValue(name, it.value());
            }
        }
        // Posted before the next round, so that find() sees a finished row.
        rows.post();
        ++appended;
    }
    updateStatusBar();
    return appended;
}
