#pragma once

#include "framework/find/ufrmFindBase.h"
#include "modules/finance/zuProofD70/zuproof_global.h"

// 资金流水凭证查询: the search conditions of the voucher list.
class ZUPROOF_EXPORT TfrmProofFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmProofFind(QWidget *parent = nullptr);
};
