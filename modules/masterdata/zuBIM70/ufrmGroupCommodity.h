/*
 * Declares the bundle list window, which adds only its constructor to BundleListWindow.
 */
#pragma once

#include "modules/masterdata/zuBIM70/BundleListWindow.h"

// 组合商品管理
class ZUBIM_EXPORT TfrmGroupCommodity : public BundleListWindow
{
    Q_OBJECT

public:
    explicit TfrmGroupCommodity(QWidget *parent = nullptr);
};
