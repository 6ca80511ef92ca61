/*
 * Declares the sub-material editor, which adds only its constructor to BundleEditWindow.
 */
#pragma once

#include "modules/masterdata/zuBIM70/BundleEditWindow.h"

// 产品子料编辑
class ZUBIM_EXPORT TfrmSubCommodityEdit : public BundleEditWindow
{
    Q_OBJECT

public:
    explicit TfrmSubCommodityEdit(QWidget *parent = nullptr);
};
