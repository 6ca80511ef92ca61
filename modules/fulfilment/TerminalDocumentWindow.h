#pragma once

#include "framework/document/DocumentWindow.h"
#include "modules/fulfilment/zupsm_global.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class DataGrid;
class QGridLayout;
class QLabel;

// The window of a document a terminal fills (the picking document, the refund document), on the
// document mechanism. What they share is written here once: the opener opens an empty new
// document and fills it (openToFill, fill), so the first show does not read it again; the save
// refuses a document past its saved state, reopens the document and the opener's list (which
// drops the lines the document took); "审核" writes a header edited just before it with the
// state; the entry and audit persons and times and the large state label in the header; the
// bundle components of the current row in the grid "　组合商品信息" below the rows, printed as
// the report's sub-detail.
//
// A kind's window describes the rest: its header editors around the labels, its row columns,
// what a new master row holds besides state 0 and the entry stamp, and what it checks before a
// save (readyToSave).
class ZUPSM_EXPORT TerminalDocumentWindow : public DocumentWindow
{
    Q_OBJECT

public:
    // The opener has opened and filled the document: the first show must not read it again.
    bool FPrefilled = false;
    // The opener's list, reopened after every successful save so that it drops what the document
    // took.
    QPointer<SqlDataSet> FOrderQuery;

    SqlDataSet *subDetailQuery() const { return q_subdetail; }

    // Opens an empty new document for an opener that fills it next: the opener's buttons and its
    // list; the first show keeps what the opener filled.
    void openToFill(const TfrmBase &opener, SqlDataSet *orderList);

    void m_LBSaveClick();
    void m_LBSendClick();

protected:
    struct Description
    {
        // A new master row's values besides state 0 and the entry person and time.
        QVariantMap newMaster;
        // Components without stock are drawn as alarms in the bundle grid.
        bool bundleStockAlarm = false;
    };
    // A column of the row grid.
    struct Column
    {
        QString field;
        QString caption;
        int width;
        QString format = {};
    };

    TerminalDocumentWindow(const DocumentKind &kind, Description description, QWidget *parent);

    // Appends the master row with the header's columns and one posted row per entry of rows (by
    // the detail's column names); the first row becomes current. The typed-value watches stay quiet.
    void fill(const QVariantMap &header, const QList<QVariantMap> &rows);
    // The kind's checks before a save, after the state's; false after refusing, or when there is
    // nothing to store.
    virtual bool readyToSave() = 0;

    // Parts of the header, laid out by the kind's window.
    QLabel *addCaption(QGridLayout *layout, int row, int column, const QString &text);
    QLabel *addValueLabel(QGridLayout *layout, const QString &name, int row, int column);
    // An editor of a master column with its caption in the column before it.
    struct HeaderField
    {
        QString caption;
        QString editor; // objectName
        QString field;
        int row;
        int column;
        bool readOnly = false;
        bool money = false;
        int span = 1;
    };
    void addHeaderFields(QGridLayout *layout, const QList<HeaderField> &fields);
    // 录 入 人 / 录入时间 on `row`, the audit person and time under it, in columns 0 to 3.
    void addStampLabels(QGridLayout *layout, int row, const QString &auditPerson, const QString &auditTime);
    // The state name in large red letters over two rows.
    void addStateLabel(QGridLayout *layout, int row, int column);
    // The row grid's columns with their display formats and the footer sum; only the editable
    // fields take typing (none: the whole grid is read-only).
    void addRowColumns(const QList<Column> &columns, const QStringList &editable, const QString &footerSum);
    // The bundle grid between the row grid and the status bar.
    void addBundleGrid();
    // A "stock" cell that is empty or not above zero is drawn as an alarm.
    static void alarmWithoutStock(DataGrid *grid);

    // Shows the stamps and the state of the master's row.
    virtual void refreshLabels();

    void documentOpened() override { refreshLabels(); }
    bool openOnShow() const override { return !FPrefilled; }
    void newMasterRow() override;
    SqlDataSet *printSubDetail() const override { return q_subdetail; }

    SqlDataSet *q_subdetail = nullptr;

private:
    Description m_description;
    QLabel *m_state = nullptr;
    QLabel *m_inputRen = nullptr;
    QLabel *m_inputTime = nullptr;
    QLabel *m_auditRen = nullptr;
    QLabel *m_auditTime = nullptr;
};
