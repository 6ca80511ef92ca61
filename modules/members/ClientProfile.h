#pragma once

#include "modules/members/zucrm_global.h"

#include <QString>

class SqlDataSet;

// The queries of the customer profile. One key is at once a member card number and a platform
// buyer nick; each query takes it as its parameter (the trimmed key).
class ZUCRM_EXPORT ClientProfile
{
public:
    // The card with its totals and type; sy_integral and state_name. Parameter vip_code.
    static void prepareCard(SqlDataSet &card);
    // The buyer's platform order lines and the card's counter-sale lines in one list by pay_time;
    // status_name. Parameter key.
    static void preparePurchases(SqlDataSet &purchases);
    // The card's audited redemptions. Parameter vip_code.
    static void prepareRedemptions(SqlDataSet &redemptions);
    // The buyer's customer-service statistics. Parameter buyer_nick.
    static void prepareChats(SqlDataSet &chats);
    // The shown name of a platform trade status; empty for one not listed.
    static QString statusName(const QString &status);
};
