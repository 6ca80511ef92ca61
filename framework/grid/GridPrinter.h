#pragma once

#include "framework/zubase_global.h"

class DataGrid;
class QPrinter;

// Paints a grid as it is shown (its visible columns in their order, the header, every row and,
// when asked, the footer) onto a printer, page after page, scaled down to the page width when
// the columns are wider than the page.
class ZUBASE_EXPORT GridPrinter
{
public:
    static void paint(const DataGrid &grid, QPrinter *printer, bool withFooter);
};
