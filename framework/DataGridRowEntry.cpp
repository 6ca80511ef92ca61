/*
 * Filters the grid's key presses and turns some of them into new rows of its data set. The set
 * adds the row first, then editableColumn picks the cell that becomes current; Down and Insert are
 * consumed, while a typed character travels on to the grid.
 */
#include "framework/DataGridRowEntry.h"

#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"

#include <QHeaderView>
#include <QKeyEvent>

void DataGridRowEntry::install(DataGrid *grid)
{
    grid->installEventFilter(new DataGridRowEntry(grid));
}

DataGridRowEntry::DataGridRowEntry(DataGrid *grid) : QObject(grid), m_grid(grid) {}

// Editability is read from row 0, so this gives -1 on an empty grid and has to be called after the
// row is added. The fallback follows the columns as they stand on screen.
int DataGridRowEntry::editableColumn(int preferred) const
{
    const QAbstractItemModel *model = m_grid->model();
    if (model->rowCount() == 0)
        return -1;
    auto editable = [&](int column) {
        return column >= 0 && !m_grid->isColumnHidden(column)
               && (model->flags(model->index(0, column)) & Qt::ItemIsEditable);
    };
    if (editable(preferred))
        return preferred;
    const QHeaderView *header = m_grid->horizontalHeader();
    for (int position = 0; position < header->count(); ++position) {
        if (editable(header->logicalIndex(position)))
            return header->logicalIndex(position);
    }
    return -1;
}

bool DataGridRowEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_grid || event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    SqlDataSet *set = m_grid->dataSet();
    // While a cell is edited its editor has the keys; the grid sees none of them.
    if (!set || !set->isOpen() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const int rows = m_grid->model()->rowCount();
    const QModelIndex current = m_grid->currentIndex();
    const bool onLastRow = rows > 0 && current.isValid() && current.row() == rows - 1;
    // Letters, digits and space count as typing; Enter, Tab and Escape carry control characters or
    // no text and do not.
    const bool typing = rows == 0 && !key->text().isEmpty() && key->text().at(0).isPrint();
    const bool down = key->key() == Qt::Key_Down && (rows == 0 || onLastRow);
    const bool insert = key->key() == Qt::Key_Insert;
    if (!typing && !down && !insert)
        return false;
    if (insert && rows > 0)
        set->insert();
    else
        set->append();
    // Passing -1 fails the preferred test and leads to the first editable column.
    const int column = editableColumn(typing || !current.isValid() ? -1 : current.column());
    if (set->currentRow() >= 0 && column >= 0)
        m_grid->setCurrentIndex(m_grid->model()->index(set->currentRow(), column));
    // A typed key goes on to the grid, which now opens the new cell's editor with it.
    return !typing;
}
