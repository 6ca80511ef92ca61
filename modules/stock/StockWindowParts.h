#pragma once

#include "framework/GridColumns.h"
#include "modules/stock/zubrm_global.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class DataGrid;
class QWidget;
class SqlDataSet;

// What the stock and stocktake windows have alike: the storage list, the storage of a header
// that rows are bound to, and the grid and statement of their lists.
class ZUBRM_EXPORT StockWindowParts
{
public:
    // "select * from zu_storage", opened by the window.
    static SqlDataSet *storageList(QWidget *owner, const QString &name);
    // The header's storage `field` was chosen: refused once the document has rows (the storage
    // last accepted comes back), otherwise accepted.
    static void storageChosen(QWidget *window, SqlDataSet &master, const SqlDataSet &detail, const QString &field,
                              QVariant &accepted);
    // The row columns of a document moving a storage's stock (adjustment, transfer): the
    // commodity, its quantity and stock columns, its prices and its goods.
    static QList<GridColumns::Column> storageRowColumns(const GridColumns::Column &quantity,
                                                        const GridColumns::Column &stock);
    // A list's grid cxGrid1DBTableView1 over rows with its columns; a double click runs open.
    static DataGrid *listGrid(QWidget *parent, SqlDataSet *rows, const QList<GridColumns::Column> &columns,
                              const QStringList &editable, const std::function<void()> &open = {});
    // Reads rows again with the statement and its bound values on the connection.
    static void reopen(SqlDataSet &rows, const QString &connection, const QString &sql, const QVariantMap &params);
};
