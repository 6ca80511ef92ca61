#pragma once

#include "framework/find/ufrmFindBase.h"
#include "modules/masterdata/zuBIM70/BundleDescription.h"
#include "modules/masterdata/zuBIM70/zubim_global.h"

// The search of a bundle list: bundle code and name, component code and name (cxTextEdit1-4).
class ZUBIM_EXPORT BundleFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit BundleFind(const BundleDescription &description, QWidget *parent = nullptr);
};
