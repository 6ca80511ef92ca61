#pragma once

#include "framework/find/ufrmFindBase.h"
#include "modules/stock/zubrm_global.h"

// 短信定制单查询: the search conditions of the SMS document list (dates, number, a recipient's
// mobile or leading text, the message, persons, states), read by name by the list.
class ZUBRM_EXPORT TfrmSmsFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmSmsFind(QWidget *parent = nullptr);
};
