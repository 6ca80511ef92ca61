#pragma once

#include "modules/stock/zubrm_global.h"

#include <QList>
#include <QString>
#include <QStringList>

class DataGrid;
class FieldLineEdit;
class QGridLayout;
class QLabel;
class QWidget;
class SqlDataSet;

// The pieces the stock and price windows lay out alike: the storage list, header editors and
// labels, and grid columns from a table of field, caption, width and format.
class ZUBRM_EXPORT StockWindowParts
{
public:
    struct Column
    {
        const char *field;
        const char *caption;
        int width;
        const char *format;
    };

    // "select * from zu_storage", opened by the window.
    static SqlDataSet *storageList(QWidget *owner, const QString &name);
    static FieldLineEdit *fieldEditor(QWidget *parent, const QString &name, SqlDataSet *set, const QString &field,
                                      bool readOnly);
    // A caption and a value label beside it; the value label is returned.
    static QLabel *valueLabel(QGridLayout *layout, QWidget *parent, int row, int column, const QString &caption,
                              const QString &name);
    // The large red state label.
    static QLabel *stateLabel(QGridLayout *layout, QWidget *parent, int row, int column);
    // Adds the columns; only `editable` fields can be edited.
    static void addColumns(DataGrid *grid, const QList<Column> &columns, const QStringList &editable);
};
