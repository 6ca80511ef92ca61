/*
 * Declares the sub-material search dialog, a thin subclass of BundleFind.
 */
#pragma once

#include "modules/masterdata/zuBIM70/BundleFind.h"

// 产品子料信息查询
class ZUBIM_EXPORT TfrmSubCommodityFind : public BundleFind
{
    Q_OBJECT

public:
    explicit TfrmSubCommodityFind(QWidget *parent = nullptr);
};
