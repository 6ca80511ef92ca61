#pragma once

#include "dialogs/zufind_global.h"

#include <QString>

class SearchConditions;
class TfrmFindBase;

// The conditions the item searches (TfrmItemFind, TfrmSkuFind) give for the shops' platform
// items, written once for the pick dialogs and the items window. Each applies only when its
// editor's trimmed text is not empty; values are bound.
struct ZUFIND_EXPORT ItemSearch
{
    // The column the merchant code (cxTextEdit4) compares; empty when the window does not use it.
    QString merchantCodeColumn;
    // Whether the SKU id editor (cxTextEdit5) is read.
    bool skuId = false;

    void addConditions(const TfrmFindBase &find, SearchConditions &conditions) const;

    // The shop's category tree rows for the shop bound as :nick.
    static QString categoryTreeSql();
};
