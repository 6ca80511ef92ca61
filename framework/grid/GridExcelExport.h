#pragma once

#include "framework/zubase_global.h"

#include <QString>

class DataGrid;

// Writes a grid as it is shown to an .xlsx workbook: one sheet, the captions of the visible
// columns in their order as the first row, then every row of the grid; numbers stay numbers with
// the column's display format as their cell format, everything else is the shown text. A failure
// to write throws AppError.
class ZUBASE_EXPORT GridExcelExport
{
public:
    static void write(const DataGrid &grid, const QString &path);
};
