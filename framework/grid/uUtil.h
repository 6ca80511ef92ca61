#pragma once

#include "framework/zubase_global.h"

#include <QString>

class DataGrid;

// Opens the column chooser for a grid's layout key modally; OK stores and applies the layout.
ZUBASE_EXPORT void UGridColumns(DataGrid *view, const QString &key);
