#pragma once

#include "framework/find/ufrmFindBase.h"
#include "modules/stock/zubrm_global.h"

// 供应商退货单查询: the search conditions of the return list.
class ZUBRM_EXPORT TfrmRejectFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmRejectFind(QWidget *parent = nullptr);
};
