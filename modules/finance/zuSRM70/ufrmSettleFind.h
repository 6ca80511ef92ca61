#pragma once

#include "framework/find/ufrmFindBase.h"
#include "modules/finance/zuSRM70/zusrm_global.h"

// 结算单查询: the search conditions of the settlement list.
class ZUSRM_EXPORT TfrmSettleFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmSettleFind(QWidget *parent = nullptr);
};
