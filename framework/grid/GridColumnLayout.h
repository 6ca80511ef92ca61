#pragma once

#include "framework/grid/ColumnLayoutStore.h"
#include "framework/zubase_global.h"

class DataGrid;

// A grid's columns as a layout and a layout applied to a grid. Columns are matched by caption.
class ZUBASE_EXPORT GridColumnLayout
{
public:
    // The grid's columns in their current order with width and visibility (a hidden column
    // reports the width it had before it was hidden).
    static ColumnLayout current(const DataGrid &grid);
    // Entry i moves the first column (in the current order) with its caption to position i (the
    // last one when i lies beyond it) and gives it the entry's width and visibility. An entry that
    // matches no column is skipped but still uses up its position.
    static void apply(DataGrid &grid, const ColumnLayout &layout);
};
