#pragma once

#include "framework/find/ufrmFindBase.h"
#include "modules/stock/zubrm_global.h"

// 自动上架设置查询: the search conditions of the schedule list (number, week day, item id, title,
// shop).
class ZUBRM_EXPORT TfrmListingFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmListingFind(QWidget *parent = nullptr);
};
