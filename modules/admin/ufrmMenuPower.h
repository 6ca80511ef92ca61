#pragma once

#include "modules/admin/GrantTreeDialog.h"

// "设置菜单权限": the menu items of one system granted to a user or a role.
class ZUPOWER_EXPORT TfrmMenuPower : public GrantTreeDialog
{
    Q_OBJECT

public:
    explicit TfrmMenuPower(QWidget *parent = nullptr);

    void ShowTreeEmp(int NavId, const QString &EmpCode);
    void ShowTreeRole(int NavId, int RoleId);
    bool mySaveTreeEmp(const QString &EmpCode);
    bool mySaveTreeRole(int RoleId);

protected:
    void writeTree(bool forRole, const QVariant &subject) override;

private:
    void ShowTree(int NavId);
};
