#pragma once

#include "framework/master/GroupTreeDescription.h"
#include "framework/ufrmBase.h"

class DataGrid;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

// The editor of a group tree (GroupTreeDescription): the tree with its popup menu PopupMenu1
// (N1 add, N2 change, N3 delete, disabled on the root), and the table's rows in a grid that the
// chosen node filters to its direct children. The rules are GroupTreeStore's: the change dialog
// never offers the group itself or any of its descendants as parent, and a delete takes the whole
// subtree, refused while any group of it has members.
class ZUBASE_EXPORT GroupTreeWindow : public TfrmBase
{
    Q_OBJECT

public:
    explicit GroupTreeWindow(GroupTreeDescription description, QWidget *parent = nullptr);
    ~GroupTreeWindow() override;

    QTreeWidget *tree() const { return m_tree; }
    DataGrid *grid() const { return m_grid; }
    QMenu *popupMenu() const { return m_menu; }
    SqlDataSet *groups() const { return m_groups; }
    QString countText() const;

    void addClick();
    void changeClick();
    void deleteClick();
    void refreshClick();
    // Enables the menu's items for the selected node (N3 not on the root).
    void preparePopup();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void fillTree(int select);
    void nodeChanged(QTreeWidgetItem *node);
    QTreeWidgetItem *nodeOf(int groupId) const;
    int selectedGroup() const;
    void updateCount();

    GroupTreeDescription m_description;
    QTreeWidget *m_tree = nullptr;
    QMenu *m_menu = nullptr;
    DataGrid *m_grid = nullptr;
    SqlDataSet *m_groups = nullptr;
    QLabel *m_count = nullptr;
    bool m_shown = false;
};
