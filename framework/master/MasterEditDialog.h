#pragma once

#include "framework/master/LinkedRowsTab.h"
#include "framework/master/MasterDescription.h"
#include "framework/ufrmBase.h"

#include <QHash>
#include <QPointer>

class QCheckBox;
class QPushButton;
class QTabWidget;

// The edit dialog of every master-data list: the description's editors, bound editors on the list's
// current row (FListQuery), in insert mode (cxCheckBox1 "保存后继续添加下一条记录" enabled) or change mode
// (disabled). "确定(&O)" runs the checks in order, then saves through MasterStore: in change mode
// together with the linked tab's rows, in one transaction. A failed save shows its message and
// keeps the dialog open on its row in either mode. With the box ticked an insert appends the next
// row (keeping the description's fields) and stays open.
class ZUBASE_EXPORT MasterEditDialog : public TfrmBase
{
    Q_OBJECT

public:
    explicit MasterEditDialog(MasterDescription description, QWidget *parent = nullptr);
    ~MasterEditDialog() override;

    const MasterDescription &description() const { return m_description; }

    // The list's dataset, its row appended (insert) or current (change) before the show.
    void setListQuery(SqlDataSet *list) { FListQuery = list; }
    SqlDataSet *listQuery() const { return FListQuery; }
    void setInserting(bool inserting);
    bool isInserting() const;

    // A tab of linked rows, shown (and opened for the row's key) in change mode only.
    void setLinkedRows(LinkedRowsTab *tab);
    LinkedRowsTab *linkedRows() const { return m_linked; }

    QWidget *editor(const QString &field) const;
    // Reloads a lookup editor's rows (after its table was edited elsewhere).
    void reloadLookup(const QString &field);

    void okClick();
    void cancelClick();
    void done(int result) override;

    // The first tab, where a window may add its own controls, and the tabs.
    QWidget *firstPage() const { return m_firstPage; }
    QTabWidget *pages() const { return m_pages; }

protected:
    void showEvent(QShowEvent *event) override;

    SqlDataSet *FListQuery = nullptr;

private:
    void build();
    void bindEditors();
    void releaseFields();
    bool checksPass();
    void copyLookupNames();
    void fillLookup(const MasterEditor &e);

    MasterDescription m_description;
    QHash<QString, QWidget *> m_editors; // lower-case field -> editor
    QHash<QString, SqlDataSet *> m_lookups; // lower-case field -> the lookup's rows
    QStringList m_madeReadOnly; // list fields this dialog made read-only
    QTabWidget *m_pages = nullptr;
    QWidget *m_firstPage = nullptr;
    QCheckBox *m_continue = nullptr;
    QPointer<LinkedRowsTab> m_linked;
    bool m_loaded = false;
};
