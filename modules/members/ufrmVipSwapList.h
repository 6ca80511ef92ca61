#pragma once

#include "framework/document/DocumentListWindow.h"
#include "modules/members/zucrm_global.h"

// 会员积分换礼报表: the redemptions found by the search dialog, with the member's name, a count
// and the sum of the points redeemed; a double click opens the document.
class ZUCRM_EXPORT TfrmVipSwapList : public DocumentListWindow
{
    Q_OBJECT

public:
    explicit TfrmVipSwapList(QWidget *parent = nullptr);

protected:
    DocumentSearchConditions conditionsFrom(const TfrmFindBase &find) const override;
};
