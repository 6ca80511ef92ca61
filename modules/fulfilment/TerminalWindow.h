#pragma once

#include "framework/find/SearchConditions.h"
#include "framework/WindowToolbar.h"
#include "framework/ufrmBase.h"
#include "modules/fulfilment/SkuCodeColumn.h"
#include "modules/fulfilment/zupsm_global.h"

#include <QList>
#include <QStringList>
#include <QStyle>

#include <functional>

class DataGrid;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class SqlDataSet;

// The body the order terminals, the refund terminal and the order window share: a toolbar above
// everything, the line grid `cxGrid1DBTableView1` whose "commodity_code" maps the row's SKU
// (SkuCodeColumn), the printed report of its rows, the grid's column layout, and for the lists
// the quick filter `cxTextEdit1` (a prefix of the listed fields), the keyword `findtext` that
// highlights cells, and the status bar with the count and the sum of one amount.
//
// The first show applies the column layout, then FormShow() fills the window.
class ZUPSM_EXPORT TerminalWindow : public TfrmBase
{
    Q_OBJECT

public:
    // A column of the line grid.
    struct Column
    {
        QString field;
        QString caption;
        int width;
        QString format = {};
    };

    virtual void FormShow() = 0;

    // Handlers, as the toolbar, the filters and the code column call them.
    void cxTextEdit1PropertiesChange();
    void findtextPropertiesChange();
    void m_LBPrintClick();
    void m_LBPreviewClick();
    void m_LBReportClick();
    void m_LBTColClick();
    void cxGrid1DBTableView1commodity_codePropertiesEditValueChanged();
    void cxGrid1DBTableView1commodity_codePropertiesButtonClick(int row);

protected:
    using Button = WindowToolbar::Button;
    // What a list terminal filters and sums.
    struct ListDescription
    {
        QStringList quickFilterFields;
        QString amountField;
        QString keywordHint;
    };

    explicit TerminalWindow(QWidget *parent = nullptr);

    void showEvent(QShowEvent *event) override;

    QVBoxLayout *windowLayout() const { return m_layout; }
    void buildToolbar(const QList<Button> &buttons);
    // The line grid over rows, all read-only but "commodity_code" (with its pick button).
    DataGrid *buildLineGrid(QWidget *parent, SqlDataSet *rows, const QList<Column> &columns);
    // A cell of field whose value is empty or not above zero is drawn as an alarm.
    void alarmWhenNotPositive(const QString &field);
    void attachCodeColumn(SkuCodeColumn::Description description);
    // The quick filter and keyword row, added to the window's layout.
    void buildFilters(const ListDescription &description);
    // The status bar with the count and the sum, added to the window's layout.
    void buildStatusBar();
    void updateStatusBar();
    // Reads the rows again from sql and params, the quick filter applied again.
    void reopenRows(const QString &sql, const QVariantMap &params);
    // The selected rows in the order they were selected.
    QList<int> selectedRows() const;
    // Every column of a row by name.
    QVariantMap line(int row) const;

    // The report's file and the sets it prints.
    virtual QString templateName() const = 0;
    void setReportSets(SqlDataSet *master, SqlDataSet *detail);

    DataGrid *grid() const { return m_grid; }
    QLineEdit *quickFilter() const { return m_quickFilter; }
    SqlDataSet *rows() const { return m_rows; }

private:
    QVBoxLayout *m_layout = nullptr;
    DataGrid *m_grid = nullptr;
    SqlDataSet *m_rows = nullptr;
    SqlDataSet *m_reportMaster = nullptr;
    SqlDataSet *m_reportDetail = nullptr;
    SkuCodeColumn *m_codeColumn = nullptr;
    ListDescription m_list;
    QLineEdit *m_quickFilter = nullptr;
    QLineEdit *m_keyword = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_sum = nullptr;
    bool m_shown = false;
};
