#pragma once

#include "framework/master/MasterEditDialog.h"
#include "modules/members/zucrm_global.h"

// 会员分组资料: a group's shop and name.
class ZUCRM_EXPORT TfrmTBGroupEdit : public MasterEditDialog
{
    Q_OBJECT

public:
    explicit TfrmTBGroupEdit(MasterDescription description, QWidget *parent = nullptr);

    // Offers the shops' nicks; a nick that is not among them (a shop since removed) comes first.
    void ShowNick(const QString &Nick);
};
