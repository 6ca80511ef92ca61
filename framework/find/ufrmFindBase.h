#pragma once

#include "framework/find/FindSchemeStore.h"
#include "framework/ufrmBase.h"

#include <QVariant>

class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QToolBar;

// The scheme operations, in the order the scheme file's writer knows them.
enum class TOpTyle { opNew, opDel, opEdit, opSave };

// The base of every search-condition dialog ("数据查询"): named search schemes on the left, the
// page "条件" (cxTabSheet1) with the descendant's editors on the right, OK and cancel below.
// The dialog builds no SQL: after OK its opener reads the editors by object name (value(),
// isChecked()) and binds what it finds into conditions of its own (SearchConditions).
//
// Schemes live in FindDef.xml in the program directory, under the dialog's object name; which
// editors a scheme keeps and how their values are written is FindEditorText's rule, the same for
// every dialog. The fixed first entry "默认查询方案" stands for the scheme loaded at every opening.
// A scheme file that cannot be read is reported in an error box and the dialog goes on.
class ZUBASE_EXPORT TfrmFindBase : public TfrmBase
{
    Q_OBJECT

public:
    static inline const QString defaultScheme = QStringLiteral("默认查询方案");

    explicit TfrmFindBase(QWidget *parent = nullptr);

    // The page the descendant places its editors on.
    QWidget *conditionPage() const { return m_page; }

    // The file of the schemes; getSelfPath() + "FindDef.xml" unless set (tests).
    QString schemeFilePath() const;
    void setSchemeFilePath(const QString &path) { m_schemePath = path; }

    // What the opener reads, by an editor's object name: FindEditorText::value (null when empty
    // or when there is no such editor) and a check box's state.
    QVariant value(const QString &editorName) const;
    QString text(const QString &editorName) const;
    bool isChecked(const QString &checkBoxName) const;

    // Scheme operations (each loads, changes and writes the whole file; failures throw AppError).
    void myLoadXml();
    void mySetPanelValue(const QString &Name);
    void mySaveXml(TOpTyle Op, const QString &Name, const QString &NewName = {});
    void myNewFind(const QString &Name) { mySaveXml(TOpTyle::opNew, Name); }
    void myDelFind(const QString &Name) { mySaveXml(TOpTyle::opDel, Name); }
    void myEditFind(const QString &Name, const QString &NewName)
    {
        mySaveXml(TOpTyle::opEdit, Name, NewName);
    }
    void mySaveFind(const QString &Name) { mySaveXml(TOpTyle::opSave, Name); }

    // The editors a scheme keeps, by object name, with their values as text.
    FindSchemeStore::Values schemeValues() const;

    // A list a lookup editor shows, opened on the session's connection when the dialog shows
    // (after prepareEditors, which may still change its statement).
    SqlDataSet *addLookupQuery(const QString &name, const QString &sql);

protected:
    // The descendant's work before the schemes are read: opening its lookup lists. The editors
    // it wants Enter to move on from must exist by then.
    virtual void prepareEditors() {}
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void bnewClick();
    void bdelClick();
    void bsaveClick();
    void cxListView1Change();
    void cxListView1DblClick(QListWidgetItem *item);
    void addEntry(const QString &caption);
    QListWidgetItem *selectedEntry() const;
    void clearEditors();
    QList<QWidget *> schemeEditors() const;
    FindSchemeStore store() const { return FindSchemeStore(schemeFilePath()); }
    // Shows the scheme-name dialog; empty when cancelled.
    std::optional<QString> askSchemeName(const QString &current);

    QToolBar *m_toolbar = nullptr;
    QListWidget *m_list = nullptr;
    QTabWidget *m_pages = nullptr;
    QWidget *m_page = nullptr;
    QString m_schemePath;
    QList<SqlDataSet *> m_lookups;
    bool m_shown = false;
};
