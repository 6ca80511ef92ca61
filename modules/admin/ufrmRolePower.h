#pragma once

#include "modules/admin/GrantWindow.h"

// "角色权限": the roles and the systems granted to each; opens the menu and button grants of a role.
class ZUPOWER_EXPORT TfrmRolePower : public GrantWindow
{
    Q_OBJECT

public:
    explicit TfrmRolePower(QWidget *parent = nullptr);

    SqlDataSet *roles() const { return rows(); }

    void addRole();
    bool deleteRole();
    // Applies the role list and the current role's systems in one transaction.
    bool save();

protected:
    QString listSql() const override;
    void checkGrantable() const override;
    void showMenuGrants(TfrmMenuPower &dialog, int navId) override;
    void showModuleGrants(TfrmModulePower &dialog) override;

private:
    void roleChanged();
    QVariant currentRoleId() const;

    bool m_saving = false; // the cursor walks the rows: the check list keeps its ticks
};
