#pragma once

#include "framework/find/ufrmFindBase.h"
#include "modules/finance/zuSRM70/zusrm_global.h"

// 结算单查询 and 付款单查询: the search conditions of the settlement and payment lists.
class ZUSRM_EXPORT TfrmSettleFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmSettleFind(QWidget *parent = nullptr);
};

class ZUSRM_EXPORT TfrmPayFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmPayFind(QWidget *parent = nullptr);
};
