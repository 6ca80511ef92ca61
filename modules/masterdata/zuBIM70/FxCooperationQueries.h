#pragma once

#include "framework/find/SearchConditions.h"
#include "modules/masterdata/zuBIM70/zubim_global.h"

#include <QString>

class TfrmFindBase;

// The statements of the cooperations window, the conditions of its search dialog
// (TfrmFxCooperationFind) and the names it shows for the platform's codes.
class ZUBIM_EXPORT FxCooperationQueries
{
public:
    // Every cooperation with its grade's name; conditions are appended as " and ...".
    static QString cooperationSql();
    // The product lines of one cooperation (:cooperate_id), those of its supplier's shop.
    static QString productLineSql();

    // One condition per filled editor; the "to" dates include their own day.
    static SearchConditions conditions(const TfrmFindBase &find);

    // "代销" for AGENT, "经销" for DEALER, empty otherwise.
    static QString tradeTypeName(const QString &tradeType);
    // The names of the payment ways the comma-separated list holds, in a fixed order, joined by ",".
    static QString authPaywayName(const QString &authPayway);
    // "正常", "终止", "终止中.." for NORMAL, END, ENDING; empty otherwise.
    static QString statusName(const QString &status);
};
