#pragma once

#include "dialogs/zufind_global.h"
#include "framework/find/ufrmFindBase.h"

// 分销产品资料查询: its product-line list shows the lines of the shop FNick names, or of every shop
// when FNick is empty.
class ZUFIND_EXPORT TfrmFxProductFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmFxProductFind(QWidget *parent = nullptr);

    QString FNick;

protected:
    void prepareEditors() override;
};
