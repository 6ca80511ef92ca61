#pragma once

#include "framework/find/ufrmFindBase.h"
#include "modules/members/zucrm_global.h"

class QListWidget;

// 店铺会员管理查询: the member search's conditions. The member window reads the editors by name.
class ZUCRM_EXPORT TfrmCrmMemberFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmCrmMemberFind(QWidget *parent = nullptr);

    // The platform ids of the ticked groups, in list order.
    QVariantList checkedGroupIds() const;
    QListWidget *groupList() const { return m_groups; }

protected:
    void prepareEditors() override;

private:
    QListWidget *m_groups = nullptr;
};
