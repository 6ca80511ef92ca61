/*
 * Reads a grid's columns into a layout and puts a layout back onto a grid. Both directions walk
 * display positions and turn each into a column number through the grid, so the order of the list
 * is the display order. Nothing is kept between calls; the header and the grid hold the state.
 */
#include "framework/grid/GridColumnLayout.h"

#include "framework/DataGrid.h"

#include <QHeaderView>

namespace {

// Briefly shows a hidden section to read its size, then hides it again.
int columnWidth(const DataGrid &grid, int column)
{
    const QHeaderView *header = grid.horizontalHeader();
    if (!header->isSectionHidden(column))
        return header->sectionSize(column);
    // A hidden section reports 0; showing it for a moment gives back the size it keeps.
    auto *h = const_cast<QHeaderView *>(header);
    // Keeps the header's listeners from seeing the brief show and hide.
    const QSignalBlocker blocker(h);
    h->setSectionHidden(column, false);
    const int width = h->sectionSize(column);
    h->setSectionHidden(column, true);
    return width;
}

} // namespace

ColumnLayout GridColumnLayout::current(const DataGrid &grid)
{
    ColumnLayout layout;
    const int count = grid.horizontalHeader()->count();
    for (int position = 0; position < count; ++position) {
        const int column = grid.columnAtPosition(position);
        layout.append({grid.columnCaption(column), columnWidth(grid, column), !grid.isColumnHidden(column)});
    }
    return layout;
}

void GridColumnLayout::apply(DataGrid &grid, const ColumnLayout &layout)
{
    const int count = grid.horizontalHeader()->count();
    if (count == 0)
        return;
    for (int i = 0; i < layout.size(); ++i) {
        const ColumnLayoutEntry &entry = layout.at(i);
        int found = -1;
        for (int position = 0; position < count && found < 0; ++position) {
            const int column = grid.columnAtPosition(position);
            if (grid.columnCaption(column) == entry.caption)
                found = column;
        }
        if (found < 0)
            continue;
        // With 5 columns, entry 7 goes to position 4.
        grid.moveColumn(found, std::min(i, count - 1));
        // Shown first, so the width is set on a visible column; the entry's visibility comes last.
        grid.setColumnHidden(found, false);
        grid.setColumnWidth(found, entry.width);
        grid.setColumnHidden(found, !entry.visible);
    }
}
