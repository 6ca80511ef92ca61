#pragma once

#include "modules/stock/zubrm_global.h"

#include <QString>

class DocumentKind;
class SqlDataSet;

// The listing schedule (宝贝自动上架) as a document kind without states: a week day and a time of
// day (tb_listing_time) and the items to put on sale then (tb_listing), which the upload run of
// the service reads per shop. The schedule window, its list and its search share these statements.
class ZUBRM_EXPORT ListingSchedule
{
public:
    static const DocumentKind &kind();

    // q_master: the schedule's row, parameter listing_id; writes its three columns.
    static void prepareMaster(SqlDataSet &master);
    // q_detail: the schedule's items with title, price and merchant code of the item, ordered by
    // shop and item, parameter listing_id; inserts and deletes rows (an item's flag is the
    // service's and is never written back).
    static void prepareDetail(SqlDataSet &detail);
    // The list's statement before its conditions: schedules with the week day's name.
    static QString listSelect();
};
