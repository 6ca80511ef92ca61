#pragma once

#include "modules/members/zucrm_global.h"

#include <QString>

class DocumentKind;
class SqlDataSet;

// The points redemption (积分兑换单) as a document kind, and the statements of its queries.
class ZUCRM_EXPORT VipSwapDocument
{
public:
    static const DocumentKind &kind();

    // q_master: the document with the member's name and type (parameter vipswap_id); state_name.
    static void prepareMaster(SqlDataSet &master);
    // q_detail: the gifts ordered by seq with the commodity's and goods' columns; sum_sales_price.
    static void prepareDetail(SqlDataSet &detail);
    // The list's statement before its conditions.
    static QString listSelect();
};
