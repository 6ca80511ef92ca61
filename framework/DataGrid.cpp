/*
 * Shows an SqlDataSet as a table with single-row selection, keeps the table's current row and the
 * set's cursor in step, and works out footer sums and counts. Moves travel both ways:
 * syncFromDataSet() follows the set, syncToDataSet() follows the user, and the shared flag
 * m_syncing stops one from setting off the other. Footer results are cached until rows or values
 * change. Enter walks through the editable cells unless a handler takes the key.
 */
#include "framework/DataGrid.h"

#include "framework/DataGridDelegate.h"
#include "framework/DataGridFooter.h"
#include "framework/DataSetModel.h"
#include "framework/SqlDataSet.h"
#include "framework/editors/LookupList.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent)
{
    m_footer = new DataGridFooter(this); // before the model: setting it lays the grid out
    m_footer->hide();
    m_model = new DataSetModel(nullptr, this);
    m_delegate = new DataGridDelegate(this);
    setItemDelegate(m_delegate);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);

    // setModel() creates the selection model, so this connection has to come after it and would be
    // lost if another model were set.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &DataGrid::syncToDataSet);
    connect(m_delegate, &DataGridDelegate::pickClicked, this, [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        // Making the cell current first moves the set's cursor to its row, so whoever receives
        // pickRequested finds the set on the row that was clicked.
        setCurrentIndex(index);
        emit pickRequested(index.row(), m_model->fieldOf(index.column()));
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowDoubleClicked(index.row());
    });

    // A reset keeps the header's sections (widths, order, hidden columns) while the column count
    // stays, so a reopened set keeps the layout the user or a stored layout gave it.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::footerDirty);
    connect(m_model, &DataSetModel::columnsChanged, this, &DataGrid::applyColumnWidths);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DataGrid::footerDirty);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DataGrid::footerDirty);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &DataGrid::footerDirty);
    // Widths and order affect only where the footer's texts stand, so a repaint is enough and the
    // cached values stay.
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalHeader(), &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
}

DataGrid::~DataGrid() = default;

void DataGrid::setDataSet(SqlDataSet *dataSet)
{
    // Dropped by handle, so only the connections made in this method go; others between the grid
    // and the old set are not touched.
    for (const QMetaObject::Connection &c : std::as_const(m_setConnections))
        disconnect(c);
    m_setConnections.clear();
    m_set = dataSet;
    // While the set adds or drops a row the view moves its own current index; that move must not
    // travel back into the set, which places its cursor itself right after.
    if (dataSet) {
        const auto begin = [this] { ++m_rowsChanging; };
        m_setConnections << connect(dataSet, &SqlDataSet::rowAboutToBeInserted, this, begin)
                         << connect(dataSet, &SqlDataSet::rowAboutToBeRemoved, this, begin);
    }
    // Slots run in the order they were connected. The counter therefore goes up before the model
    // handles the start of a row change and comes down only after the model has handled its end,
    // so the view's own index moves fall in between. Changing this order would let such a move
    // reach the set.
    m_model->setDataSet(dataSet); // connects the model after the lines above, before those below
    if (dataSet) {
        // The floor of 0 keeps an end signal that had no matching start from making the counter
        // negative.
        const auto end = [this] { m_rowsChanging = std::max(0, m_rowsChanging - 1); };
        m_setConnections << connect(dataSet, &SqlDataSet::rowInserted, this, end)
                         << connect(dataSet, &SqlDataSet::rowRemoved, this, end)
                         << connect(dataSet, &SqlDataSet::currentChanged, this, &DataGrid::syncFromDataSet);
        // The set may already stand on a row, for which no signal will come.
        syncFromDataSet(dataSet->currentRow());
    }
}

SqlDataSet *DataGrid::dataSet() const
{
    return m_set.data();
}

// --- columns -----------------------------------------------------------------------------------

int DataGrid::addColumn(const QString &field, const QString &caption, int width)
{
    return m_model->addColumn(field, caption, width);
}

void DataGrid::applyColumnWidths()
{
    // Puts back the widths from the column definitions, replacing those the user has dragged.
    for (int i = 0; i < m_model->columnCount(); ++i)
        setColumnWidth(i, m_model->column(i).width);
    m_footer->update();
}

int DataGrid::columnByCaption(const QString &caption) const
{
    return m_model->columnByCaption(caption);
}

int DataGrid::columnOfField(const QString &field) const
{
    return m_model->columnOfField(field);
}

QString DataGrid::columnCaption(int column) const
{
    return m_model->captionOf(column);
}

QString DataGrid::columnField(int column) const
{
    return m_model->fieldOf(column);
}

// A column keeps its number wherever it is dragged; its position is its place on screen, counted
// from 0 with hidden columns included. With three columns, moving column 0 to position 2 makes
// columnAtPosition(0) return 1 and columnPosition(0) return 2. A position outside the header gives
// -1.
int DataGrid::columnAtPosition(int position) const
{
    return horizontalHeader()->logicalIndex(position);
}

int DataGrid::columnPosition(int column) const
{
    return horizontalHeader()->visualIndex(column);
}

void DataGrid::moveColumn(int column, int position)
{
    QHeaderView *header = horizontalHeader();
    if (column < 0 || column >= header->count())
        return;
    // With five columns, position 9 becomes 4 and position -3 becomes 0. The check above ensures
    // at least one column, so the upper bound cannot fall below the lower one.
    header->moveSection(header->visualIndex(column), std::clamp(position, 0, header->count() - 1));
}

namespace {

// Edits a copy of the column's definition and hands it back through setColumn(), so the model
// takes part in the change. A column number out of range, such as -1, changes nothing.
template <typename Change>
void changeColumn(DataSetModel *model, int column, Change change)
{
    if (column < 0 || column >= model->columns().size())
        return;
    DataSetModel::Column definition = model->column(column);
    change(definition);
    model->setColumn(column, definition);
}

} // namespace

void DataGrid::setColumnReadOnly(int column, bool readOnly)
{
    changeColumn(m_model, column, [=](DataSetModel::Column &c) { c.readOnly = readOnly; });
}

void DataGrid::setColumnCheckBox(int column, bool checkBox)
{
    changeColumn(m_model, column, [=](DataSetModel::Column &c) { c.checkBox = checkBox; });
}

void DataGrid::setColumnPickButton(int column, bool pickButton)
{
    changeColumn(m_model, column, [=](DataSetModel::Column &c) { c.pickButton = pickButton; });
}

void DataGrid::setColumnDisplayFormat(int column, const QString &format)
{
    changeColumn(m_model, column, [=](DataSetModel::Column &c) { c.displayFormat = format; });
}

void DataGrid::setColumnLookup(int column, SqlDataSet *source, const QString &keyField,
                               const QString &listField)
{
    // The lookup is set for the field behind the column, not for the column number.
    m_model->setFieldLookup(m_model->fieldOf(column), new LookupList(source, keyField, listField, this));
}

void DataGrid::setReadOnly(bool readOnly)
{
    m_model->setReadOnly(readOnly);
}

QString DataGrid::currentField() const
{
    return currentIndex().isValid() ? m_model->fieldOf(currentIndex().column()) : QString();
}

void DataGrid::focusField(const QString &field)
{
    const int column = columnOfField(field);
    // The row comes from the set, not from the view; without a current row or a column for the
    // field, the focus stays where it is.
    const int row = m_set ? m_set->currentRow() : -1;
    if (column >= 0 && row >= 0)
        setCurrentIndex(m_model->index(row, column));
}

// --- current row -------------------------------------------------------------------------------

void DataGrid::syncFromDataSet(int row)
{
    // Set while syncToDataSet() is moving the set's cursor: the view already stands on the row the
    // user chose.
    if (m_syncing)
        return;
    m_syncing = true;
    // With no valid row the view drops its current index too, so it does not point at a row the
    // set has left.
    if (row < 0 || row >= m_model->rowCount()) {
        selectionModel()->clearCurrentIndex();
    } else if (currentIndex().row() != row) {
        // Keeps the user's column when only the row changes. Otherwise it takes the first visible
        // column in screen order: if the header shows columns 2, 0, 1 and column 2 is hidden, it
        // takes column 0. If all are hidden, it stays with column 0.
        int column = currentIndex().isValid() ? currentIndex().column() : -1;
        if (column < 0 || isColumnHidden(column)) {
            column = 0;
            for (int position = 0; position < horizontalHeader()->count(); ++position) {
                if (!isColumnHidden(columnAtPosition(position))) {
                    column = columnAtPosition(position);
                    break;
                }
            }
        }
        const QModelIndex index = m_model->index(row, column);
        selectionModel()->setCurrentIndex(index,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    }
    m_syncing = false;
}

void DataGrid::syncToDataSet(const QModelIndex &current, const QModelIndex &previous)
{
    // A move within the same row changes only the column, which the set's cursor does not know.
    if (m_syncing || m_rowsChanging > 0 || !m_set || !current.isValid() || current.row() == previous.row())
        return;
    m_syncing = true;
    // The set may end up on another row number than the one asked for. The flag mutes its signal
    // meanwhile, so the comparison below has to bring the view into line.
    m_set->setCurrentRow(current.row());
    m_syncing = false;
    // Leaving an untouched new row drops it, which moves the rows under the view's index.
    if (m_set->currentRow() != currentIndex().row())
        syncFromDataSet(m_set->currentRow());
}

// --- footer ------------------------------------------------------------------------------------

void DataGrid::setFooterSum(const QString &field)
{
    // Each field has one kind of footer: asking for a count after a sum replaces the sum. Field
    // names match in any letter case.
    m_footerKinds.insert(field.toLower(), FooterKind::Sum);
    footerDirty();
    // The first footer field turns the footer's height from 0 into a line, so the grid must be
    // laid out again, not just repainted.
    updateGeometries();
}

void DataGrid::setFooterCount(const QString &field)
{
    m_footerKinds.insert(field.toLower(), FooterKind::Count);
    footerDirty();
    updateGeometries();
}

void DataGrid::clearFooter()
{
    m_footerKinds.clear();
    footerDirty();
    updateGeometries();
}

void DataGrid::footerDirty()
{
    // Nothing is added up here. Several changes in a row cost one new pass over the rows per
    // field, when footerValue() is next asked.
    m_footerCache.clear();
    m_footer->update();
}

QVariant DataGrid::footerValue(const QString &field) const
{
    const QString key = field.toLower();
    const auto kind = m_footerKinds.constFind(key);
    // An invalid value means the field has no footer, which footerText() shows as blank; a sum
    // over no rows is 0 and is shown.
    if (kind == m_footerKinds.cend())
        return {};
    const auto cached = m_footerCache.constFind(key);
    if (cached != m_footerCache.cend())
        return cached.value();
    QVariant result;
    const int rows = m_set ? m_set->recordCount() : 0;
    if (kind.value() == FooterKind::Count) {
        result = rows;
    } else {
        const int fieldIndex = m_set ? m_set->fieldIndex(field) : -1;
        double sum = 0;
        // A field the set does not have gives index -1, so the loop does not run and the sum is 0.
        // Nulls and texts that are not numbers count as 0: 2.5, null and 4 give 6.5.
        for (int row = 0; fieldIndex >= 0 && row < rows; ++row)
            sum += m_set->valueAt(row, fieldIndex).toDouble();
        result = sum;
    }
    m_footerCache.insert(key, result);
    return result;
}

QString DataGrid::footerText(int column) const
{
    const QString field = m_model->fieldOf(column);
    const QVariant value = footerValue(field);
    if (value.isNull())
        return {};
    // A count ignores the column's format, so three rows show as 3 even under a format of 0.00.
    if (m_footerKinds.value(field.toLower()) == FooterKind::Count)
        return QString::number(value.toInt());
    // The column's own format comes first; the set's format for the field is used only when the
    // column has none.
    QString format = m_model->column(column).displayFormat;
    if (format.isEmpty() && m_set)
        format = m_set->displayFormat(field);
    return SqlDataSet::formatValue(value, format);
}

QWidget *DataGrid::footerWidget() const
{
    return m_footer;
}

int DataGrid::footerHeight() const
{
    return hasFooter() ? fontMetrics().height() + 8 : 0;
}

void DataGrid::updateGeometries()
{
    QTableView::updateGeometries(); // lays the viewport out below the header, with no room below
    // Changing the margins below resizes the viewport, which can call this method again. The flag
    // ends such a nested call after the base class's part, before it starts placing the footer
    // itself.
    if (m_placingFooter)
        return;
    m_placingFooter = true;
    const int height = footerHeight();
    QMargins margins = viewportMargins();
    // The base class lays out without room below, so the bottom margin is checked and put back on
    // each pass.
    if (margins.bottom() != height) {
        margins.setBottom(height);
        setViewportMargins(margins);
    }
    m_footer->setVisible(height > 0);
    if (height > 0) {
        // Read after the margins are set, so the footer lands in the strip just freed. bottom() is
        // the last row of pixels inside: a viewport from 24 with height 200 ends at 223, and the
        // footer starts at 224.
        const QRect area = viewport()->geometry();
        m_footer->setGeometry(area.left(), area.bottom() + 1, area.width(), height);
        m_footer->raise();
    }
    m_placingFooter = false;
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The footer has to follow the columns sideways; scrolling up or down changes nothing in it.
    if (dx != 0)
        m_footer->update();
}

// --- search ------------------------------------------------------------------------------------

void DataGrid::setSearchText(const QString &text)
{
    m_delegate->setSearchText(text);
    viewport()->update();
}

QString DataGrid::searchText() const
{
    return m_delegate->searchText();
}

// --- Enter -------------------------------------------------------------------------------------

bool DataGrid::isEditableColumn(int column) const
{
    if (isColumnHidden(column) || m_model->rowCount() == 0)
        return false;
    // The flags of row 0 stand for the whole column, which is why an empty grid has no editable
    // column. Check box columns count as editable, so Enter stops at them too.
    const Qt::ItemFlags flags = m_model->flags(m_model->index(0, column));
    return flags & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    // While an editor is open the key is left to the base class; that Enter arrives through
    // closeEditor() instead.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState
        && currentIndex().isValid()) {
        event->accept();
        enterPressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The base class puts the editor away first, so enterPressed() moves on from a cell that is no
    // longer being edited.
    QTableView::closeEditor(editor, hint);
    // The delegate closes a line edit with this hint only when Enter was pressed in it.
    if (hint == QAbstractItemDelegate::SubmitModelCache && currentIndex().isValid())
        enterPressed();
}

void DataGrid::enterPressed()
{
    // The handler is asked first, and returning true ends the matter. Otherwise Enter goes to the
    // next editable column in screen order, then to the first one of the next row. With editable
    // columns at positions 1 and 3, it goes from 1 to 3, then to 1 one row down.
    const QModelIndex current = currentIndex();
    if (m_enterHandler && m_enterHandler(current.row(), m_model->fieldOf(current.column())))
        return;
    const QHeaderView *header = horizontalHeader();
    for (int position = header->visualIndex(current.column()) + 1; position < header->count(); ++position) {
        if (isEditableColumn(header->logicalIndex(position))) {
            setCurrentIndex(m_model->index(current.row(), header->logicalIndex(position)));
            return;
        }
    }
    // On the last row there is nowhere further to go, and no row is added.
    if (current.row() + 1 >= m_model->rowCount())
        return;
    // Without any editable column, Enter simply moves straight down.
    int column = current.column();
    for (int position = 0; position < header->count(); ++position) {
        if (isEditableColumn(header->logicalIndex(position))) {
            column = header->logicalIndex(position);
            break;
        }
    }
    setCurrentIndex(m_model->index(current.row() + 1, column));
}
