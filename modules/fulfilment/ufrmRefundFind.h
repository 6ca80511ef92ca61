#pragma once

#include "framework/find/ufrmFindBase.h"
#include "modules/fulfilment/zupsm_global.h"

// 销售退货单查询: the search conditions of the refund document list.
class ZUPSM_EXPORT TfrmRefundFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmRefundFind(QWidget *parent = nullptr);
};
