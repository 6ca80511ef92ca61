#pragma once

#include "modules/stock/zubrm_global.h"

#include <QString>

class DocumentKind;
class SqlDataSet;

// The count sheet (盘点单) as a document kind without audit and cancel: check_state 0 "未汇总"
// until the list collects it (1 "已汇总"); only an uncollected sheet is saved. One commodity may
// stand on several rows (counted in several places).
class ZUBRM_EXPORT CountSheet
{
public:
    static const DocumentKind &kind();
    static void prepareMaster(SqlDataSet &master);
    static void prepareDetail(SqlDataSet &detail);
    // A commodity of the batch's snapshot for the storage, by code or bar code, priced at the
    // snapshot's averages (snapshot quantity not 0) or else at its own prices; parameters take_id,
    // storage_id, code. Brand and group are joined outer: a commodity without one can be counted.
    static QString lookupAtSnapshot();
    static QString lookupAtOwnPrices();
};
