#pragma once

#include "framework/master/MasterListWindow.h"
#include "modules/stock/zubrm_global.h"

// 待发信息查询: the SMS outbox as the sms terminal will send it; rows can be browsed, printed,
// exported and deleted.
class ZUBRM_EXPORT TfrmSmsSend : public MasterListWindow
{
    Q_OBJECT

public:
    explicit TfrmSmsSend(QWidget *parent = nullptr);

    static MasterDescription masterDescription();
    // "发货信息" for 0, "广告信息" for 1, empty for anything else.
    static QString sortName(const QVariant &sort);
};
