#pragma once

#include "framework/ufrmBase.h"
#include "modules/admin/zupower_global.h"

class DataGrid;
class GrantCheckList;
class SqlDataSet;

// "角色权限": the roles and the systems granted to each; opens the menu and button grants of a role.
class ZUPOWER_EXPORT TfrmRolePower : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmRolePower(QWidget *parent = nullptr);

    SqlDataSet *roles() const { return m_roles; }
    GrantCheckList *systems() const { return m_systems; }

    void addRole();
    bool deleteRole();
    // Applies the role list and the current role's systems in one transaction.
    bool save();
    void openMenuPower();
    void openModulePower();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void roleChanged();
    QVariant currentRoleId() const;

    SqlDataSet *m_roles = nullptr;
    DataGrid *m_grid = nullptr;
    GrantCheckList *m_systems = nullptr;
    bool m_opened = false;
    bool m_saving = false; // the cursor walks the rows: the check list keeps its ticks
};
