#pragma once

#include "framework/document/DocumentKind.h"
#include "modules/stock/zubrm_global.h"

#include <QString>

class SqlDataSet;

// The four price adjustments: one document kind described four times. Each row carries an
// article's old price and the new one; the audit's procedure writes the new prices.
class ZUBRM_EXPORT PriceAdjustment
{
public:
    enum class Which { CommodityCost, CommoditySales, GoodsSales, GoodsCost };

    struct Description
    {
        Which which;
        QString className;     // TfrmAdjust_cPrice
        QString caption;       // 进价调整单
        QString word;          // adjust_cprice
        bool commodityLevel;   // rows are commodities (else main goods items)
        QString codeColumn;    // commodity_code / goods_code
        QString codeCaption;   // 商品代码 / 主商品代码
        QString oldColumn;     // cost_price, "原进价"
        QString oldCaption;
        QString newColumn;     // newcost_price, "新进价"
        QString newCaption;
        QString limitColumn;   // the price the new one is held against, from the article
        QString limitCaption;
        bool newAtMostLimit;   // cost kinds: new <= limit; sales kinds: new >= limit
        QString limitMessage;  // "进价不能大于售价！"
        DocumentKind kind;
    };

    static const Description &description(Which which);
    static const Description *byClassName(const QString &className);

    static void prepareMaster(SqlDataSet &master, const Description &d);
    static void prepareDetail(SqlDataSet &detail, const Description &d);
    // The article's columns for a typed code (commodity kinds: code or bar code of an enabled
    // commodity; goods kinds: the goods code, any state); parameter code.
    static QString lookup(const Description &d);
    static QString listSelect(const Description &d);

    // The new-price check: both prices are compared as whole numbers (halves to the even one).
    // Returns the whole number to put into the cell when the new price breaks the limit; null
    // when it passes, or when either price is empty (nothing to compare).
    static QVariant limitCorrection(const Description &d, const QVariant &newPrice, const QVariant &limit);
};
