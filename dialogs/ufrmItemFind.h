/*
 * Declares a TfrmFindBase subclass that adds a constructor and no other members.
 */
#pragma once

#include "dialogs/zufind_global.h"
#include "framework/find/ufrmFindBase.h"

// 宝贝资料查询
class ZUFIND_EXPORT TfrmItemFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmItemFind(QWidget *parent = nullptr);
};
