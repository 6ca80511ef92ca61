#pragma once

#include "framework/document/DocumentKind.h"
#include "framework/document/DocumentSearch.h"
#include "framework/ufrmBase.h"

#include <QStyle>

#include <functional>
#include <utility>

class DataGrid;
class DocumentWindow;
class QLineEdit;
class QTimer;
class QToolBar;
class QToolButton;
class QAction;
class SqlDataSet;
class TfrmFindBase;

// The list of one document kind ("...报表"): it opens empty and asks for search conditions 100 ms
// after its first activation; the search dialog's conditions become the list's statement (every
// value bound); a keyword paints matching cells red; a double click opens the document; print
// and preview run the list template with each master's own rows.
class ZUBASE_EXPORT DocumentListWindow : public TfrmBase
{
    Q_OBJECT

public:
    SqlDataSet *masterQuery() const { return m_master; }
    SqlDataSet *detailQuery() const { return q_detail; }
    DataGrid *grid() const { return m_grid; }
    QTimer *activateFindTimer() const { return ActivateFind; }

    // A list opened as a picker shows no search dialog on its first activation.
    void setSearchOnActivate(bool on) { m_searchOnActivate = on; }
    // Shows or hides a toolbar button by its name.
    void setButtonVisible(const QString &name, bool visible);

    // "选择好了" of a list an opener picks through: takes the current row, or says none is chosen.
    void m_LBSelectedClick();
    void ActivateFindTimer();
    void m_LBFindClick();
    void cxGrid1DBTableView1DblClick();
    void findtextPropertiesChange();
    void m_LBPrintClick();
    void m_LBPreviewClick();
    void m_LBReportClick();
    void m_LBTColClick();
    void m_LBCloseClick();
    void lbexcelClick();

protected:
    struct Column
    {
        QString field;
        QString caption;
        int width = 80;
        QString format;
    };

    // The windows a kind's list opens and the statement of the rows it prints.
    struct Parts
    {
        std::function<TfrmFindBase *()> find;
        // Empty for a list that opens its documents itself (openDocument).
        std::function<DocumentWindow *()> document;
        // Whether the document window is given the buttons the list was granted.
        bool documentInheritsButtons = false;
        // Prepares the statement of the current master's rows; run before the first print only.
        std::function<void(SqlDataSet &)> rows;
    };

    // masterQueryName: "q_purch_master"; baseSelect: the kind's list statement before conditions.
    DocumentListWindow(const DocumentKind &kind, const QString &masterQueryName, const QString &baseSelect,
                       QWidget *parent = nullptr);

    void setParts(Parts parts) { m_parts = std::move(parts); }
    void setColumns(const QList<Column> &columns);
    // The columns most kinds' lists end with: 状态, 录入人, 录入时间, 审核人, 审核时间, 备注.
    static QList<Column> stateAndEntryColumns();
    // A button of the kind's own, before the button now at position (or at the end).
    QToolButton *insertToolButton(int position, const QString &name, const QString &text,
                                  QStyle::StandardPixmap icon, const std::function<void()> &handler);
    // The "导出Excel" button, before the button now at position: exports the list's grid when it
    // holds rows.
    QToolButton *insertExcelButton(int position);
    // A grid of the current master's rows below the list, behind a splitter: rows is reopened with
    // param = the master's masterField as the master moves; a double click opens the document and
    // the keyword paints its cells too.
    DataGrid *addDetailGrid(SqlDataSet *rows, const QString &param, const QString &masterField);
    // A further toolbar button before the standard ones (the order list's "选择好了"); the action
    // shows or hides it.
    QAction *addLeadingButton(const QString &name, const QString &text, QStyle::StandardPixmap icon,
                                  const std::function<void()> &handler);
    // "选择好了" at the front, hidden until an opener that picks through the list shows it.
    void addSelectButton();

    // What the kind's list adds: its search dialog and the conditions read from it, its document
    // window and the statement of the rows for printing. The dialog, the window and the rows are
    // the Parts' unless a list overrides them.
    virtual TfrmFindBase *createFind();
    virtual DocumentSearchConditions conditionsFrom(const TfrmFindBase &find) const = 0;
    virtual DocumentWindow *createDocument();
    virtual void prepareDetail(SqlDataSet &detail);
    // The parameters of the rows for printing, each (parameter, column of the list's row): the
    // document's number, and what else the kind's rows are read with.
    virtual QList<std::pair<QString, QString>> printLinks() const;
    // Shows the document of the double-clicked row modally; a kind whose window is not a
    // DocumentWindow (the cash-journal voucher) opens its own.
    virtual void openDocument(const QString &id);
    // The sub-detail rows the list's print binds, linked for the print (the picking list's bundle
    // components follow the rows, the settlement's fees the list); none by default.
    virtual SqlDataSet *printSubDetail() { return nullptr; }

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

    SqlDataSet *q_detail = nullptr;

private:
    void FormShow();
    void FormActivate();
    void print(bool preview, bool design);

    const DocumentKind &m_kind;
    DocumentSearch m_search;
    Parts m_parts;
    SqlDataSet *m_master = nullptr;
    DataGrid *m_grid = nullptr;
    DataGrid *m_detailGrid = nullptr;
    QLineEdit *findtext = nullptr;
    QTimer *ActivateFind = nullptr;
    QToolBar *m_toolbar = nullptr;
    bool m_shown = false;
    bool m_activated = false;
    bool m_searchOnActivate = true;
};
