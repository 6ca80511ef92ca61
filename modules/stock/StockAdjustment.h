#pragma once

#include "modules/stock/zubrm_global.h"

#include <QString>

class DocumentKind;
class SqlDataSet;

// The stock adjustment (库存调整单) as a document kind: a signed quantity per commodity in one
// storage; the statements of its two queries, shared by its window, its list and the stocktaking.
class ZUBRM_EXPORT StockAdjustment
{
public:
    static const DocumentKind &kind();
    static void prepareMaster(SqlDataSet &master);
    // Rows with the commodity's bar code, style, colour, the goods' name, unit, item and brand;
    // the calculated sum_cost_price.
    static void prepareDetail(SqlDataSet &detail);
    static QString listSelect();
};
