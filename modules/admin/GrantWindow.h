#pragma once

#include "framework/ufrmBase.h"
#include "modules/admin/zupower_global.h"

#include <QList>
#include <QString>

#include <functional>

class DataGrid;
class GrantCheckList;
class QLayout;
class SqlDataSet;
class TfrmMenuPower;
class TfrmModulePower;

// The body the user and role grant windows share: the row of buttons above, the list of those who
// are granted (users, roles) on the left, their details and the check list of systems
// `cxCheckListBox1` on the right; the systems are read at the first show, then the list. The menu
// and module grant dialogs open for the current row and the highlighted system.
class ZUPOWER_EXPORT GrantWindow : public TfrmBase
{
    Q_OBJECT

public:
    GrantCheckList *systems() const { return m_systems; }

    // The menu grants of the current row in the highlighted system; the module grants of the
    // current row.
    void openMenuPower();
    void openModulePower();

protected:
    struct Button
    {
        const char *name;
        const char *caption;
        std::function<void()> handler; // runs guarded
    };
    struct Column
    {
        const char *field;
        const char *caption;
        int width;
    };

    // The list (the data set listName) shows its columns in the read-only grid gridName.
    GrantWindow(const QString &listName, const QString &gridName, const QList<Column> &columns, QWidget *parent);

    SqlDataSet *rows() const { return m_rows; }
    // Makes the systems' check list; called where it stands in the tab order.
    GrantCheckList *createSystems();
    // Lays the window out: buttons in a row on top, the list on the left, form on the right.
    void layOut(const QList<Button> &buttons, QLayout *form);

    // The first show reads the systems, then what readLists() adds, then the list's rows.
    void showEvent(QShowEvent *event) override;
    virtual void readLists() {}
    virtual QString listSql() const = 0;

    // Throws when the current row cannot be granted anything yet (a role not saved).
    virtual void checkGrantable() const {}
    // The current row in the two dialogs.
    virtual void showMenuGrants(TfrmMenuPower &dialog, int navId) = 0;
    virtual void showModuleGrants(TfrmModulePower &dialog) = 0;

private:
    bool hasRows() const;

    SqlDataSet *m_rows = nullptr;
    DataGrid *m_grid = nullptr;
    GrantCheckList *m_systems = nullptr;
    bool m_opened = false;
};
