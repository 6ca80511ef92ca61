#pragma once

#include "framework/find/ufrmFindBase.h"
#include "modules/stock/zubrm_global.h"

// 进货单查询: the search conditions of the receipt list.
class ZUBRM_EXPORT TfrmPurchFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmPurchFind(QWidget *parent = nullptr);
};
