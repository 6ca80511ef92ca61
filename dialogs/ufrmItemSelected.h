#pragma once

#include "dialogs/zufind_global.h"
#include "framework/pick/PickDialog.h"

// 选择宝贝: the shops' platform items (tb_item), shop by shop, several or one.
class ZUFIND_EXPORT TfrmItemSelected : public PickDialog
{
    Q_OBJECT

public:
    explicit TfrmItemSelected(QWidget *parent = nullptr);

    static PickDescription pickDescription();
};
