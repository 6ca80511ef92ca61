/*
 * Declares a TfrmFindBase subclass that adds only its constructor, which creates the editors.
 */
#pragma once

#include "dialogs/zufind_global.h"
#include "framework/find/ufrmFindBase.h"

// 商品信息查询
class ZUFIND_EXPORT TfrmCommodityFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmCommodityFind(QWidget *parent = nullptr);
};
