/*
 * Declares a TfrmFindBase subclass; the constructor is all it adds itself.
 */
#pragma once

#include "dialogs/zufind_global.h"
#include "framework/find/ufrmFindBase.h"

// 供应商资料查询
class ZUFIND_EXPORT TfrmSupplierFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmSupplierFind(QWidget *parent = nullptr);
};
