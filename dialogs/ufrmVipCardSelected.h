#pragma once

#include "dialogs/zufind_global.h"
#include "framework/pick/PickDialog.h"

// 选择会员: one member card in use; the opener reads vip_code of the current row.
class ZUFIND_EXPORT TfrmVipCardSelected : public PickDialog
{
    Q_OBJECT

public:
    explicit TfrmVipCardSelected(QWidget *parent = nullptr);

    static PickDescription pickDescription();
};
