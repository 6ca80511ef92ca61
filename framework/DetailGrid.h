#pragma once

#include "framework/zubase_global.h"

class DataGrid;

// The detail grid of one master row, the helper every window has for master-detail grids:
// RecordIndex (0-based) becomes the current row of View's set, so that the sets linked to it
// (SqlDataSet::setMasterLink) hold that row's details, and the first grid of View's window over
// such a linked set is returned (the first relation). nullptr when the row does not exist or no
// grid shows the details.
ZUBASE_EXPORT DataGrid *myDetailGrid(DataGrid *View, int RecordIndex);
