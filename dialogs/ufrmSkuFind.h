/*
 * Declares a TfrmFindBase subclass, opened by TfrmSkuSelected, that adds just a constructor.
 */
#pragma once

#include "dialogs/zufind_global.h"
#include "framework/find/ufrmFindBase.h"

// SKU宝贝查询
class ZUFIND_EXPORT TfrmSkuFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmSkuFind(QWidget *parent = nullptr);
};
