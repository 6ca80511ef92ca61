#pragma once

#include "framework/master/GroupEditDialog.h"
#include "modules/masterdata/zuDDM70/zuddm_global.h"

// 商品类别: name and parent of a goods group.
class ZUDDM_EXPORT TfrmGoodsGroupEdit : public GroupEditDialog
{
    Q_OBJECT

public:
    explicit TfrmGoodsGroupEdit(QWidget *parent = nullptr);

};
