#pragma once

#include "framework/find/ufrmFindBase.h"
#include "modules/fulfilment/zupsm_global.h"

class SearchConditions;

// 销售退款查询: the search conditions of the refund terminal.
class ZUPSM_EXPORT TfrmResultFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmResultFind(QWidget *parent = nullptr);

    // The conditions of the filled editors, in the editors' order, every value bound.
    void conditions(SearchConditions &conditions) const;
};
