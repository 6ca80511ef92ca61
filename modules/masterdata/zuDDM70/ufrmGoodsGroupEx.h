/*
 * Declares the goods-group window, whose own part is a description that the constructor passes to
 * the generic tree.
 */
#pragma once

#include "framework/master/GroupTreeWindow.h"
#include "modules/masterdata/zuDDM70/zuddm_global.h"

// 商品类别设置: the goods-group tree.
class ZUDDM_EXPORT TfrmGoodsGroupEx : public GroupTreeWindow
{
    Q_OBJECT

public:
    explicit TfrmGoodsGroupEx(QWidget *parent = nullptr);

    static GroupTreeDescription treeDescription();
};
