#pragma once

#include "framework/document/DocumentKind.h"
#include "modules/stock/zubrm_global.h"

#include <QString>

class SqlDataSet;

// What the stock and price document kinds describe alike: their messages, their tables' update
// statements and the calculated state name.
class ZUBRM_EXPORT StockKindSupport
{
public:
    // The messages of a kind whose name is written with its brackets ("库存【调整单】").
    static DocumentMessages messages(const QString &bracketedName);
    // Update, insert and delete statements writing `columns` (comma-separated) of `table`; the
    // update and delete address a row by `where` (":OLD_..." values).
    static void setTableUpdates(SqlDataSet &set, const QString &table, const QString &columns,
                                const QString &where);
    // The calculated state_name of a master row.
    static void addStateName(SqlDataSet &master, const DocumentKind &kind);
};
