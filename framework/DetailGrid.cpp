/*
 * Finds the detail grid through the links between data sets, not through grid names.
 */
#include "framework/DetailGrid.h"

#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"

DataGrid *myDetailGrid(DataGrid *View, int RecordIndex)
{
    SqlDataSet *master = View ? View->dataSet() : nullptr;
    if (!master || !master->isOpen() || RecordIndex < 0 || RecordIndex >= master->recordCount())
        return nullptr;
    // The cursor stays on this row even when the search below finds no grid.
    master->setCurrentRow(RecordIndex);
    for (DataGrid *grid : View->window()->findChildren<DataGrid *>()) {
        if (grid != View && grid->dataSet() && grid->dataSet()->master() == master)
            return grid;
    }
    return nullptr;
}
