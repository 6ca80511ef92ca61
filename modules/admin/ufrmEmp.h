#pragma once

#include "framework/ufrmBase.h"
#include "modules/admin/zupower_global.h"

class DataGrid;
class QLineEdit;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class SqlDataSet;

// "用户管理": the department tree and the users. The list never reads a password record.
class ZUPOWER_EXPORT TfrmEmp : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmEmp(QWidget *parent = nullptr);

    SqlDataSet *users() const { return m_users; }
    QTreeWidget *departments() const { return m_tree; }
    DataGrid *grid() const { return m_grid; }

    // The toolbar's and the department menu's actions.
    void addUser();
    void editUser();
    bool deleteUser();
    void findUsers();
    void refresh();
    void exportUsers();
    void printUsers();
    void previewUsers();
    // The column chooser; the layout it saves is applied again the next time the window opens.
    void chooseColumns();
    void addDepartment();
    void editDepartment();
    void deleteDepartment();
    // The node of a department, nullptr when none.
    QTreeWidgetItem *departmentNode(int departId) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openUsers(const QString &conditions = {}, const QVariantMap &params = {});
    void loadTree();
    void nodeSelected();
    int selectedDepartment() const;

    SqlDataSet *m_users = nullptr;
    DataGrid *m_grid = nullptr;
    QTreeWidget *m_tree = nullptr;
    QLineEdit *m_find = nullptr;
    QMenu *m_departMenu = nullptr;
    bool m_opened = false;
};
