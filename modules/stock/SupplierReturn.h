#pragma once

#include "modules/stock/zubrm_global.h"

#include <QString>

class DocumentKind;
class SqlDataSet;

// The return to a supplier (退货单) as a document kind, and the statements of its queries.
class ZUBRM_EXPORT SupplierReturn
{
public:
    static const DocumentKind &kind();

    // q_master: the return with its supplier's and storage's names; parameter reject_id.
    static void prepareMaster(SqlDataSet &master);
    // q_detail: the rows with the commodity's columns and, as stock, the quantity the return's
    // storage holds (null without a stock row); parameters storage_id and reject_id.
    static void prepareDetail(SqlDataSet &detail);
    static QString listSelect();

    // The quantity check of a row: both taken as whole numbers (halves to the even neighbour); a
    // missing stock row counts as 0. Returns the quantity the row may keep.
    static double allowedQuantity(const QVariant &quantity, const QVariant &stock, bool *cut);
};
