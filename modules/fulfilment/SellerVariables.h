#pragma once

#include "modules/fulfilment/zupsm_global.h"

#include <QSqlDatabase>

// The seller's settings rows that every waybill template prints ("卖家姓名", "卖家地址", "卖家邮编",
// "卖家固定电话", "卖家手机号码"), set as report variables; a missing row gives an empty text.
class ZUPSM_EXPORT SellerVariables
{
public:
    static void add(const QSqlDatabase &db);
};
