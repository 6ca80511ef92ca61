#pragma once

#include "design/report/zureport_global.h"

#include <QString>

class DataGrid;
class QWidget;

// Reads a text file into the set of a grid, the other way round from the text export: one row
// per line, one value per tab, the values in the order of the shown columns. A first line that
// repeats the shown captions (the export's heading) is passed over, as are empty lines. A value
// goes into its column's field; a lookup column takes the key of the name read (none for an
// unknown name); calculated columns and values beyond the shown columns are left out. Each line
// becomes a new row of the set, pending until the set's owner applies it.
class ZUREPORT_EXPORT GridTextImport
{
public:
    // An open dialog for a text file; on OK the file is read into the grid. Returns the number of
    // rows added (0 when the user cancels or the grid has no open set). Failures throw AppError;
    // the rows read before the failing line stay.
    static int ImpDbgridEH(DataGrid *Grid, QWidget *parent = nullptr);
    static int read(DataGrid &grid, const QString &fileName);
};
