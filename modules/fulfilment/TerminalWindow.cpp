/*
 * Builds and runs the common body of the terminal windows. Toolbar, filters and status bar join
 * one vertical layout in the order their build functions are called, while the caller places the
 * grid. buildLineGrid() stores the grid and the row set the rest works on, so it comes before the
 * alarm, the code column and the status bar. Rows arrive through reopenRows(), which applies the
 * quick filter again and so refreshes the totals too. The first show sets up the columns and then
 * hands over to the derived window's FormShow().
 */
#include "modules/fulfilment/TerminalWindow.h"

#include "framework/DataGrid.h"
#include "framework/DataGridDelegate.h"
#include "framework/SqlDataSet.h"
#include "framework/grid/uUtil.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString codeField = QStringLiteral("commodity_code");
}

TerminalWindow::TerminalWindow(QWidget *parent)
    : TfrmBase(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void TerminalWindow::buildToolbar(const QList<Button> &buttons)
{
    QToolBar *toolbar = WindowToolbar::create(this);
    m_layout->addWidget(toolbar);
    WindowToolbar::addButtons(toolbar, this, buttons);
}

DataGrid *TerminalWindow::buildLineGrid(QWidget *parent, SqlDataSet *rows, const QList<Column> &columns)
{
    m_rows = rows;
    m_grid = new DataGrid(parent);
    m_grid->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    m_grid->setDataSet(rows);
    for (const Column &c : columns) {
        const int column = m_grid->addColumn(c.field, c.caption, c.width);
        m_grid->setColumnReadOnly(column, c.field != codeField);
        if (!c.format.isEmpty())
            m_grid->setColumnDisplayFormat(column, c.format);
    }
    m_grid->setColumnPickButton(m_grid->columnOfField(codeField), true);
    return m_grid;
}

// The column index is looked up once, here, so the column must already be in the grid. The value
// is read from the data set and not from the displayed text; text that is no number converts to 0
// and so raises the alarm as well.
void TerminalWindow::alarmWhenNotPositive(const QString &field)
{
    const int alarmColumn = m_grid->columnOfField(field);
    DataGrid *view = m_grid;
    m_grid->gridDelegate()->setCellAlarm([view, alarmColumn, field](const QModelIndex &index) {
        if (index.column() != alarmColumn)
            return false;
        const QVariant value = view->dataSet()->valueAt(index.row(), field);
        return value.isNull() || value.toDouble() <= 0;
    });
}

// Hands over the grid and the rows as they are now, so buildLineGrid() must have run. The two
// commodity_code handlers at the end use the object made here.
void TerminalWindow::attachCodeColumn(SkuCodeColumn::Description description)
{
    m_codeColumn = new SkuCodeColumn(this, m_grid, m_rows, std::move(description));
}

void TerminalWindow::buildFilters(const ListDescription &description)
{
    m_list = description;
    auto *header = new QWidget(this);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->addWidget(new QLabel(QStringLiteral("快捷过滤："), header));
    m_quickFilter = new QLineEdit(header);
    m_quickFilter->setObjectName(QStringLiteral("cxTextEdit1"));
    headerLayout->addWidget(m_quickFilter);
    headerLayout->addWidget(new QLabel(QStringLiteral("搜索关键字："), header));
    m_keyword = new QLineEdit(header);
    m_keyword->setObjectName(QStringLiteral("findtext"));
    if (!description.keywordHint.isEmpty()) {
        m_keyword->setPlaceholderText(description.keywordHint);
        m_keyword->setToolTip(description.keywordHint);
    }
    headerLayout->addWidget(m_keyword);
    headerLayout->addStretch(1);
    m_layout->addWidget(header);
    connect(m_quickFilter, &QLineEdit::textChanged, this,
            [this] { guard([this] { cxTextEdit1PropertiesChange(); }); });
    connect(m_keyword, &QLineEdit::textChanged, this, [this] { guard([this] { findtextPropertiesChange(); }); });
}

void TerminalWindow::buildStatusBar()
{
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("dxStatusBar1"));
    status->setSizeGripEnabled(false);
    m_count = new QLabel(status);
    m_count->setObjectName(QStringLiteral("dxStatusBar1Panel1"));
    m_sum = new QLabel(status);
    m_sum->setObjectName(QStringLiteral("dxStatusBar1Panel2"));
    status->addWidget(m_count, 1);
    status->addWidget(m_sum, 1);
    m_layout->addWidget(status);
    // m_rows must be set by now. Reopened rows and edited amounts both reach the totals through
    // these two signals.
    connect(m_rows, &SqlDataSet::reset, this, &TerminalWindow::updateStatusBar);
    connect(m_rows, &SqlDataSet::valueChanged, this, &TerminalWindow::updateStatusBar);
}

void TerminalWindow::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (m_shown)
        return;
    // Set before the work starts, so a failure or a nested show does not run FormShow() a second
    // time.
    m_shown = true;
    guard([this] {
        myButtonVisible();
        myGridColumns(m_grid, objectName());
        FormShow();
    });
}

// Needs buildFilters() and buildStatusBar() to have run, because the last step reads the quick
// filter and writes both labels. Old parameters are cleared first, so none of the previous
// statement's values stay bound to the new one.
void TerminalWindow::reopenRows(const QString &sql, const QVariantMap &params)
{
    m_rows->close();
    m_rows->setConnectionName(getdbconn());
    m_rows->setSql(sql);
    m_rows->clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        m_rows->setParam(it.key(), it.value());
    m_rows->open();
    cxTextEdit1PropertiesChange();
}

// A row stays when at least one listed field starts with the typed text, case-sensitively: "12"
// keeps "1205" but not "312". Blank text removes the filter. With no fields listed, any typed text
// hides every row.
void TerminalWindow::cxTextEdit1PropertiesChange()
{
    const QString text = m_quickFilter->text().trimmed();
    if (text.isEmpty()) {
        if (m_rows->isFiltered())
            m_rows->clearFilter();
        updateStatusBar();
        return;
    }
    // Text and fields are captured by value, because the data set keeps the filter after this
    // function has returned.
    const QStringList fields = m_list.quickFilterFields;
    m_rows->setFilter([text, fields](const SqlDataSet::Row &row) {
        for (const QString &field : fields) {
            if (row.value(field).toString().startsWith(text))
                return true;
        }
        return false;
    });
    updateStatusBar();
}

void TerminalWindow::findtextPropertiesChange()
{
    m_grid->setSearchText(m_keyword->text().trimmed());
    m_grid->viewport()->update();
}

// A closed set shows 0 records and 0.00. An empty amount adds 0, so rows with 12.5, null and 3
// give a count of 3 and a sum of 15.50.
void TerminalWindow::updateStatusBar()
{
    double sum = 0;
    const int count = m_rows->isOpen() ? m_rows->recordCount() : 0;
    for (int row = 0; row < count; ++row)
        sum += m_rows->valueAt(row, m_list.amountField).toDouble();
    m_count->setText(QStringLiteral("记录数：%1").arg(count));
    m_sum->setText(QStringLiteral("合计：%1元").arg(QString::number(sum, 'f', 2)));
}

QList<int> TerminalWindow::selectedRows() const
{
    QList<int> rows;
    if (!m_grid->selectionModel())
        return rows;
    // The selection model reports a row here when all its columns are selected, so a few marked
    // cells do not count as a selected row.
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows()) {
        if (!rows.contains(index.row()))
            rows.append(index.row());
    }
    return rows;
}

// The copy is keyed by field name, so if two columns share a name the later one wins.
QVariantMap TerminalWindow::line(int row) const
{
    QVariantMap values;
    for (int i = 0; i < m_rows->fieldCount(); ++i)
        values.insert(m_rows->fieldName(i), m_rows->valueAt(row, i));
    return values;
}

void TerminalWindow::setReportSets(SqlDataSet *master, SqlDataSet *detail)
{
    m_reportMaster = master;
    m_reportDetail = detail;
}

// Print, preview and report differ just in the two last flags: both false here, the first true for
// the preview, the second true for the report. All three use the sets given to setReportSets(),
// which are null until it is called.
void TerminalWindow::m_LBPrintClick()
{
    myRMReport(templateName(), m_reportMaster, m_reportDetail, false, false);
}

void TerminalWindow::m_LBPreviewClick()
{
    myRMReport(templateName(), m_reportMaster, m_reportDetail, true, false);
}

void TerminalWindow::m_LBReportClick()
{
    myRMReport(templateName(), m_reportMaster, m_reportDetail, false, true);
}

void TerminalWindow::m_LBTColClick()
{
    UGridColumns(m_grid, objectName());
}

void TerminalWindow::cxGrid1DBTableView1commodity_codePropertiesEditValueChanged()
{
    m_codeColumn->typed();
}

void TerminalWindow::cxGrid1DBTableView1commodity_codePropertiesButtonClick(int row)
{
    m_codeColumn->picked(row);
}
