#pragma once

#include <QWidget>

class DataGrid;

// The footer row under a DataGrid's rows: one cell per column, aligned with the header sections.
class DataGridFooter : public QWidget
{
    Q_OBJECT

public:
    explicit DataGridFooter(DataGrid *grid);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DataGrid *m_grid;
};
