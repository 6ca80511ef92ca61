#pragma once

#include "framework/zubase_global.h"

#include <QList>
#include <QString>
#include <QStringList>

class DataGrid;

// A grid's columns written as a table of field, caption, width and display format.
class ZUBASE_EXPORT GridColumns
{
public:
    struct Column
    {
        QString field;
        QString caption;
        int width = 80;
        QString format;
    };

    // Adds the columns in order; only the `editable` fields can be edited.
    static void add(DataGrid *grid, const QList<Column> &columns, const QStringList &editable);
};
