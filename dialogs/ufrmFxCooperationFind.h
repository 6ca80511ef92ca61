/*
 * Declares a TfrmFindBase subclass whose constructor is its only addition of its own.
 */
#pragma once

#include "dialogs/zufind_global.h"
#include "framework/find/ufrmFindBase.h"

// 分销合作关系查询
class ZUFIND_EXPORT TfrmFxCooperationFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmFxCooperationFind(QWidget *parent = nullptr);
};
