#pragma once

#include "framework/master/MasterListWindow.h"
#include "modules/members/zucrm_global.h"

// 会员分组定义: the shops' member groups. Every new, renamed, moved or removed group is queued for
// the platform in the transaction that writes it.
class ZUCRM_EXPORT TfrmTBGroup : public MasterListWindow
{
    Q_OBJECT

public:
    explicit TfrmTBGroup(QWidget *parent = nullptr);

    static MasterDescription masterDescription();

protected:
    MasterEditDialog *createDialog() override;
    bool runDialog(bool inserting) override;

private:
    // The shop and name of the row being changed, as stored before the dialog.
    QString m_oldNick;
    QString m_oldName;
};
