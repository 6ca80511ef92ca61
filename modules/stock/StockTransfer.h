#pragma once

#include "modules/stock/zubrm_global.h"

#include <QString>

class DocumentKind;
class SqlDataSet;

// The storage transfer (仓库调拨单) as a document kind: commodities from an output storage to an
// input storage at the output storage's average prices.
class ZUBRM_EXPORT StockTransfer
{
public:
    static const DocumentKind &kind();
    static void prepareMaster(SqlDataSet &master);
    // Rows with the output storage's current stock (stock) and the commodity's descriptions.
    static void prepareDetail(SqlDataSet &detail);
    static QString listSelect();
};
