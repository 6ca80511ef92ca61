#pragma once

#include "framework/document/DocumentKind.h"
#include "framework/document/DocumentService.h"
#include "framework/WindowToolbar.h"
#include "framework/ufrmBase.h"

#include <QStyle>

#include <memory>

class DataGrid;
class QStatusBar;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class SqlDataSet;

// The window of one document: toolbar, header (the kind's window lays it out), detail grid and a
// status bar with the row count, over q_master and q_detail with cached changes. New, add and
// delete row, save, audit, cancel, print, preview, report design, column chooser and close work
// the same for every kind through its DocumentKind and the DocumentService; the kind's window
// adds its header editors, its grid columns and what it does when a row's commodity is entered.
//
// FDocID is the number of the document shown; empty for a new one. The opener sets it before
// the window shows; the window reloads the stored document after every save and audit.
class ZUBASE_EXPORT DocumentWindow : public TfrmBase
{
    Q_OBJECT

public:
    ~DocumentWindow() override;

    QString FDocID;

    const DocumentKind &kind() const { return m_kind; }
    SqlDataSet *masterQuery() const { return q_master; }
    SqlDataSet *detailQuery() const { return q_detail; }
    DataGrid *grid() const { return m_grid; }

    // Reads the document FDocID names (both queries empty for a new document).
    void myOpen();
    // The same after a save or an audit: every set shows what the database holds, and a set
    // whose stored rows are the ones it shows keeps them as they are.
    void reread();

    // The toolbar's handlers.
    void m_LBNewClick();
    // A kind may add its rows otherwise (the SMS document imports them from a file).
    virtual void m_LBNewItemClick();
    void m_LBDelItemClick();
    void m_LBSaveClick();
    void m_LBAuditClick();
    void m_LBCancelClick();
    void m_LBPrintClick();
    void m_LBPreviewClick();
    void m_LBReportClick();
    void m_LBTColClick();
    void m_LBCloseClick();

protected:
    using Button = WindowToolbar::Button;

    DocumentWindow(const DocumentKind &kind, QWidget *parent = nullptr);

    // The standard toolbar; extra buttons (the receipt's "订单收货") go after "新建".
    // omit names standard buttons a kind does not have (the count sheet has no "审核").
    void buildToolbar(const QList<Button> &afterNew = {}, const QStringList &omit = {});
    // One of the standard toolbar's buttons by name (m_LBNewItem, m_LBSave, m_LBPrint, ...), for a
    // kind whose toolbar is laid out otherwise.
    Button standardButton(const QString &name);
    // Adds buttons to the toolbar in the given order.
    void addButtons(const QList<Button> &buttons);
    // Where the kind's window puts its header editors (between the toolbar and the grid).
    QWidget *headerArea() const { return m_header; }
    // Where a kind's window puts what stands below the grid (the settlement's figures and fees).
    QWidget *footerArea() const { return m_footer; }

    // The state the window shows (0 for a new document).
    int shownState() const;
    // Refuses with the edit guard's message when the shown state does not allow editing.
    bool editGuard();
    // Shows a refusal and gives the focus to the editor it names.
    void refuse(const QString &message, const QString &editor = {});

    // Appends to rows a copy of every chosen row (same-named columns) that rows does not hold yet
    // by its keys: taking in a document twice adds nothing. Returns how many were appended.
    int takeIn(SqlDataSet &rows, const QList<QVariantMap> &chosen, const QStringList &keys);

    // Hooks of the kind's window.
    // Opens the header's lookup lists; runs at the first show, before the document is read.
    virtual void openLookups() {}
    // What must be in the header before rows can be added; false after refusing.
    virtual bool headerReadyForRows() { return true; }
    // "添加明细" once the header is ready and the state allows it: a new empty row here; the
    // settlement and the payment take rows in through their pickers instead.
    virtual void addDetailRows();
    // A new detail row's defaults (q_detailNewRecord).
    virtual void newDetailRow();
    // A new master row's defaults: the entry person and time where the kind shows them at once.
    virtual void newMasterRow();
    // After the document was read.
    virtual void documentOpened() {}
    // Every detail set of the document, in the order of the kind's detailParts(); each is read
    // with the number as its parameter and saved with the master.
    virtual QList<SqlDataSet *> detailSets() const { return {q_detail}; }
    // The rows printed as the report's sub-detail band (the settlement's fees); none by default.
    virtual SqlDataSet *printSubDetail() const { return nullptr; }
    // Whether the first show reads FDocID's document; a window its opener filled says no.
    virtual bool openOnShow() const { return true; }

    // Helpers of the kinds' row entry.
    // Copies every data column of `values` that the detail also has into its current row (names
    // compared case-insensitively), then posts; the typed-value watch is quiet meanwhile.
    void fillDetailRow(const QVariantMap &values);
    // Runs edits of the detail that the typed-value watches must not take for typing.
    void quietly(const std::function<void()> &edits);
    // True when a row other than `row` holds `code` in `field`.
    bool inOtherRow(const QString &field, const QString &code, int row) const;
    // What a kind does with a code typed into a row's code cell.
    struct TypedCode
    {
        QString codeField;        // commodity_code
        QString focusField;       // takes the focus once the row is filled (the quantity)
        QVariantMap defaults;     // set in the row whatever the lookup finds (the quantity 0)
        QString duplicateMessage; // a code another row holds is refused; empty: allowed twice
        QString notFoundMessage = QStringLiteral("此商品不存在！");
        // The article's columns for the code (null when the cell was emptied: the statement
        // then finds nothing but still names its columns), and whether there was one.
        std::function<QVariantMap(const QVariant &code, bool *found)> lookup;
    };
    // Posts the code typed into the current row and fills the row from the kind's lookup. A code
    // that names nothing, or a cell the user emptied, empties every column the lookup gives and
    // is reported: the row keeps no article under a code it no longer has.
    void enterTypedCode(const TypedCode &entry);
    // Runs handler once the grid has written a value the user typed into `field` of a row.
    void watchTypedField(const QString &field, std::function<void()> handler);
    // Enter in `field` moves to the same column of the next row; on the last row it adds a row
    // and focuses `codeField`.
    void enterMovesOn(const QString &field, const QString &codeField);
    // From `row` to the same column of the next row; from the last row to a new row's `codeField`.
    void moveOn(int row, const QString &field, const QString &codeField);
    // The rows' code column: its pick button runs `pick` with the button's row, and `typed` runs
    // once the grid has written a code the user typed. A row added by "添加明细" starts there.
    void codeColumn(const QString &codeField, std::function<void(int row)> pick, std::function<void()> typed);
    // The rows a pick dialog returned: the first fills the row whose button was pressed (an
    // empty grid gets a new row), each further one an appended row, all with `defaults` set.
    // With refuseDuplicates a commodity already in another row is passed over and reported.
    void takePickedRows(int row, const QList<QVariantMap> &chosen, const QString &codeField,
                        const QVariantMap &defaults, bool refuseDuplicates);
    // The first row of a statement's result as column -> value (names lower-case; empty values
    // when there is none); found tells which.
    QVariantMap firstRow(const QString &sql, const QVariantMap &params, bool *found) const;
    // The service that saves and audits; a kind with work of its own in the save gives its own.
    virtual std::unique_ptr<DocumentService> createService();
    DocumentService &service();

    void showEvent(QShowEvent *event) override;

    SqlDataSet *q_master = nullptr;
    SqlDataSet *q_detail = nullptr;

private:
    // Reads the header and every row set of FDocID; keepShown keeps a set whose stored rows are the
    // ones it shows.
    void readSets(bool keepShown);
    // Runs a save or an audit with the read of the window's sets that follows it: the sets are
    // read with the transaction's commit, and the master's views hear of it once, at the end.
    void readingBack(const std::function<void()> &work);
    void updateStatusBar();
    void print(bool preview, bool design);

    const DocumentKind &m_kind;
    std::unique_ptr<DocumentService> m_service;
    QVBoxLayout *m_layout = nullptr;
    QToolBar *m_toolbar = nullptr;
    QWidget *m_header = nullptr;
    DataGrid *m_grid = nullptr;
    QWidget *m_footer = nullptr;
    QStatusBar *m_status = nullptr;
    bool m_shown = false;
    bool m_filling = false;
    QString m_codeField;
};
