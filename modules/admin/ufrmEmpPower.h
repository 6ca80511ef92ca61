#pragma once

#include "modules/admin/GrantWindow.h"

class QLabel;
class QLineEdit;

// "操作员权限": the systems and roles of each user; opens the menu and button grants of a user
// and, under a grant of its own, the role window.
class ZUPOWER_EXPORT TfrmEmpPower : public GrantWindow
{
    Q_OBJECT

public:
    explicit TfrmEmpPower(QWidget *parent = nullptr);

    SqlDataSet *users() const { return rows(); }
    GrantCheckList *roles() const { return m_roles; }

    // Saves the current user's systems and roles in one transaction.
    bool save();
    void locateUser();
    void openRoles();

protected:
    void readLists() override;
    QString listSql() const override;
    void showMenuGrants(TfrmMenuPower &dialog, int navId) override;
    void showModuleGrants(TfrmModulePower &dialog) override;

private:
    void userChanged();
    QString userCode() const;

    QLineEdit *m_code = nullptr;
    QLabel *m_name = nullptr;
    GrantCheckList *m_roles = nullptr;
};
