#pragma once

#include "dialogs/zufind_global.h"
#include "framework/find/SearchConditions.h"

#include <QString>

class TfrmFindBase;

// The statements of the windows that list distribution products (fx_Product) with their SKUs
// (fx_Sku), and the conditions of their search dialog (TfrmFxProductFind). The product line's
// name is always aliased name_1, so it never shadows the product's own name.
class ZUFIND_EXPORT FxProductQueries
{
public:
    // Every product with its line's name; conditions are appended as " and ...".
    static QString productSql();
    // The SKUs of one product, its pid bound as :pid.
    static QString skuSql();

    // One condition per filled editor of the search dialog; blank editors add none.
    static SearchConditions conditions(const TfrmFindBase &find);

    // The platform's codes behind the search dialog's fixed lists.
    static QString postageType(const QString &entry);
    static QString publishStatus(const QString &entry);
    // Every trade type whose code the entry names (AGENT, DEALER, ALL).
    static QStringList tradeTypes(const QString &entry);
};
