#pragma once

#include "framework/ufrmBase.h"
#include "modules/admin/zupower_global.h"

class DataGrid;
class GrantCheckList;
class QLabel;
class QLineEdit;
class SqlDataSet;

// "操作员权限": the systems and roles of each user; opens the menu and button grants of a user
// and, under a grant of its own, the role window.
class ZUPOWER_EXPORT TfrmEmpPower : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmEmpPower(QWidget *parent = nullptr);

    SqlDataSet *users() const { return m_users; }
    GrantCheckList *systems() const { return m_systems; }
    GrantCheckList *roles() const { return m_roles; }

    // Saves the current user's systems and roles in one transaction.
    bool save();
    void locateUser();
    void openMenuPower();
    void openModulePower();
    void openRoles();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void userChanged();
    void fillRoles();

    SqlDataSet *m_users = nullptr;
    DataGrid *m_grid = nullptr;
    QLineEdit *m_code = nullptr;
    QLabel *m_name = nullptr;
    GrantCheckList *m_systems = nullptr;
    GrantCheckList *m_roles = nullptr;
    bool m_opened = false;
};
