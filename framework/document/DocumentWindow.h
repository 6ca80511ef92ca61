#pragma once

#include "framework/document/DocumentKind.h"
#include "framework/document/DocumentService.h"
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
    struct Button
    {
        QString name;
        QString text;
        QStyle::StandardPixmap icon;
        std::function<void()> handler;
    };

    DocumentWindow(const DocumentKind &kind, QWidget *parent = nullptr);

    // The standard toolbar; extra buttons (the receipt's "订单收货") go after "新建".
    void buildToolbar(const QList<Button> &afterNew = {});
    // One of the standard toolbar's buttons by name (m_LBNewItem, m_LBSave, m_LBPrint, ...), for a
    // kind whose toolbar is laid out otherwise.
    Button standardButton(const QString &name);
    // Adds buttons to the toolbar in the given order.
    void addButtons(const QList<Button> &buttons);
    // Where the kind's window puts its header editors (between the toolbar and the grid).
    QWidget *headerArea() const { return m_header; }

    // The state the window shows (0 for a new document).
    int shownState() const;
    // Refuses with the edit guard's message when the shown state does not allow editing.
    bool editGuard();
    // Shows a refusal and gives the focus to the editor it names.
    void refuse(const QString &message, const QString &editor = {});

    // Hooks of the kind's window.
    // Opens the header's lookup lists; runs at the first show, before the document is read.
    virtual void openLookups() {}
    // What must be in the header before rows can be added; false after refusing.
    virtual bool headerReadyForRows() { return true; }
    // A new detail row's defaults (q_detailNewRecord).
    virtual void newDetailRow();
    // After the document was read.
    virtual void documentOpened() {}
    // Whether the first show reads the document FDocID names; false where the opener has already
    // opened and filled it.
    virtual bool openAtFirstShow() const { return true; }
    // The service that saves and audits; a kind with work of its own in the save gives its own.
    virtual std::unique_ptr<DocumentService> createService();
    DocumentService &service();

    void showEvent(QShowEvent *event) override;

    SqlDataSet *q_master = nullptr;
    SqlDataSet *q_detail = nullptr;

private:
    void updateStatusBar();
    void print(bool preview, bool design);

    const DocumentKind &m_kind;
    std::unique_ptr<DocumentService> m_service;
    QVBoxLayout *m_layout = nullptr;
    QToolBar *m_toolbar = nullptr;
    QWidget *m_header = nullptr;
    DataGrid *m_grid = nullptr;
    QStatusBar *m_status = nullptr;
    bool m_shown = false;
};
