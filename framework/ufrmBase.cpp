/*
 * Supplies the base behaviour of the program's windows: showing and freeing them, button grants,
 * database helpers, trees, grid output, reports and platform calls. A window runs modally inside
 * myShowWin() and is deleted there, or is shown maximised and deletes itself on closing; FModal
 * and isModal() decide which. Before it appears, prepareButtons() adds its buttons and applies the
 * grants. The query helpers go through guardOutsideTransaction(), so a failure is shown to the
 * user or, inside a transaction, thrown to the caller. A platform call waits in a nested loop, and
 * closing or destroying the window aborts it through m_platformCall.
 */
#include "framework/ufrmBase.h"

#include "common/AppPaths.h"
#include "common/HttpProxy.h"
#include "db/Counter.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/ButtonGrants.h"
#include "framework/ClassRegistry.h"
#include "framework/GrantProvider.h"
#include "framework/GuardedCall.h"
#include "framework/Session.h"
#include "framework/SqlDataSet.h"
#include "framework/TreeImages.h"
#include "framework/grid/GridColumnLayout.h"
#include "framework/grid/GridExcelExport.h"
#include "framework/grid/GridPrinter.h"
#include "framework/grid/OutputDialogs.h"
#include "framework/report/ReportDesigner.h"
#include "framework/report/ReportEngine.h"
#include "framework/report/ReportStore.h"
#include "framework/report/ReportVariables.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPaintEngine>
#include <QPrinter>
#include <QPointer>
#include <QShowEvent>
#include <QTreeWidget>

namespace {

// The helpers' own error box is for calls outside a save. Inside an open transaction a failure
// must reach the caller, whose guard rolls back and shows the box once: a helper that answered
// false there would let the save commit half its work (or, on PostgreSQL, "commit" an aborted
// transaction).
bool guardOutsideTransaction(TfrmBase *window, const std::function<void()> &body)
{
    // Here true means only that body did not throw; false can come solely from guard() below.
    if (DbTransaction::isActive(Session::database())) {
        body();
        return true;
    }
    return window->guard(body);
}

} // namespace

TfrmBase::TfrmBase(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("frmBase"));
    // Every window's reports print the employee who opened it.
    ReportVariables::set(QStringLiteral("当前用户"), getempname());
}

TfrmBase::~TfrmBase()
{
    // A platform call may still be waiting in its nested loop further up the stack; aborting lets
    // that loop end.
    abortPlatformCall();
}

// Param and the mode are stored before showing because the close and Escape handling read FModal.
// In the modal case the window is already deleted when this returns, so it must have been created
// with new and the caller must not touch it afterwards. The result is that of exec(); a non-modal
// window returns 0 at once.
int TfrmBase::myShowWin(bool IsModal, const QString &Param)
{
    FParam = Param;
    FModal = IsModal;
    if (IsModal) {
        // exec() makes the window modal, and Qt applies a change of modality only when a window is
        // shown anew, so a visible one is hidden first.
        hide();
        // Something inside the loop may delete the window. The pointer is then null and the delete
        // below does nothing.
        QPointer<TfrmBase> self(this);
        const int result = exec();
        // The host keeps no pointer to a modal window: it ends here, whatever closed it.
        delete self.data();
        return result;
    }
    // Changing the flags hides a window, so this has to come before showMaximized().
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    showMaximized();
    return 0;
}

void TfrmBase::setButtons(const QString &codes)
{
    FButtons = codes;
    // Tells codes that were set, even to an empty string, from codes never given.
    FButtonsSet = true;
}

// Both fields are copied, so an opener that never received codes leaves this window in that same
// state.
void TfrmBase::inheritButtons(const TfrmBase &opener)
{
    FButtons = opener.FButtons;
    FButtonsSet = opener.FButtonsSet;
}

void TfrmBase::applyButtonGrants()
{
    // Must use the same grants as isGranted(), or a button's state and the answer in code would
    // disagree.
    if (m_ownGrants)
        GrantProvider::current(grantClassName()).with(m_openerGranted).apply(this);
}

// A window without grants of its own answers true for any button.
bool TfrmBase::isGranted(const QString &button) const
{
    return !m_ownGrants || GrantProvider::current(grantClassName()).with(m_openerGranted).grants(button);
}

// The class name property set on the object wins; otherwise the name comes from the meta object,
// which for a subclass with Q_OBJECT is the subclass's own name.
QString TfrmBase::grantClassName() const
{
    const QVariant registered = property(ClassRegistry::classNameProperty);
    return registered.isValid() ? registered.toString() : QString::fromLatin1(metaObject()->className());
}

QString TfrmBase::getdbconn() const
{
    return Session::dbconn();
}

QString TfrmBase::getempcode() const
{
    return Session::empCode();
}

QString TfrmBase::getempname() const
{
    return Session::empName();
}

QString TfrmBase::getSelfPath() const
{
    return AppPaths::programDir();
}

// Reopens the dataset on the session's connection with new SQL and parameters. It ends up closed
// on either kind of failure, reported or thrown, so no caller goes on working with a half-opened
// result.
bool TfrmBase::myQuery(SqlDataSet *query, const QString &sql, const QVariantMap &params)
{
    bool opened = false;
    try {
        opened = guardOutsideTransaction(this, [&] {
            query->close();
            query->setConnectionName(getdbconn());
            query->setSql(sql);
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                query->setParam(it.key(), it.value());
            query->open();
        });
    } catch (...) {
        query->close();
        throw;
    }
    if (!opened)
        query->close();
    return opened;
}

// Answers whether the statement yields at least one row. Outside a transaction false can also mean
// a failure that was already shown.
bool TfrmBase::myQuery(const QString &sql, const QVariantMap &params)
{
    bool found = false;
    guardOutsideTransaction(this, [&] {
        SqlStatement statement(Session::database(), sql);
        found = statement.exec(params).next();
    });
    return found;
}

// Unlike the query helpers this has no guard: an exception from the statement reaches the caller
// with or without a transaction, and true is the only value returned.
bool TfrmBase::myCmd(const QString &sql, const QVariantMap &params)
{
    SqlStatement statement(Session::database(), sql);
    statement.exec(params);
    return true;
}

int TfrmBase::myTableID(const QString &key)
{
    // Stays 0 when guard() has reported a failure, so a caller outside a transaction must check
    // for 0 before using the number.
    int number = 0;
    guardOutsideTransaction(this, [&] { number = Counter::next(Session::database(), key); });
    return number;
}

bool TfrmBase::myIsButton(const QString &code) const
{
    // This is a substring search: with "ADE" set, "d" is found but "AE" is not. The empty code is
    // refused first because contains() would accept it.
    return !code.isEmpty() && FButtons.contains(code, Qt::CaseInsensitive);
}

// Reads the rows, lets myTreeInfo() put children behind their parents, then hangs them under the
// tree's first top-level item. Existing items are kept, so a caller refilling the tree has to
// clear the old ones.
void TfrmBase::myShowTree(QTreeWidget *tree, const QString &sql, const QVariantMap &params)
{
    TTreeInfos infos;
    guardOutsideTransaction(this, [&] {
        SqlStatement statement(Session::database(), sql);
        QSqlQuery &query = statement.exec(params);
        // Rows are collected apart and handed over only when all are read, so an error midway adds
        // no partial tree.
        TTreeInfos read;
        while (query.next()) {
            read.append({Sql::value(query, QStringLiteral("parent_id")).toInt(),
                         Sql::value(query, QStringLiteral("group_id")).toInt(),
                         Sql::value(query, QStringLiteral("group_name")).toString()});
        }
        infos = std::move(read);
    });
    myTreeInfo(infos);

    QTreeWidgetItem *current = tree->topLevelItem(0);
    for (const TTreeInfo &info : std::as_const(infos)) {
        // The parent is on the path of nodes just added, or the row goes under the root.
        QTreeWidgetItem *parent = current;
        while (parent) {
            const QVariant data = parent->data(0, Qt::UserRole);
            // An item without an id, such as a prepared root, accepts any row. With the path root,
            // 1, 3 and a row whose parent is 1, the climb passes 3 and stops at 1. If it runs past
            // the top, the row becomes a top-level item.
            if (!data.isValid() || data.toInt() == info.parent_id)
                break;
            parent = parent->parent();
        }
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, info.group_name);
        item->setData(0, Qt::UserRole, info.group_id);
        TreeImages::set(item, TreeImages::Closed);
        current = item;
    }
    if (QTreeWidgetItem *root = tree->topLevelItem(0))
        root->setExpanded(true);
}

// Moves the direct children of each row right behind it, keeping their order. As (parent, id), the
// rows (0,1) (0,2) (1,3) (2,4) become (0,1) (1,3) (0,2) (2,4). Only later rows are searched, so
// the query must return parents ahead of their children.
void TfrmBase::myTreeInfo(TTreeInfos &infos)
{
    for (qsizetype i = 0; i + 1 < infos.size(); ++i) {
        qsizetype j = i + 1;
        for (qsizetype k = i + 1; k < infos.size(); ++k) {
            if (infos[k].parent_id == infos[i].group_id) {
                infos.move(k, j);
                ++j;
            }
        }
    }
}

void TfrmBase::myGetButtons(const QString &A, const QString &B)
{
    Q_UNUSED(A)
    Q_UNUSED(B)
}

bool TfrmBase::guard(const std::function<void()> &body)
{
    return guardedCall(this, body);
}

// Runs on each showing, but myAddButtons() runs once. The grants come last so that they cover the
// buttons just added, and are applied again each time.
void TfrmBase::prepareButtons()
{
    guard([this] {
        if (!m_buttonsAdded) {
            // Set before the call, so that a failure or a nested showing does not add the buttons
            // twice.
            m_buttonsAdded = true;
            myAddButtons();
        }
        applyButtonGrants();
    });
}

void TfrmBase::setVisible(bool visible)
{
    // Done before the base call so that the buttons are in place when the window appears.
    if (visible && isHidden())
        prepareButtons();
    QDialog::setVisible(visible);
}

void TfrmBase::showEvent(QShowEvent *event)
{
    // A show event can arrive without setVisible() on this window, for instance when its parent is
    // shown.
    prepareButtons();
    QDialog::showEvent(event);
}

void TfrmBase::keyPressEvent(QKeyEvent *event)
{
    // A window the host shows holds the user's work: Escape must not throw it away. A dialog in
    // a modal loop keeps Escape as its cancel key.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !FModal && !isModal()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmBase::event(QEvent *event)
{
    // Ahead of closeEvent, so that a window overriding it without calling ours is still freed.
    if (event->type() == QEvent::Close) {
        abortPlatformCall();
        // This sets an attribute only: if closeEvent refuses the close, Qt does not delete the
        // window.
        freeOnCloseUnlessModal();
    }
    return QDialog::event(event);
}

void TfrmBase::done(int result)
{
    // accept()/reject() close a dialog without a close event; the window must still go.
    abortPlatformCall();
    // Has to precede QDialog::done(), which deletes the dialog only if the attribute is already
    // set.
    freeOnCloseUnlessModal();
    QDialog::done(result);
}

void TfrmBase::freeOnCloseUnlessModal()
{
    // A window in a modal loop (ours or an opener's exec()) belongs to whoever runs the loop.
    if (!FModal && !isModal())
        setAttribute(Qt::WA_DeleteOnClose);
}

void TfrmBase::myGridColumns(DataGrid *View, const QString &Key)
{
    if (!View)
        return;
    guard([&] {
        // Without a stored layout for the key the grid keeps its present columns.
        if (const std::optional<ColumnLayout> layout = ColumnLayoutStore().layout(Key))
            GridColumnLayout::apply(*View, *layout);
    });
}

void TfrmBase::myGridPreview(DataGrid *Grid)
{
    if (!Grid)
        return;
    OutputDialogs::preview(this, QStringLiteral("打印预览"),
                           [Grid](QPrinter *printer) { GridPrinter::paint(*Grid, printer, false); });
}

void TfrmBase::myGridPrint(DataGrid *Grid)
{
    if (!Grid)
        return;
    OutputDialogs::print(this, true, [Grid](QPrinter *printer) { GridPrinter::paint(*Grid, printer, true); });
}

void TfrmBase::myExportGrid4ToExcel(DataGrid *Grid, bool Expand, bool SaveAll, bool UseNativeFormat,
                                    const QString &FileExt)
{
    Q_UNUSED(Expand);
    Q_UNUSED(SaveAll);
    Q_UNUSED(UseNativeFormat);
    Q_UNUSED(FileExt);
    if (!Grid)
        return;
    QString path = OutputDialogs::saveFileName(this, QStringLiteral("导出记录到Excel文件"),
                                               QStringLiteral("Excel 文件(*.xlsx)"));
    if (path.isEmpty())
        return;
    // "orders" becomes "orders.xlsx" and "Orders.XLSX" stays, while "orders.xls" becomes
    // "orders.xls.xlsx".
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    GridExcelExport::write(*Grid, path);
}

// Loads the named template, binds the three datasets, then designs, previews or prints. The result
// is true only if the report was painted on something other than a preview picture; designing
// returns false even after a save.
bool TfrmBase::myRMReport(const QString &FileName, SqlDataSet *Master, SqlDataSet *Detail, bool Preview,
                          bool Design, SqlDataSet *SubDetail)
{
    // Only the employee code ADMIN, in any letter case, may open the designer.
    if (Design && getempcode().toUpper() != QLatin1String("ADMIN"))
        return false;
    ReportEngine engine;
    engine.bind(ReportEngine::masterName, Master);
    engine.bind(ReportEngine::detailName, Detail);
    engine.bind(ReportEngine::subDetailName, SubDetail);
    const QString name = ReportStore::bareName(FileName);
    const ReportStore store(Session::database());
    const std::optional<ReportStore::Stored> found = store.find(name);
    // With no stored row the engine keeps its empty template, which lets the designer start a new
    // report under this name.
    if (found)
        engine.setTemplate(ReportTemplate::fromBytes(found->content));
    if (Design) {
        ReportDesigner designer(engine, this);
        designer.setWindowTitle(QStringLiteral("报表设计 - %1").arg(name));
        // Cancelling, or accepting without a change, leaves the stored row untouched.
        if (designer.exec() == QDialog::Accepted && designer.isModified())
            store.save(name, found, designer.reportTemplate().toBytes());
        return false;
    }
    // The preview paints its pages onto a picture; only a real print job paints on another engine.
    bool printed = false;
    const auto paint = [&engine, &printed](QPrinter *printer) {
        const QPaintEngine *device = printer->paintEngine();
        // The flag is set inside the callback, so a print job started from within the preview
        // would count as well.
        if (!device || device->type() != QPaintEngine::Picture)
            printed = true;
        engine.print(printer);
    };
    if (Preview)
        OutputDialogs::preview(this, QStringLiteral("打印预览"), paint);
    else
        OutputDialogs::print(this, false, paint);
    return printed;
}

void TfrmBase::myAddRMReportVar(const QString &Name, const QVariant &Value)
{
    ReportVariables::set(Name, Value);
}

void TfrmBase::myRMReportVarClear()
{
    ReportVariables::clear();
}

// Here, as in myUrl() and myXml(), the parameter Session hides the class Session used elsewhere.
void TfrmBase::mySysParams(Tapi_params &Params, const QString &AppKey, const QString &Session)
{
    TopClient::mySysParams(Params, TopCredentials{AppKey, QString(), Session});
}

QString TfrmBase::mySign(Tapi_params &Params, const QString &Secret)
{
    return TopClient::mySign(Params, Secret);
}

QString TfrmBase::myUrl(Tapi_params &Params, const QString &AppKey, const QString &Secret,
                        const QString &Session)
{
    return TopClient::myUrl(Params, TopCredentials{AppKey, Secret, Session}, TopClient::installedGateway());
}

// Sends one platform request and waits for it. Exceptions do not leave this method: their text
// goes into Error and the result is false. True requires both the client's success and an empty
// Error.
bool TfrmBase::myXml(const Tapi_params &Params, const QString &AppKey, const QString &Secret,
                     const QString &Session, QString &Response, QString &Error, QString &Url)
{
    Response.clear();
    Error.clear();
    Url.clear();
    try {
        if (m_platformCall) {
            // The earlier call still waits in its nested loop; a second one would share nothing
            // with it but would return first and leave the window's state half updated.
            Error = QStringLiteral("上一个平台请求尚未结束");
            return false;
        }
        // A client made for the call: it takes the proxy and the time-out as they are now.
        auto *client = new TopClient(QString(), 0, this);
        // Stored before the request starts, because abortPlatformCall() needs it while the loop is
        // running.
        m_platformCall = client;
        // The user may close the window during the wait and so destroy it. After that neither
        // m_platformCall nor client may be touched; ok and the caller's strings remain usable.
        const QPointer<TfrmBase> self(this);
        const bool ok = client->myXml(Params, TopCredentials{AppKey, Secret, Session}, Response, Error, Url);
        if (self) {
            m_platformCall = nullptr;
            client->deleteLater();
        }
        return ok && Error.isEmpty();
    } catch (const std::exception &e) {
        Response.clear();
        Error = QString::fromUtf8(e.what());
    } catch (...) {
        Response.clear();
        Error = QStringLiteral("平台请求失败");
    }
    return false;
}

QString TfrmBase::myRunRegExp(const QString &Text, const QString &Pattern) const
{
    return TopClient::myRunRegExp(Text, Pattern);
}

void TfrmBase::mySetIPProxy(QNetworkAccessManager *Client) const
{
    if (Client)
        HttpProxy::apply(Client);
}

// Replaces an invalid or null value with the null form for TypeName; any other value passes
// through and TypeName is ignored.
QVariant TfrmBase::myVariant(const QVariant &Value, const QString &TypeName) const
{
    if (!Value.isValid() || Value.isNull())
        return TopClient::nullValue(TypeName);
    return Value;
}

// Does nothing without a running call, so closing and the destructor may both use it on one
// window.
void TfrmBase::abortPlatformCall()
{
    if (m_platformCall)
        m_platformCall->abort();
}
