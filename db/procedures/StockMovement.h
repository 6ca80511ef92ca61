#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

#include <optional>

// The stock effect of an audited document, shared by the audit procedures: every row's quantity
// moves into (or out of) the storage of its master (or a fixed storage), at cost and at sales
// price, in zu_stock per storage and in the commodity's own totals (zu_commodity.stock,
// stock_money), so that a commodity's totals stay the sum over its storages. Rows of one commodity
// count together, so a document may hold a commodity more than once. A receipt also records each
// row's cost price as the commodity's last cost price. Runs on the caller's connection, inside the
// caller's transaction; throws AppError.
class StockMovement
{
public:
    enum class Direction { In, Out };

    // The tables and columns of one document kind; names come from code, never from input.
    struct Source
    {
        QString masterTable;                                  // zu_purch_master
        QString detailTable;                                  // zu_purch_detail
        QString keyColumn;                                    // purch_id, in both tables
        QString quantityColumn;                               // purch_num, in the detail
        QString storageColumn = QStringLiteral("storage_id"); // in the master
        QString salesPriceColumn = QStringLiteral("sales_price"); // in the detail
        // A kind whose master names no storage moves its goods through this one.
        std::optional<int> storageId;
        // A kind whose rows carry no unit prices values the goods at the commodity's cost and
        // sales prices.
        bool pricesFromCommodity = false;
        // Rows that move goods, as a condition on the detail "d" (written in code); empty = all.
        QString rowFilter;
        // Set: the rows move only while the master is in this state (in stateColumn), so that
        // the statements themselves check what the audit's own read would.
        std::optional<int> requiredState;
        QString stateColumn;
    };

    static void apply(const QSqlDatabase &db, const Source &source, const QString &documentId,
                      Direction direction, bool recordLastCost);

    // The general form: rowsSelect (written in code, values bound from params) yields the signed
    // movements as the columns storage_id, commodity_code, quantity, cmoney and smoney. Several
    // rows of one storage and commodity are summed first, so a document may name a commodity
    // twice and still move it once per storage. lastCost: the rows also yield last_cost, which
    // becomes the commodity's last cost price.
    static void applyRows(const QSqlDatabase &db, const QString &rowsSelect, const QVariantMap &params,
                          bool lastCost = false);

    // The average of a value over a quantity as the statements write it: SQLite divides two
    // integral values as integers (30 / 4 would give 7), and a quantity of 0 gives null.
    static QString average(const QString &value, const QString &quantity);
};
