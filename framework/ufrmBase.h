#pragma once

#include "common/TopClient.h"
#include "framework/IModuleForm.h"
#include "framework/zubase_global.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class DataGrid;
class QNetworkAccessManager;
class QTreeWidget;
class SqlDataSet;

// One row of a category tree as myShowTree reads it.
struct TTreeInfo
{
    int parent_id = 0;
    int group_id = 0;
    QString group_name;
};
using TTreeInfos = QList<TTreeInfo>;

// The base of every module window and dialog of the packages: the host's show entry, the session
// values, the small database helpers and the toolbar button grants.
//
// Lifetime: myShowWin(true, ...) frees the window when its modal loop ends. A window that closes
// outside any modal loop (the one the host shows maximised) frees itself. A window that another
// window runs with exec() is left to that opener, which reads its result and frees it.
//
// Button grants follow the window's own class: the session's grant provider (GrantProvider)
// says which of the class's buttons are under grants and which of them the user has. A dialog of
// its opener (a pick, search or edit dialog, see worksForItsOpener) has no grants of its own. A button
// without its grant is hidden at every show and stays hidden and disabled whatever the window
// does later; a path that acts without the button (a double click, a shortcut) asks isGranted.
// The text of codes (FButtons) that the host and the openers hand on is kept as text for
// myIsButton; it neither widens nor narrows what the class's grants allow.
//
// Escape does not close a window the host shows; a dialog run modally keeps it as its cancel key.
//
// Every statement runs on the session's connection (getdbconn()), inside the caller's
// transaction when one is open there, with its values bound by name (":name").
class ZUBASE_EXPORT TfrmBase : public QDialog, public IModuleForm
{
    Q_OBJECT
    Q_INTERFACES(IModuleForm)

public:
    explicit TfrmBase(QWidget *parent = nullptr);
    ~TfrmBase() override;

    int myShowWin(bool IsModal, const QString &Param) override;

    QString buttons() const { return FButtons; }
    void setButtons(const QString &codes);
    bool hasButtonGrants() const { return FButtonsSet; }
    void inheritButtons(const TfrmBase &opener);
    // Hides (for good) the buttons and actions of this class that are under grants and not granted.
    void applyButtonGrants();
    // Whether the user may do what the button does, by the grants of this window's class.
    bool isGranted(const QString &button) const;
    // Buttons added and grants applied before the children are shown, so a refused button is
    // never shown, not even for a moment.
    void setVisible(bool visible) override;
    // Whether the buttons of this window are under grants of its own class (false for a dialog
    // that works for its opener).
    bool hasOwnGrants() const { return m_ownGrants; }
    // The class the grants are kept under: the name the registry created it by, else its own.
    QString grantClassName() const;
    QString param() const { return FParam; }
    bool shownModally() const { return FModal; }

    QString getdbconn() const;
    QString getempcode() const;
    QString getempname() const;
    // The program directory, with a trailing separator.
    QString getSelfPath() const;

    // (Re)opens the caller's query on the session's connection. A failure shows its message in an
    // error box and returns false with the query closed.
    bool myQuery(SqlDataSet *query, const QString &sql, const QVariantMap &params = {});
    // Whether the statement returns at least one row; a failure shows its box and gives false.
    bool myQuery(const QString &sql, const QVariantMap &params = {});
    // Inside a transaction open on the session's connection none of the helpers shows a box: a
    // failure throws to the caller, whose guard rolls back and shows it once.
    // Runs one statement ("exec NAME 'value'" runs the database procedure NAME). Shows nothing:
    // a failure throws AppError to the caller, whose transaction then rolls back.
    bool myCmd(const QString &sql, const QVariantMap &params = {});
    // The next number of a counter key, taken in one atomic statement; a failure outside a
    // transaction shows its box and gives 0.
    int myTableID(const QString &key);
    // Whether the code occurs, in any letter case, anywhere in the grant text (also inside a
    // longer code); the host's grants are enforced by applyButtonGrants, not by this.
    bool myIsButton(const QString &code) const;

    // Fills a category tree from rows (parent_id, group_id, group_name) below the tree's first
    // node, the root the window created, which carries no data; every added node keeps its
    // group_id under Qt::UserRole of column 0. Rows whose parent is not found go under the root.
    // A failing statement shows its box and leaves the tree as it was. The root is expanded.
    void myShowTree(QTreeWidget *tree, const QString &sql, const QVariantMap &params = {});
    // Moves each row's children directly behind it, in their order, so that every parent stands
    // ahead of its children.
    static void myTreeInfo(TTreeInfos &infos);

    // Applies the stored column layout of Key (ColumnDef.xml) to the grid; nothing when none is
    // stored. An unreadable file shows its error box and the grid keeps its layout.
    void myGridColumns(DataGrid *View, const QString &Key);

    // The grid as it is shown, in a maximised preview "打印预览" (without the footer) or printed
    // with the print dialog first (with the footer).
    void myGridPreview(DataGrid *Grid);
    void myGridPrint(DataGrid *Grid);
    // Exports the grid to an .xlsx workbook the user chooses in a save dialog; cancelling writes
    // nothing. The workbook always holds every row with native number cells, so the flags are
    // kept for the callers' sake only; FileExt is replaced by "xlsx" (no maintained library
    // writes the old binary format). A failure to write throws AppError to the caller.
    void myExportGrid4ToExcel(DataGrid *Grid, bool Expand = true, bool SaveAll = true,
                              bool UseNativeFormat = true, const QString &FileExt = QStringLiteral("xls"));

    // Prints (Preview and Design false; on the default printer, no dialog), previews (Preview,
    // "打印预览") or designs (Design; only for the employee code "ADMIN" in any letter case, else
    // nothing happens) the report template stored in zu_report under the file-name part of
    // FileName, with Master, Detail and SubDetail bound as "RMDBMaster", "RMDBDetail" and
    // "RMDBSubDetail". A missing template prints an empty report; the designer writes the
    // template only when it was changed and saved, inserting the row when there was none.
    // Failures throw to the caller. True when pages went to a printer (printed, or printed from
    // the preview); a preview closed without printing and the designer give false.
    bool myRMReport(const QString &FileName, SqlDataSet *Master, SqlDataSet *Detail, bool Preview,
                    bool Design, SqlDataSet *SubDetail = nullptr);
    // The report variables are one list for the whole process.
    void myAddRMReportVar(const QString &Name, const QVariant &Value);
    void myRMReportVarClear();

    // Platform requests of a window: the caller passes the application key, secret and session
    // with every call; the gateway and the time-out are the installation's (Install.ini).
    // Appends the system parameters (session, timestamp, format, app_key, v, sign_method).
    void mySysParams(Tapi_params &Params, const QString &AppKey, const QString &Session);
    // The request signature over Params with Secret.
    QString mySign(Tapi_params &Params, const QString &Secret);
    // Appends the system parameters and "sign"; the request address (query cut at 2000).
    QString myUrl(Tapi_params &Params, const QString &AppKey, const QString &Secret, const QString &Session);
    // One GET with a client made for the call. Never throws and shows nothing: Error receives the
    // platform's error reply in its wording or the failure's message, Response the body (empty on a
    // transport failure or an unreadable error reply), Url the address (secret never in it). True
    // exactly when Error is empty. Closing the window while the call waits aborts it; the call then
    // returns false and the caller must not touch the window any more (check a QPointer).
    bool myXml(const Tapi_params &Params, const QString &AppKey, const QString &Secret,
               const QString &Session, QString &Response, QString &Error, QString &Url);
    // The first match of Pattern in Text; empty when none or the pattern is not valid.
    QString myRunRegExp(const QString &Text, const QString &Pattern) const;
    // Gives Client the installation's proxy choice (Install.ini, else the system's).
    void mySetIPProxy(QNetworkAccessManager *Client) const;
    // A null Value becomes "" (STRING), false (BOOLEAN) or 0; any other Value is returned as it is,
    // texts neither cut nor stripped of apostrophes.
    QVariant myVariant(const QVariant &Value, const QString &TypeName) const;
    // Whether a platform request of this window is waiting for its reply.
    bool platformCallBusy() const { return !m_platformCall.isNull(); }

    // Hooks for descendants; they do nothing here. myAddButtons runs once, at the first show,
    // before the grants are applied.
    virtual void myButtonVisible() {}
    virtual void myAddButtons() {}
    virtual void myGetButtons(const QString &A, const QString &B);

    // Runs an event handler's body: a failure shows its error box and the window goes on.
    bool guard(const std::function<void()> &body);

    // A window that is not modal frees itself when accept()/reject() close it, as with close().
    void done(int result) override;

protected:
    // Makes this window a dialog of the window that opens it (a pick, search or edit dialog):
    // grants belong to the module windows and their buttons, so whoever may use the opener may
    // use every button of the dialog. Called by the dialog bases' constructors.
    void worksForItsOpener() { m_ownGrants = false; }
    // A module window that another window shows as its picker: the button that hands the choice
    // back is the opener's to grant, so it is usable whenever the window is shown that way; every
    // other button keeps the grants of the window's class.
    void grantedThroughOpener(const QString &button) { m_openerGranted.insert(button); }

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

    QString FButtons;
    QString FParam;
    bool FModal = false;
    bool FButtonsSet = false;

private:
    void prepareButtons();
    void freeOnCloseUnlessModal();
    void abortPlatformCall();

    bool m_buttonsAdded = false;
    bool m_ownGrants = true;
    QSet<QString> m_openerGranted;
    QPointer<TopClient> m_platformCall;
};
