#pragma once

#include "framework/zubase_global.h"

#include <QObject>

class DataGrid;

// Makes a grid an entry grid, where the user starts rows by hand: Down on the last row (or in an
// empty grid) appends a row, Insert inserts one before the current row, and typing into an empty
// grid starts a row with what is typed in its first editable cell. The new row's cell is the
// column the user was in when it can be edited, else the first editable one.
class ZUBASE_EXPORT DataGridRowEntry : public QObject
{
    Q_OBJECT

public:
    // Installs the behaviour on the grid; it lives as long as the grid.
    static void install(DataGrid *grid);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DataGridRowEntry(DataGrid *grid);
    int editableColumn(int preferred) const;

    DataGrid *m_grid;
};
