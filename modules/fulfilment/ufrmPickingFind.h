#pragma once

#include "framework/find/ufrmFindBase.h"
#include "modules/fulfilment/zupsm_global.h"

// 发货单查询: the search conditions of the picking list.
class ZUPSM_EXPORT TfrmPickingFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmPickingFind(QWidget *parent = nullptr);
};
