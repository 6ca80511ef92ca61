#pragma once

#include "framework/find/ufrmFindBase.h"
#include "modules/finance/zuProofD70/zuproof_global.h"

// 收支项目查询: code and name of the items the item picker lists.
class ZUPROOF_EXPORT TfrmBtypeFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmBtypeFind(QWidget *parent = nullptr);
};
