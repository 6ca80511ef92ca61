#pragma once

#include "framework/ufrmBase.h"
#include "modules/admin/zupower_global.h"

class DataGrid;
class MenuTreeView;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class SqlDataSet;

// "定义模块菜单": the menu tree of one system, built by dragging the commands of a library into
// folders; saved by MenuStore (one transaction, grants following their items).
class ZUPOWER_EXPORT TfrmMenu : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmMenu(QWidget *parent = nullptr);

    void ShowTreeView(int NavId);
    // Writes the tree; false (stored menu and tree unchanged) when refused or failed.
    bool SaveMenu(int NavId);
    void MenuPreview();

    MenuTreeView *menuTree() const { return m_menu; }
    QTreeWidget *commandTree() const { return m_commands; }
    SqlDataSet *libraries() const { return m_libs; }
    int navId() const { return m_navId; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openLibraries();
    void libraryChanged();
    void nodeSelected();
    void titleEdited(const QString &text);
    void applyTitle();
    void revertTitle();
    void setTitleButtons(bool visible);
    void addFolder(bool asChild);
    void deleteNode();
    void addPreviewEntries(QTreeWidgetItem *node, class QMenu *into);

    SqlDataSet *m_libs = nullptr;
    DataGrid *m_libGrid = nullptr;
    QTreeWidget *m_commands = nullptr;
    MenuTreeView *m_menu = nullptr;
    QLineEdit *m_title = nullptr;
    QPushButton *m_apply = nullptr;
    QPushButton *m_revert = nullptr;
    QMenuBar *m_menuBar = nullptr;
    int m_navId = 0;
    bool m_opened = false;
};
