#pragma once

#include "modules/fulfilment/OrderSource.h"
#include "modules/fulfilment/zupsm_global.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

class SearchConditions;

// The statements of an order terminal's list: one row per order line with its order, mapped
// commodity and status names. The tabs, the opening list and the search each put one condition
// behind the common statement; the search conditions (bound values) come last.
class ZUPSM_EXPORT OrderLineQuery
{
public:
    enum Tab { AllOrders, NotShipped, Shipped, NotPicked, Picked, Finished, Closed, Refunds, TabCount };

    // The captions of the tabs, in order.
    static QStringList tabCaptions();

    // The whole statement: the common part, then condition (" and ..." or empty), then the
    // search's conditions.
    static QString statement(const OrderSource &source, const QString &condition, const QString &search);
    static QString tabCondition(const OrderSource &source, int tab);
    // The opening list: today's unpicked lines of live orders.
    static QString openingCondition(const OrderSource &source);
    // What every search lists: unpicked lines.
    static QString searchCondition(const OrderSource &source);

    // The order's creation-time column (dates of the search and the opening list).
    static QString createdColumn(const OrderSource &source);
    // Conditions on the creation date: from the start of `from`; up to the end of `to` (the
    // whole day included).
    static void addCreatedFrom(SearchConditions &conditions, const OrderSource &source, const QDate &from);
    static void addCreatedTo(SearchConditions &conditions, const OrderSource &source, const QDate &to);
};
