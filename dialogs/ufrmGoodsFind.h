/*
 * Declares a TfrmFindBase subclass with just a constructor, which lays out the criteria.
 */
#pragma once

#include "dialogs/zufind_global.h"
#include "framework/find/ufrmFindBase.h"

// 主商品资料查询
class ZUFIND_EXPORT TfrmGoodsFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmGoodsFind(QWidget *parent = nullptr);
};
