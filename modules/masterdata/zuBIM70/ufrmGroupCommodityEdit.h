/*
 * Declares the bundle editor, which adds only its constructor to BundleEditWindow.
 */
#pragma once

#include "modules/masterdata/zuBIM70/BundleEditWindow.h"

// 组合商品编辑
class ZUBIM_EXPORT TfrmGroupCommodityEdit : public BundleEditWindow
{
    Q_OBJECT

public:
    explicit TfrmGroupCommodityEdit(QWidget *parent = nullptr);
};
