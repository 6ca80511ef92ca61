#pragma once

#include "framework/find/ufrmFindBase.h"
#include "modules/fulfilment/zupsm_global.h"

class SearchConditions;

// 销售订单查询: the search conditions of the platform orders' terminal.
class ZUPSM_EXPORT TfrmSellFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmSellFind(QWidget *parent = nullptr);

    // The conditions of the filled editors, in the editors' order, every value bound.
    void conditions(SearchConditions &conditions) const;
};
