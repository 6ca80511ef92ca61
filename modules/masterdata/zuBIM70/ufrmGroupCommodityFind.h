/*
 * Declares the bundle search dialog, a thin subclass of BundleFind.
 */
#pragma once

#include "modules/masterdata/zuBIM70/BundleFind.h"

// 组合商品信息查询
class ZUBIM_EXPORT TfrmGroupCommodityFind : public BundleFind
{
    Q_OBJECT

public:
    explicit TfrmGroupCommodityFind(QWidget *parent = nullptr);
};
