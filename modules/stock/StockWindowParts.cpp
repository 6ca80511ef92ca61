/*
 * Builds and refreshes the pieces that several stock windows share. storageList() and listGrid()
 * create objects owned by the given parent, while storageChosen() and reopen() work on data sets
 * of the caller and keep nothing themselves. The storage guard relies on the caller holding the
 * accepted value from one call to the next.
 */
#include "modules/stock/StockWindowParts.h"

#include "common/MessageBox.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"

#include <QWidget>

SqlDataSet *StockWindowParts::storageList(QWidget *owner, const QString &name)
{
    auto *set = new SqlDataSet(owner);
    set->setObjectName(name);
    // The set is only given its statement here; choosing the connection and opening it stay with
    // the caller.
    set->setSql(QStringLiteral("select * from zu_storage order by storage_id"));
    return set;
}

void StockWindowParts::storageChosen(QWidget *window, SqlDataSet &master, const SqlDataSet &detail,
                                     const QString &field, QVariant &accepted)
{
    if (!master.isOpen() || master.isEmpty())
        return;
    const QVariant chosen = master.value(field);
    // Nothing changed, so there is nothing to refuse. This also ends a repeated call made after
    // the old value was put back below.
    if (chosen.toString() == accepted.toString())
        return;
    if (detail.recordCount() > 0) {
        // With storage 1 accepted and rows present, choosing 2 puts 1 back into the header and
        // leaves accepted at 1.
        master.setValue(field, accepted);
        MessageBox::error(window, QStringLiteral("添加明细后，不能更改再【仓位】！"));
        return;
    }
    accepted = chosen;
}

QList<GridColumns::Column> StockWindowParts::storageRowColumns(const GridColumns::Column &quantity,
                                                               const GridColumns::Column &stock)
{
    return {{"seq", "序号", 40, ""},
            {"commodity_code", "商品代码", 90, ""},
            {"bar", "商品条码", 100, ""},
            {"goods_name", "商品名称", 160, ""},
            quantity,
            stock,
            {"cost_price", "进价", 70, "0.00"},
            {"sales_price", "售价", 70, "0.00"},
            {"style", "款式", 60, ""},
            {"color", "颜色", 60, ""},
            {"units", "单位", 40, ""},
            {"brand_name", "品牌名称", 80, ""},
            {"num_iid", "淘宝代码", 100, ""},
            {"sum_cost_price", "合计金额", 80, "0.00"}};
}

DataGrid *StockWindowParts::listGrid(QWidget *parent, SqlDataSet *rows, const QList<GridColumns::Column> &columns,
                                     const QStringList &editable, const std::function<void()> &open)
{
    auto *grid = new DataGrid(parent);
    grid->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    grid->setDataSet(rows);
    GridColumns::add(grid, columns, editable);
    // An empty function is not connected. The parent is the connection's context, so the
    // connection ends with it.
    if (open)
        QObject::connect(grid, &DataGrid::rowDoubleClicked, parent, open);
    return grid;
}

void StockWindowParts::reopen(SqlDataSet &rows, const QString &connection, const QString &sql,
                              const QVariantMap &params)
{
    rows.close();
    rows.setSql(sql);
    // Without this, values bound for the previous statement could remain beside the new ones.
    rows.clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        rows.setParam(it.key(), it.value());
    rows.setConnectionName(connection);
    rows.open();
}
