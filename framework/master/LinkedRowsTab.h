#pragma once

#include "framework/master/MasterDescription.h"
#include "framework/zubase_global.h"

#include <QPointer>
#include <QWidget>

class DataGrid;
class QToolBar;
class SqlDataSet;
class TfrmBase;

// The tab of rows linked to a master row (LinkedRowsDescription): a toolbar and a grid whose code
// column is typed, with lookup, or picked. A typed code that another row of the grid already
// holds ("不能有重复记录") or that the lookup does not find (the code and the description's text)
// is refused and its cell cleared. "保存" drops the rows without a code and writes the rest in
// one transaction (or through the description's own save); a dialog's own save can instead write
// them inside its transaction.
class ZUBASE_EXPORT LinkedRowsTab : public QWidget
{
    Q_OBJECT

public:
    LinkedRowsTab(LinkedRowsDescription description, TfrmBase *owner, QWidget *parent = nullptr);
    ~LinkedRowsTab() override;

    const LinkedRowsDescription &description() const { return m_description; }
    SqlDataSet *rows() const { return m_rows; }
    DataGrid *grid() const { return m_grid; }

    // Loads the linked rows of the master key.
    void open(const QVariant &owner);
    QVariant owner() const { return m_owner; }

    // Handlers, as the toolbar and the grid call them.
    void newClick();
    void editClick();
    void deleteClick();
    void saveClick();
    void cancelClick();
    // Reloads the rows of the current master key (unsaved changes go).
    void refreshClick();
    void pickClick();
    // A code typed into the row (the grid calls it after the edit).
    void codeTyped(int row);

    // For a save that includes these rows: drops the empty ones and runs the statements inside the
    // caller's transaction; committed() after the caller's commit.
    void applyInTransaction();
    void committed();

private:
    void build();
    void dropEmptyRows();
    bool holdsElsewhere(const QVariant &code, int row) const;
    void fillRow(const QVariantMap &values);
    void clearCode(int row);

    LinkedRowsDescription m_description;
    QPointer<TfrmBase> m_owner_window;
    SqlDataSet *m_rows = nullptr;
    DataGrid *m_grid = nullptr;
    QToolBar *m_toolbar = nullptr;
    QVariant m_owner;
    bool m_filling = false;
};
