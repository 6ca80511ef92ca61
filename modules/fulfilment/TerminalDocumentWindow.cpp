/*
 * Provides the common window of documents filled from a terminal: header fields, stamp and state
 * labels, the row grid's columns and the grid of bundle parts. openToFill() opens it without a
 * document number, and fill() then writes the header and rows into the data sets. The labels
 * follow q_master's signals through refreshLabels(). Save and audit go through the document
 * service and, once done, reopen the window so that it shows what the database holds.
 */
#include "modules/fulfilment/TerminalDocumentWindow.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "framework/DataGrid.h"
#include "framework/DataGridDelegate.h"
#include "framework/SqlDataSet.h"
#include "framework/document/DocumentRefusal.h"
#include "framework/editors/FieldLineEdit.h"
#include "framework/editors/FieldMoneyEdit.h"
#include "modules/fulfilment/PickingDocument.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Date-times are shown to the second in a fixed form. A null value gives an empty text, which
// clears the label.
QString timeText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return value.toString();
}

} // namespace

TerminalDocumentWindow::TerminalDocumentWindow(const DocumentKind &kind, Description description,
                                               QWidget *parent)
    : DocumentWindow(kind, parent)
    , m_description(std::move(description))
{
    // Owned by the window as its child, and created here so that it exists before addBundleGrid()
    // binds a grid to it.
    q_subdetail = new SqlDataSet(this);
    q_subdetail->setObjectName(QStringLiteral("q_subdetail"));
    PickingDocument::prepareSubDetail(*q_subdetail);
    // Ties the bundle parts to the commodity code of the document row.
    q_subdetail->setMasterLink(q_detail, QStringLiteral("commodity_code"), QStringLiteral("commodity_code"));
    // Three signals are needed: the set is loaded, another row becomes current, or a value such as
    // the state changes within the same row.
    connect(q_master, &SqlDataSet::reset, this, [this] { refreshLabels(); });
    connect(q_master, &SqlDataSet::currentChanged, this, [this] { refreshLabels(); });
    connect(q_master, &SqlDataSet::valueChanged, this, [this] { refreshLabels(); });
}

// myOpen() comes last, so it runs with the empty number, the order list and the prefilled flag
// already in place. The list is kept for m_LBSaveClick(), which reloads it after a save; null
// skips that.
void TerminalDocumentWindow::openToFill(const TfrmBase &opener, SqlDataSet *orderList)
{
    inheritButtons(opener);
    FDocID.clear();
    FOrderQuery = orderList;
    FPrefilled = true;
    myOpen();
}

// The map keys are column names of the master and detail sets. The header row is posted before the
// first detail row is appended.
void TerminalDocumentWindow::fill(const QVariantMap &header, const QList<QVariantMap> &rows)
{
    quietly([&] {
        q_master->append();
        for (auto it = header.cbegin(); it != header.cend(); ++it)
            q_master->setValue(it.key(), it.value());
        q_master->post();
        for (const QVariantMap &row : rows) {
            q_detail->append();
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                q_detail->setValue(it.key(), it.value());
            q_detail->post();
        }
        // Appending leaves the last row current, so the window is put back on the first.
        if (!q_detail->isEmpty())
            q_detail->first();
    });
    // Refreshed once here, whatever signals the block above let through.
    refreshLabels();
}

// The order decides who wins: the description's values may replace the state 0 set before them,
// while the entry person and time written after them replace whatever it holds for those two
// columns.
void TerminalDocumentWindow::newMasterRow()
{
    q_master->setValue(kind().stateColumn, 0);
    for (auto it = m_description.newMaster.cbegin(); it != m_description.newMaster.cend(); ++it)
        q_master->setValue(it.key(), it.value());
    q_master->setValue(QStringLiteral("input_ren"), getempname());
    const QDateTime now = QDateTime::currentDateTime();
    // Drops the milliseconds: 10:15:30.250 is stored as 10:15:30.000, matching the seconds shown
    // in the label.
    q_master->setValue(QStringLiteral("input_time"), now.addMSecs(-now.time().msec()));
}

QLabel *TerminalDocumentWindow::addCaption(QGridLayout *layout, int row, int column, const QString &text)
{
    auto *caption = new QLabel(text, headerArea());
    layout->addWidget(caption, row, column, Qt::AlignRight);
    return caption;
}

QLabel *TerminalDocumentWindow::addValueLabel(QGridLayout *layout, const QString &name, int row, int column)
{
    auto *value = new QLabel(headerArea());
    value->setObjectName(name);
    layout->addWidget(value, row, column);
    return value;
}

// The caption takes the column to the left of its editor, so a field's column must be at least 1.
// A field at column 3 with span 2 has its caption in column 2 and fills columns 3 and 4.
void TerminalDocumentWindow::addHeaderFields(QGridLayout *layout, const QList<HeaderField> &fields)
{
    for (const HeaderField &f : fields) {
        addCaption(layout, f.row, f.column - 1, f.caption);
        FieldLineEdit *edit = f.money ? new FieldMoneyEdit(headerArea()) : new FieldLineEdit(headerArea());
        edit->setObjectName(f.editor);
        edit->setDataSource(q_master, f.field);
        edit->setReadOnly(f.readOnly);
        layout->addWidget(edit, f.row, f.column, 1, f.span);
    }
}

// Fills columns 0 to 3 of the given row and the next one. The value labels are remembered for
// refreshLabels(); the audit captions are passed in because their wording is the caller's.
void TerminalDocumentWindow::addStampLabels(QGridLayout *layout, int row, const QString &auditPerson,
                                            const QString &auditTime)
{
    addCaption(layout, row, 0, QStringLiteral("录 入 人"));
    m_inputRen = addValueLabel(layout, QStringLiteral("lbInputRen"), row, 1);
    addCaption(layout, row, 2, QStringLiteral("录入时间"));
    m_inputTime = addValueLabel(layout, QStringLiteral("lbInputTime"), row, 3);
    addCaption(layout, row + 1, 0, auditPerson);
    m_auditRen = addValueLabel(layout, QStringLiteral("lbAuditRen"), row + 1, 1);
    addCaption(layout, row + 1, 2, auditTime);
    m_auditTime = addValueLabel(layout, QStringLiteral("lbAuditTime"), row + 1, 3);
}

void TerminalDocumentWindow::addStateLabel(QGridLayout *layout, int row, int column)
{
    m_state = new QLabel(headerArea());
    m_state->setObjectName(QStringLiteral("lbState"));
    m_state->setStyleSheet(QStringLiteral("color: red; font-size: 20pt; font-weight: bold;"));
    // Room for the longest state name in the large font.
    m_state->setMinimumWidth(150);
    m_state->setAlignment(Qt::AlignCenter);
    // Spans two rows, so the cell below in the same column must stay free.
    layout->addWidget(m_state, row, column, 2, 1, Qt::AlignCenter);
}

// An empty editable list locks the whole grid. Otherwise the lock is set column by column: with
// just refund_num listed, that column accepts input and the others do not.
void TerminalDocumentWindow::addRowColumns(const QList<Column> &columns, const QStringList &editable,
                                           const QString &footerSum)
{
    DataGrid *view = grid();
    if (editable.isEmpty())
        view->setReadOnly(true);
    for (const Column &c : columns) {
        const int column = view->addColumn(c.field, c.caption, c.width);
        if (!editable.isEmpty())
            view->setColumnReadOnly(column, !editable.contains(c.field));
        if (!c.format.isEmpty())
            view->setColumnDisplayFormat(column, c.format);
    }
    view->setFooterSum(footerSum);
}

// The column is looked up once, here, so the stock column has to be added to the grid before this
// is called.
void TerminalDocumentWindow::alarmWithoutStock(DataGrid *grid)
{
    const int stockColumn = grid->columnOfField(QStringLiteral("stock"));
    grid->gridDelegate()->setCellAlarm([grid, stockColumn](const QModelIndex &index) {
        if (index.column() != stockColumn)
            return false;
        // Read from the data set by row number, so the test works on the value itself and not on
        // its formatted text.
        const QVariant stock = grid->dataSet()->valueAt(index.row(), QStringLiteral("stock"));
        // Null counts as no stock: null, 0 and -2 raise the alarm, 1 does not.
        return stock.isNull() || stock.toDouble() <= 0;
    });
}

void TerminalDocumentWindow::addBundleGrid()
{
    auto *box = new QGroupBox(QStringLiteral("　组合商品信息"), this);
    auto *boxLayout = new QVBoxLayout(box);
    auto *bundle = new DataGrid(box);
    bundle->setObjectName(QStringLiteral("cxGridDBTableView1"));
    bundle->setDataSet(q_subdetail);
    bundle->setReadOnly(true);
    bundle->addColumn(QStringLiteral("sub_commodity_code"), QStringLiteral("商品货号"), 90);
    bundle->addColumn(QStringLiteral("goods_name"), QStringLiteral("商品名称"), 180);
    bundle->addColumn(QStringLiteral("stock"), QStringLiteral("库存数量"), 70);
    bundle->addColumn(QStringLiteral("color"), QStringLiteral("颜色"), 60);
    bundle->addColumn(QStringLiteral("style"), QStringLiteral("款式"), 60);
    bundle->addColumn(QStringLiteral("cost_price"), QStringLiteral("进价"), 70);
    bundle->addColumn(QStringLiteral("sales_price"), QStringLiteral("售价"), 70);
    // Placed after the columns were added, because alarmWithoutStock() looks up the stock column
    // at once.
    if (m_description.bundleStockAlarm)
        alarmWithoutStock(bundle);
    boxLayout->addWidget(bundle);
    // Limits the bundle box so that the row grid above keeps the remaining height.
    box->setMaximumHeight(170);
    // Between the row grid and the status bar.
    if (auto *outer = qobject_cast<QVBoxLayout *>(layout()))
        outer->insertWidget(outer->count() - 1, box);
}

void TerminalDocumentWindow::refreshLabels()
{
    const bool has = q_master->isOpen() && !q_master->isEmpty();
    // Without a current row the value is null, so the labels are emptied instead of keeping the
    // previous document's texts.
    auto value = [&](const char *field) { return has ? q_master->value(QString::fromLatin1(field)) : QVariant(); };
    const std::pair<QLabel *, const char *> shown[] = {
        {m_inputRen, "input_ren"}, {m_inputTime, "input_time"}, {m_auditRen, "audit_ren"}, {m_auditTime, "audit_time"},
        {m_state, "state_name"}};
    // A label the window never added is null and is passed over.
    for (const auto &[label, field] : shown) {
        if (label)
            label->setText(timeText(value(field)));
    }
    // Has to follow the loop, which has just emptied the state label: a window without a row shows
    // the name of state 0.
    if (m_state && !has)
        m_state->setText(kind().stateName(0));
}

// Saves the document, then reloads the window and the opener's list. A refusal ends the handler
// before the reload, so what was typed stays in the window.
void TerminalDocumentWindow::m_LBSaveClick()
{
    // States 0 and 1 may be saved; from 2 on the document is closed to edits.
    if (shownState() > 1) {
        refuse(kind().messages.editRefused);
        return;
    }
    if (!readyToSave())
        return;
    try {
        // Takes over the number save() returns, so that myOpen() below loads the stored document,
        // also after the first save of a new one. If save() throws, FDocID keeps its old value.
        FDocID = service().save(*q_master, *q_detail);
    } catch (const DocumentRefusal &refusal) {
        refuse(refusal.message(), refusal.editor());
        return;
    }
    // A database failure, or a line another document took meanwhile, passes to the handler's
    // guard: its box, and the window keeps its edits.
    myOpen();
    // Closing and opening runs the list's query again, so it is read after the save has changed
    // the database.
    if (FOrderQuery) {
        FOrderQuery->close();
        FOrderQuery->open();
    }
}

// Audits a saved document after a confirmation. Unlike saving, a failure also leads to a reload
// unless the window still holds unsaved changes, since a reload would discard them.
void TerminalDocumentWindow::m_LBSendClick()
{
    // Just state 1 can be audited: a new document must be saved first, and an audited one is not
    // audited again.
    if (shownState() != 1)
        return;
    if (!MessageBox::question(this, kind().messages.auditQuestion))
        return;
    // Taken from the row on screen, so the reload at the end opens the document that was audited.
    FDocID = q_master->value(kind().keyColumn).toString();
    try {
        // A header edit made just before the audit (a waybill number, the freight) is stored with it.
        service().auditWithHeader(*q_master, {q_detail}, 1);
    } catch (const DocumentRefusal &refusal) {
        refuse(refusal.message(), refusal.editor());
        if (DocumentService::holdsUnsavedChanges(*q_master, {q_detail}))
            return;
    } catch (const AppError &error) {
        // Caught here and not left to the guard, because the handler still has to decide whether
        // to reload.
        MessageBox::error(this, error.message());
        if (DocumentService::holdsUnsavedChanges(*q_master, {q_detail}))
            return;
    }
    // Audited, or refused with nothing typed to keep: the window shows what the database holds.
    myOpen();
}
