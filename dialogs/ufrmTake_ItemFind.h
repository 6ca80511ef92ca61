/*
 * Declares a TfrmFindBase subclass whose own part is a single constructor.
 */
#pragma once

#include "dialogs/zufind_global.h"
#include "framework/find/ufrmFindBase.h"

// 盘点查询
class ZUFIND_EXPORT TfrmTake_ItemFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmTake_ItemFind(QWidget *parent = nullptr);
};
