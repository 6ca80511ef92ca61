#pragma once

#include "framework/find/ufrmFindBase.h"
#include "modules/stock/zubrm_global.h"

// 采购订单查询: the search conditions of the order list.
class ZUBRM_EXPORT TfrmOrderFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmOrderFind(QWidget *parent = nullptr);
};
