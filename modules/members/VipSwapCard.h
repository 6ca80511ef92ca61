#pragma once

#include "modules/members/zucrm_global.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// What a redemption's header takes from the member card typed into it: only a card that is not
// disabled is found; its remaining points (earned minus redeemed, 0 without totals) bound the
// points the document may redeem.
class ZUCRM_EXPORT VipSwapCard
{
public:
    bool found = false;
    QString vipName;
    QVariant typeId;
    double remaining = 0;

    static VipSwapCard find(const QSqlDatabase &db, const QString &vipCode);
    // The points to keep when the user typed `typed`: never more than the card has left.
    static double boundedPoints(double typed, double remaining) { return typed > remaining ? remaining : typed; }
};
