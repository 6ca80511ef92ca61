#pragma once

#include "framework/master/MasterListWindow.h"
#include "modules/masterdata/zuBIM70/zubim_global.h"

// 自动橱窗设置: the showcase list (tb_recommend), the items the service puts into the platform's
// showcase. "新增" is the item picker: the ticked items (of any shop, not yet in the list) go in
// with is_recommend 0, all of them in one transaction or, with the error, none.
class ZUBIM_EXPORT TfrmRecommend : public MasterListWindow
{
    Q_OBJECT

public:
    explicit TfrmRecommend(QWidget *parent = nullptr);

    static MasterDescription masterDescription();

protected:
    bool runDialog(bool inserting) override;

private:
    void addItems();
};
