/*
 * Specialises the generic group-tree window for suppliers; its tree description can be read
 * without creating a window.
 */
#pragma once

#include "framework/master/GroupTreeWindow.h"
#include "modules/masterdata/zuDDM70/zuddm_global.h"

// 供应商组别设置: the supplier-group tree.
class ZUDDM_EXPORT TfrmSupplierGroupEx : public GroupTreeWindow
{
    Q_OBJECT

public:
    explicit TfrmSupplierGroupEx(QWidget *parent = nullptr);

    static GroupTreeDescription treeDescription();
};
