#pragma once

#include "framework/pick/PickDescription.h"
#include "framework/ufrmBase.h"

#include <QVariantMap>

class DataGrid;
class QLabel;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class ShopBrowser;
class SqlDataSet;

// The one pick dialog: a category tree on the left; on the right the count, the result grid over
// the main dataset with its tick column and, below a splitter, the selection list (q_selected);
// a toolbar with "选择好了", the search, export, print, preview, the column chooser and close.
// Every pick dialog of the packages is a PickDescription on it. It only reads the database:
// ticks live in the datasets' memory.
//
// The opener's contract: create it without an owner; optionally setSelectMode("single"); optionally
// replace the statements of the main dataset and of q_selected (mainQuery(), selectedQuery(),
// keeping the columns and ending in the WHERE clause; values of its own bound with setParam under
// names that do not start with "find"); show it modally; on OK read chosenRows() (or walk
// q_selected itself, or read the main dataset's current row in single choice).
class ZUBASE_EXPORT PickDialog : public TfrmBase
{
    Q_OBJECT

public:
    explicit PickDialog(PickDescription description, QWidget *parent = nullptr);
    ~PickDialog() override;

    const PickDescription &description() const { return m_description; }

    void setSelectMode(const QString &mode) { FSelectMode = mode; }
    QString selectMode() const { return FSelectMode; }
    // "single" mode, or a dialog that has no selection list.
    bool isSingleChoice() const;

    SqlDataSet *mainQuery() const { return m_main; }
    // Null for a dialog that is single choice only.
    SqlDataSet *selectedQuery() const { return m_selected; }
    // The shop box, keyword and per-shop tree of a shop-bound dialog; null otherwise.
    ShopBrowser *shopBrowser() const { return m_shop; }
    // The statement the search appends to: the main statement as it stood when the dialog showed.
    QString baseSql() const { return FBaseSQL; }

    // What the user chose: in single choice the main dataset's current row; otherwise the rows of
    // q_selected whose "selected" is true. Fields by name, as the datasets have them.
    QList<QVariantMap> chosenRows() const;

    // Handlers, as the toolbar, the grids and the tree call them.
    void selectedClick(); // "选择好了"
    void findClick();     // the search
    void closeClick();
    void categoryChanged(QTreeWidgetItem *node);
    void resultDoubleClicked();
    void selectionDoubleClicked();

protected:
    void showEvent(QShowEvent *event) override;
    // Export and print of the result grid, and the column chooser for the grid the user is in.
    void excelClick();
    void printClick(bool preview);
    void columnsClick();

    QString FSelectMode;
    QString FBaseSQL;

private:
    void buildWindow();
    void buildGrid(DataGrid *grid, SqlDataSet *set, bool tickable);
    void FormShow();
    void fillTree();
    void ticked(int row, const QString &field);
    void applyCategoryFilter(const QVariant &id);
    // The filter of the tree as it stands: the shop browser's, or the category's.
    void restoreFilter(const QVariant &category);
    void updateCount();
    // The key of a grid's column layout: the window's name, with "up" for the result grid and
    // "down" for the selection list when the dialog has both.
    QString layoutKey(const DataGrid *grid) const;
    QVariant tickValue(bool ticked) const;

    PickDescription m_description;
    SqlDataSet *m_main = nullptr;
    SqlDataSet *m_selected = nullptr;
    QTreeWidget *m_tree = nullptr;
    ShopBrowser *m_shop = nullptr;
    QLabel *m_count = nullptr;
    DataGrid *m_resultGrid = nullptr;
    DataGrid *m_selectionGrid = nullptr;
    QSplitter *m_splitter = nullptr;
    QToolBar *m_toolbar = nullptr;
    QVariant m_category; // the tree's filter id, null for the root
    bool m_shown = false;
    bool m_unticking = false;
};
