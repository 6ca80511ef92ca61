#pragma once

#include "framework/find/ufrmFindBase.h"
#include "modules/members/zucrm_global.h"

// 会员积分换礼查询: the search conditions of the redemption list (dates, number, member, gift
// commodity, brand, member type, member name, persons, states), read by name by the list.
class ZUCRM_EXPORT TfrmVipSwapFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmVipSwapFind(QWidget *parent = nullptr);
};
