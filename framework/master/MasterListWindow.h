#pragma once

#include "framework/master/MasterDescription.h"
#include "framework/ufrmBase.h"

class DataGrid;
class MasterEditDialog;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The list window of every master-data description: a toolbar, an optional group tree whose node
// filters the loaded rows on exactly its group, a search box whose text paints matching cells red,
// the grid with its row-count caption, and the edit dialog for "新增" and "修改". A find replaces
// the list statement with the default select and the search dialog's bound conditions until the
// next find; "刷新" reopens the current statement. Either asks first when the list holds edits
// not saved yet (typed into the grid's editable columns): Cancel keeps them for "保存".
//
// Toolbar object names the mechanism knows (description.toolbar lists those shown, in order):
// m_LBNew, m_LBEdit, m_LBDel, m_LBFind, m_LBRefresh, m_LBSave, m_LBExcel, m_LBPrint, m_LBPreview,
// m_LBTCol, m_LBClose. A window adds its own with addToolButton().
class ZUBASE_EXPORT MasterListWindow : public TfrmBase
{
    Q_OBJECT

public:
    explicit MasterListWindow(MasterDescription description, QWidget *parent = nullptr);
    ~MasterListWindow() override;

    const MasterDescription &description() const { return m_description; }
    SqlDataSet *listQuery() const { return m_list; }
    DataGrid *grid() const { return m_grid; }
    QTreeWidget *tree() const { return m_tree; }
    QString countText() const;
    QString gridLayoutKey() const;

    // Handlers, as the toolbar, the grid and the tree call them.
    void newClick();
    void editClick();
    void deleteClick();
    void findClick();
    void refreshClick();
    void saveClick();
    void excelClick();
    // The list grid's; a window with a second grid may act on the one the user was in.
    virtual void printClick(bool preview);
    virtual void columnsClick();
    void closeClick();
    void nodeChanged(QTreeWidgetItem *node);
    void searchChanged(const QString &text);

    // The group of the chosen tree node, 0 for the root or none.
    int currentGroup() const;

protected:
    void showEvent(QShowEvent *event) override;
    // The dialog for a row; the window's own dialog class where it has one.
    virtual MasterEditDialog *createDialog();
    // Runs the dialog on the list's appended or current row; true when it ended with OK.
    virtual bool runDialog(bool inserting);
    QToolButton *addToolButton(const QString &name, const QString &text, const std::function<void()> &handler);
    QToolBar *toolbar() const { return m_toolbar; }
    // Puts a pane (a tab of rows that belong to the current row) below the grid, behind a splitter.
    void setLowerPane(QWidget *pane);

    SqlDataSet *m_list = nullptr;

private:
    // True when reloading the list loses nothing, or the user agrees to drop the edits not saved
    // yet; action names what would reload it ("刷新", "查找").
    bool mayDropEdits(const QString &action);
    // False when the description wants the focus in the grid and it is elsewhere.
    bool gridActionAllowed() const;
    void build();
    void FormShow();
    void updateCount();

    MasterDescription m_description;
    QToolBar *m_toolbar = nullptr;
    QTreeWidget *m_tree = nullptr;
    QLineEdit *m_search = nullptr;
    DataGrid *m_grid = nullptr;
    QLabel *m_count = nullptr;
    bool m_shown = false;
};
