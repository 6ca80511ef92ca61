/*
 * Declares the member search dialog, a TfrmFindBase of its own type.
 */
#pragma once

#include "dialogs/zufind_global.h"
#include "framework/find/ufrmFindBase.h"

// 会员资料查询
class ZUFIND_EXPORT TfrmVipCardFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmVipCardFind(QWidget *parent = nullptr);
};
