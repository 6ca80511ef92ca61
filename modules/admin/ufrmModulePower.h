#pragma once

#include "modules/admin/GrantTreeDialog.h"

// "设置模块权限": the toolbar buttons of the module windows granted to a user or a role, one top
// node per window class.
class ZUPOWER_EXPORT TfrmModulePower : public GrantTreeDialog
{
    Q_OBJECT

public:
    static constexpr int ClassRole = 0x0100;
    static constexpr int ButtonRole = 0x0101;

    explicit TfrmModulePower(QWidget *parent = nullptr);

    void ShowTreeEmp(const QString &EmpCode);
    void ShowTreeRole(int RoleId);
    bool mySaveTreeEmp(const QString &EmpCode);
    bool mySaveTreeRole(int RoleId);

protected:
    void writeTree(bool forRole, const QVariant &subject) override;

private:
    void ShowTree();
};
