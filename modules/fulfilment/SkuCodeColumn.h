#pragma once

#include "dialogs/SkuMapping.h"

#include <QObject>
#include <QVariantMap>

#include <functional>

class DataGrid;
class OrderSource;
class SqlDataSet;
class TfrmBase;

// The commodity-code column of a grid of platform or distribution SKU rows (the order terminal,
// the order window, the refund terminal): its pick button and a code typed into it both map the
// current row's SKU through SkuMapping. The window says what the row's SKU key is and writes the
// outcome into the row; writing it back does not count as a new typed code.
class SkuCodeColumn : public QObject
{
public:
    struct Description
    {
        SkuMappingTarget target;
        std::function<QVariantMap()> key;
        std::function<void(const SkuMapping::Result &result, const QString &typed)> show;
    };

    SkuCodeColumn(TfrmBase *window, DataGrid *grid, SqlDataSet *rows, Description description);

    // The order lines of a platform or distribution source (the terminal and the order window):
    // the row shows the mapped commodity's code, bar code and stock; an unknown typed value
    // empties the bar code too. source and rows outlive the column.
    static Description orderLines(const OrderSource &source, SqlDataSet *rows);

    // The code typed into the current row.
    void typed();
    // The pick button of a row.
    void picked(int row);

private:
    TfrmBase *m_window;
    SqlDataSet *m_rows;
    Description m_description;
    bool m_busy = false;
};
