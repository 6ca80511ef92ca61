/*
 * Runs a search dialog whose list of named schemes fills and stores the editors a descendant adds.
 * The first showing prepares the editors, opens the lookup lists, adds the stored scheme names and
 * then selects the fixed first entry, and that selection loads its values like a click would. From
 * then on the list selection decides which scheme the toolbar saves or deletes. File changes go
 * through mySaveXml, which alters the file before the list, so a failed write leaves the list as
 * it was. OK only closes the dialog and stores no scheme.
 */
#include "framework/find/ufrmFindBase.h"

#include "framework/SqlDataSet.h"
#include "framework/WindowToolbar.h"
#include "framework/editors/EnterMovesFocus.h"
#include "framework/find/FindEditorText.h"
#include "framework/find/ufrmFindBaseEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Item data role for the picture number that addEntry sets: 0 for the fixed entry, 1 for the
// others.
const int imageRole = Qt::UserRole + 1;

} // namespace

TfrmFindBase::TfrmFindBase(QWidget *parent)
    : TfrmBase(parent)
{
    worksForItsOpener();
    // This name is also the dialog's element in the scheme file, so a descendant sets its own;
    // dialogs sharing a name would share their schemes.
    setObjectName(QStringLiteral("frmFindBase"));
    setWindowTitle(QStringLiteral("数据查询"));
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_toolbar = WindowToolbar::create(left, QStringLiteral("菜单"));
    WindowToolbar::Look look;
    look.style = Qt::ToolButtonTextBesideIcon;
    look.toolTips = true;
    WindowToolbar::addButtons(m_toolbar, this,
                              {
                                  {"bnew", "新建", QStyle::SP_FileDialogNewFolder, [this] { bnewClick(); }},
                                  {"bdel", "删除", QStyle::SP_TrashIcon, [this] { bdelClick(); }},
                                  {"bsave", "保存", QStyle::SP_DialogSaveButton, [this] { bsaveClick(); }},
                              },
                              look);
    m_list = new QListWidget(left);
    // The object names given here are found by the same findChild lookup that value() and text()
    // use, so a descendant's editors need names different from these.
    m_list->setObjectName(QStringLiteral("cxListView1"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(32, 32));
    m_list->setGridSize(QSize(96, 64));
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWordWrap(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    leftLayout->addWidget(m_toolbar);
    leftLayout->addWidget(m_list, 1);
    left->setFixedWidth(230);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("cxPageControl1"));
    m_page = new QWidget(m_pages);
    m_page->setObjectName(QStringLiteral("cxTabSheet1"));
    m_pages->addTab(m_page, QStringLiteral("条件"));

    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("cxButton1"));
    // Push buttons in a QDialog are auto-default, which lets Enter press them; it is switched off
    // on both buttons because Enter is meant to walk through the editors.
    ok->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("cxButton2"));
    cancel->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);

    auto *body = new QHBoxLayout;
    body->addWidget(left);
    body->addWidget(m_pages, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    // Has to be the first entry: addEntry recognises the fixed scheme by its being alone in the
    // list, and FormShow selects row 0.
    addEntry(defaultScheme);

    // The signal comes after the selection has changed, so the handler can ask selectedEntry() for
    // the new entry. The guard is there because loading a scheme can throw and an exception must
    // not leave a Qt slot.
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this] { guard([this] { cxListView1Change(); }); });
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { guard([this, item] { cxListView1DblClick(item); }); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Its designed size, grown where a long form needs more: nothing of the form is cut off.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    resize(602, 411);
}

// Only registers the query; its statement runs in showEvent, so one added after the first showing
// is not opened there. The dialog is its parent and deletes it.
SqlDataSet *TfrmFindBase::addLookupQuery(const QString &name, const QString &sql)
{
    auto *query = new SqlDataSet(this);
    query->setObjectName(name);
    query->setSql(sql);
    m_lookups.append(query);
    return query;
}

QString TfrmFindBase::schemeFilePath() const
{
    return m_schemePath.isEmpty() ? getSelfPath() + QStringLiteral("FindDef.xml") : m_schemePath;
}

// Searches all children of the dialog at any depth. An unknown name gives the same null as an
// empty editor, so a misspelt name shows up only as a condition that is not applied.
QVariant TfrmFindBase::value(const QString &editorName) const
{
    const QWidget *editor = findChild<QWidget *>(editorName);
    return editor ? FindEditorText::value(editor) : QVariant();
}

QString TfrmFindBase::text(const QString &editorName) const
{
    const QWidget *editor = findChild<QWidget *>(editorName);
    return editor ? FindEditorText::text(editor) : QString();
}

// A box that does not exist counts as not ticked.
bool TfrmFindBase::isChecked(const QString &checkBoxName) const
{
    const auto *box = findChild<QAbstractButton *>(checkBoxName);
    return box && box->isChecked();
}

void TfrmFindBase::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    // The preparation runs once per dialog object; hiding and showing it again keeps what the user
    // entered and does not add the scheme names a second time.
    if (m_shown)
        return;
    m_shown = true;
    // The order matters: prepareEditors may create editors and change lookup statements, so it
    // precedes both the queries and the walk over the editors. The lookup lists are open before
    // FormShow puts scheme values into the editors.
    guard([this] { prepareEditors(); });
    for (SqlDataSet *lookup : std::as_const(m_lookups))
        myQuery(lookup, lookup->sql());
    // Enter in an editor moves on to the next control, as Tab does, instead of confirming the dialog.
    for (QWidget *editor : schemeEditors())
        EnterMovesFocus::install(editor);
    FormShow();
}

void TfrmFindBase::FormShow()
{
    // Guarded on its own, so that the first entry is still selected when the scheme file cannot be
    // read.
    guard([this] { myLoadXml(); });
    // Selecting the row fires itemSelectionChanged, and through cxListView1Change this loads the
    // default scheme.
    m_list->setCurrentRow(0);
    m_list->item(0)->setSelected(true);
}

// Appends to the list without clearing it, so it is meant to run once. The default scheme gets an
// element in the file once it has been saved, and is skipped here because the constructor has
// already listed it.
void TfrmFindBase::myLoadXml()
{
    for (const QString &name : store().schemeNames(objectName())) {
        if (name != defaultScheme)
            addEntry(name);
    }
}

void TfrmFindBase::mySetPanelValue(const QString &Name)
{
    const FindSchemeStore file = store();
    // Without a file the editors keep what prepareEditors gave them. With a file, a missing scheme
    // or attribute sets empty text, so nothing of the previously selected scheme stays behind.
    if (!file.exists())
        return;
    const std::optional<FindSchemeStore::Values> values = file.scheme(objectName(), Name);
    for (QWidget *editor : schemeEditors())
        FindEditorText::setText(editor, values ? values->value(editor->objectName()) : QString());
}

void TfrmFindBase::mySaveXml(TOpTyle Op, const QString &Name, const QString &NewName)
{
    FindSchemeStore file = store();
    switch (Op) {
    case TOpTyle::opNew:
        file.save(objectName(), Name, schemeValues());
        addEntry(Name);
        break;
    case TOpTyle::opDel:
        file.remove(objectName(), Name);
        break;
    case TOpTyle::opEdit:
        // A rename also stores the current contents of the editors, even when the name is
        // confirmed unchanged.
        file.rename(objectName(), Name, NewName, schemeValues());
        if (QListWidgetItem *entry = selectedEntry())
            entry->setText(NewName);
        break;
    case TOpTyle::opSave:
        file.save(objectName(), Name, schemeValues());
        break;
    }
}

// Each scheme editor is entered even when its text is empty: the store keeps attributes that the
// values do not name, so leaving out a cleared editor would bring its old value back at the next
// load.
FindSchemeStore::Values TfrmFindBase::schemeValues() const
{
    // What is still being typed into a number or date editor counts.
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(QApplication::focusWidget()))
        spin->interpretText();
    FindSchemeStore::Values values;
    for (const QWidget *editor : schemeEditors())
        values.insert(editor->objectName(), FindEditorText::text(editor));
    return values;
}

void TfrmFindBase::bnewClick()
{
    if (const std::optional<QString> name = askSchemeName(QString()))
        myNewFind(*name);
}

void TfrmFindBase::bdelClick()
{
    QListWidgetItem *entry = selectedEntry();
    // The default entry has to stay, since row 0 and the icon choice in addEntry rely on it.
    if (!entry || entry->text() == defaultScheme)
        return;
    myDelFind(entry->text());
    // takeItem hands the item over to the caller, so it is deleted here. This is reached only when
    // the file was changed without an exception.
    delete m_list->takeItem(m_list->row(entry));
}

void TfrmFindBase::bsaveClick()
{
    if (QListWidgetItem *entry = selectedEntry())
        mySaveFind(entry->text());
}

void TfrmFindBase::cxListView1Change()
{
    if (QListWidgetItem *entry = selectedEntry())
        mySetPanelValue(entry->text());
}

void TfrmFindBase::cxListView1DblClick(QListWidgetItem *item)
{
    if (!item || item->text() == defaultScheme)
        return;
    if (const std::optional<QString> name = askSchemeName(item->text()))
        myEditFind(item->text(), *name);
}

// Returns no value on cancel, which keeps that apart from any name. The name is read before the
// dialog is deleted and is passed on untrimmed.
std::optional<QString> TfrmFindBase::askSchemeName(const QString &current)
{
    auto *dialog = new TfrmFindBaseEdit;
    dialog->setSchemeName(current);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    const QString name = dialog->schemeName();
    delete dialog;
    if (!accepted)
        return std::nullopt;
    return name;
}

void TfrmFindBase::addEntry(const QString &caption)
{
    auto *entry = new QListWidgetItem(caption, m_list);
    // The item's constructor has already put it into the list, so the count is 1 for the first
    // entry and at least 2 for later ones.
    const bool fixed = m_list->count() == 1;
    entry->setData(imageRole, fixed ? 0 : 1);
    entry->setIcon(
        style()->standardIcon(fixed ? QStyle::SP_FileDialogInfoView : QStyle::SP_FileDialogContentsView));
}

QListWidgetItem *TfrmFindBase::selectedEntry() const
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// Collected anew at each call and from the whole dialog, so editors made as late as prepareEditors
// are included, wherever they are placed.
QList<QWidget *> TfrmFindBase::schemeEditors() const
{
    QList<QWidget *> editors;
    for (QWidget *widget : findChildren<QWidget *>()) {
        if (FindEditorText::isSchemeEditor(widget))
            editors.append(widget);
    }
    return editors;
}
