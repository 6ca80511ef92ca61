#pragma once

#include "framework/find/ufrmFindBase.h"
#include "modules/stock/zubrm_global.h"

// 采购订单查询 and 供应商退货单查询: the search conditions of the order and return lists.
class ZUBRM_EXPORT TfrmOrderFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmOrderFind(QWidget *parent = nullptr);
};

class ZUBRM_EXPORT TfrmRejectFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmRejectFind(QWidget *parent = nullptr);
};
