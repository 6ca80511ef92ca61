/*
 * Declares the sub-material list, which adds only its constructor to BundleListWindow.
 */
#pragma once

#include "modules/masterdata/zuBIM70/BundleListWindow.h"

// 产品子料管理
class ZUBIM_EXPORT TfrmSubCommodity : public BundleListWindow
{
    Q_OBJECT

public:
    explicit TfrmSubCommodity(QWidget *parent = nullptr);
};
