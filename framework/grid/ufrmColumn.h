#pragma once

#include "framework/grid/ColumnLayoutStore.h"
#include "framework/zubase_global.h"

#include <QDialog>
#include <QPointer>

class DataGrid;
class QPushButton;
class QTableWidget;

// The column chooser "表格列自定义": one row per stored column of a grid's layout (number,
// caption, width, shown), moved up and down, saved by OK and applied to the grid.
class ZUBASE_EXPORT TfrmColumn : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmColumn(QWidget *parent = nullptr);

    // Remembers the grid and the key, adds the grid's new columns to the stored layout (saving
    // it) and shows the stored layout.
    void myLoadGridColumns(DataGrid *view, const QString &key);

    QTableWidget *grid() const { return m_grid; }
    // The chooser's rows as a layout, in row order.
    ColumnLayout rows() const;

private:
    void okClicked();
    void moveFocusedRow(int step);
    void showLayout(const ColumnLayout &layout);

    QPointer<DataGrid> m_view;
    QString m_key;
    QTableWidget *m_grid = nullptr;
};
