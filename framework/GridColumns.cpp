/*
 * Fills a grid with columns from a table.
 */
#include "framework/GridColumns.h"

#include "framework/DataGrid.h"

void GridColumns::add(DataGrid *grid, const QList<Column> &columns, const QStringList &editable)
{
    for (const Column &c : columns) {
        const int column = grid->addColumn(c.field, c.caption, c.width);
        // The comparison is case-sensitive, so an editable name must be spelled as in its column.
        grid->setColumnReadOnly(column, !editable.contains(c.field));
        if (!c.format.isEmpty())
            grid->setColumnDisplayFormat(column, c.format);
    }
}
