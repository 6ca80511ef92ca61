#pragma once

#include "framework/find/ufrmFindBase.h"
#include "modules/finance/zuSRM70/zusrm_global.h"

// 付款单查询: the search conditions of the payment list.
class ZUSRM_EXPORT TfrmPayFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmPayFind(QWidget *parent = nullptr);
};
