#pragma once

#include "dialogs/zufind_global.h"
#include "framework/pick/PickDialog.h"

// 选择主商品: main goods rows (zu_goods), several ticked into q_selected or one in single choice.
class ZUFIND_EXPORT TfrmGoodsSelected : public PickDialog
{
    Q_OBJECT

public:
    explicit TfrmGoodsSelected(QWidget *parent = nullptr);

    static PickDescription pickDescription();
};
