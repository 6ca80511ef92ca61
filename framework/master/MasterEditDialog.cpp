/*
 * Turns a MasterDescription into a working form for one row of the list's dataset. The constructor
 * builds the widgets, and the first show fills the lookups and binds the editors, so setListQuery,
 * setInserting and setLinkedRows belong between the two. Typing goes through the bound editors
 * into the dataset's current row; OK then runs the checks, copies lookup names and hands the row
 * to MasterStore. Whichever way the dialog ends, done() gives back the read-only flags it set on
 * the shared dataset.
 */
#include "framework/master/MasterEditDialog.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "framework/master/LinkedRowsTab.h"
#include "framework/master/MasterStore.h"

#include "framework/editors/FieldCheckBox.h"
#include "framework/editors/FieldComboBox.h"
#include "framework/editors/FieldDateEdit.h"
#include "framework/editors/FieldLineEdit.h"
#include "framework/editors/FieldMemo.h"
#include "framework/editors/FieldNumberEdit.h"
#include "framework/editors/EnterMovesFocus.h"
#include "framework/editors/LookupComboBox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Blanks count as empty, so "  " fails a check. A number 0 does not: it reads as "0", which is why
// checksPass looks at the lookup's index as well.
bool isEmptyValue(const QVariant &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

} // namespace

MasterEditDialog::MasterEditDialog(MasterDescription description, QWidget *parent)
    : TfrmBase(parent), m_description(std::move(description))
{
    worksForItsOpener();
    setObjectName(m_description.dialogName);
    setWindowTitle(m_description.dialogCaption);
    build();
    resize(m_description.dialogSize);
}

MasterEditDialog::~MasterEditDialog() = default;

void MasterEditDialog::build()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("cxPageControl1"));
    m_firstPage = new QWidget(m_pages);
    m_firstPage->setObjectName(QStringLiteral("cxTabSheet1"));
    auto *form = new QFormLayout(m_firstPage);
    // Maps a box title to its frame, so editors that name the same box share one group, placed
    // where the first of them comes.
    QHash<QString, QGroupBox *> boxes;
    for (const MasterEditor &e : std::as_const(m_description.editors)) {
        QWidget *w = nullptr;
        switch (e.kind) {
        case MasterEditor::Kind::Check:
            w = new FieldCheckBox(m_firstPage);
            static_cast<FieldCheckBox *>(w)->setText(e.label);
            break;
        case MasterEditor::Kind::Lookup: {
            auto *source = new SqlDataSet(this);
            source->setObjectName(QStringLiteral("q_lookup_") + e.field);
            source->setSql(e.lookupSql);
            // Keys are lower-cased here and in m_editors because editor() and fillLookup()
            // lower-case the field they look for. A field described twice would leave just its
            // last editor reachable.
            m_lookups.insert(e.field.toLower(), source);
            auto *combo = new LookupComboBox(m_firstPage);
            // The row's name column follows the chosen key, so that the list shows it at once.
            if (!e.nameField.isEmpty()) {
                // The name field is captured by copy, since e is a loop reference that is gone by
                // the time a key is chosen.
                connect(combo, &LookupComboBox::keyChosen, this, [this, combo, name = e.nameField] {
                    if (FListQuery)
                        FListQuery->setValue(name, combo->currentText());
                });
            }
            w = combo;
            break;
        }
        case MasterEditor::Kind::Memo:
            w = new FieldMemo(m_firstPage);
            w->setMaximumHeight(60);
            break;
        case MasterEditor::Kind::Number:
            w = new FieldNumberEdit(m_firstPage);
            break;
        case MasterEditor::Kind::Date:
            w = new FieldDateEdit(m_firstPage);
            break;
        case MasterEditor::Kind::Choice: {
            auto *choice = new FieldComboBox(m_firstPage);
            choice->setItems(e.items);
            w = choice;
            break;
        }
        case MasterEditor::Kind::TypedChoice:
            w = new FieldComboBox(m_firstPage);
            static_cast<FieldComboBox *>(w)->setEditable(true);
            break;
        // Read-only editors land here too: they are ordinary line edits, and bindEditors locks the
        // field behind them.
        default:
            w = new FieldLineEdit(m_firstPage);
            break;
        }
        w->setObjectName(e.objectName);
        EnterMovesFocus::install(w);
        m_editors.insert(e.field.toLower(), w);
        QFormLayout *rows = form;
        if (!e.box.isEmpty()) {
            // Taken by reference: a new title inserts a null entry, and the assignment below
            // stores the frame in the hash. For two editors in box "A", the first creates the
            // frame and the second finds it.
            QGroupBox *&frame = boxes[e.box];
            if (!frame) {
                frame = new QGroupBox(e.box, m_firstPage);
                // A layout constructed with a widget installs itself there, which is what the cast
                // of frame->layout() relies on.
                new QFormLayout(frame);
                form->addRow(frame);
            }
            rows = static_cast<QFormLayout *>(frame->layout());
        }
        // The check box carries the label as its own text, so the row's label stays empty.
        if (e.kind == MasterEditor::Kind::Check)
            rows->addRow(QString(), w);
        else
            rows->addRow(e.label, w);
    }
    m_pages->addTab(m_firstPage, m_description.dialogTab);

    m_continue = new QCheckBox(QStringLiteral("保存后继续添加下一条记录"), this);
    m_continue->setObjectName(QStringLiteral("cxCheckBox1"));
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("cxButton1"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("cxButton2"));
    // Push buttons in a dialog are auto-default, and Enter pressed in an editor could otherwise
    // click one of them.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, [this] { guard([this] { okClick(); }); });
    connect(cancel, &QPushButton::clicked, this, [this] { cancelClick(); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_continue);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
}

// The enabled state of the check box is the sole record of the mode. A new dialog counts as
// inserting until this is called with false, and any code that toggles the box changes how OK
// saves.
void MasterEditDialog::setInserting(bool inserting)
{
    m_continue->setEnabled(inserting);
    if (!inserting)
        m_continue->setChecked(false);
}

bool MasterEditDialog::isInserting() const
{
    return m_continue->isEnabled();
}

// Call it before the first show, which is when the rows are opened. Adding the tab reparents it
// into the page widget, so it is destroyed with the dialog.
void MasterEditDialog::setLinkedRows(LinkedRowsTab *tab)
{
    m_linked = tab;
    m_pages->addTab(tab, tab->description().tabCaption);
}

// Returns null for a field the description does not list; callers test for it.
QWidget *MasterEditDialog::editor(const QString &field) const
{
    return m_editors.value(field.toLower());
}

// Runs the lookup's statement and gives the combo its first two columns, as in "select id, name".
// Also serves reloads, where the same dataset is simply queried again.
void MasterEditDialog::fillLookup(const MasterEditor &e)
{
    SqlDataSet *source = m_lookups.value(e.field.toLower());
    auto *combo = qobject_cast<LookupComboBox *>(editor(e.field));
    // The order counts: the query runs only when both objects exist, and the columns can be
    // counted only after it has run.
    if (!source || !combo || !myQuery(source, source->sql()) || source->fieldCount() < 2)
        return;
    if (!combo->lookupList())
        combo->setListSource(source, source->fieldName(0), source->fieldName(1));
}

void MasterEditDialog::reloadLookup(const QString &field)
{
    for (const MasterEditor &e : std::as_const(m_description.editors)) {
        if (e.kind == MasterEditor::Kind::Lookup && e.field.compare(field, Qt::CaseInsensitive) == 0)
            fillLookup(e);
    }
}

void MasterEditDialog::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (m_loaded)
        return;
    // Set before the work, so a failed first load is not repeated by a later show.
    m_loaded = true;
    guard([this] {
        myButtonVisible();
        m_pages->setCurrentIndex(0);
        // Lookups are filled before binding, so a combo already has its rows when it first
        // receives the row's key.
        for (const MasterEditor &e : std::as_const(m_description.editors)) {
            if (e.kind == MasterEditor::Kind::Lookup)
                fillLookup(e);
        }
        bindEditors();
        if (m_linked) {
            const int at = m_pages->indexOf(m_linked);
            // The insert path of okClick does not write linked rows, so their tab stays shut until
            // the row exists and is opened for change.
            m_pages->setTabEnabled(at, !isInserting());
            if (!isInserting())
                m_linked->open(FListQuery->value(m_description.keyField));
        }
    });
}

void MasterEditDialog::bindEditors()
{
    if (!FListQuery)
        return;
    for (const MasterEditor &e : std::as_const(m_description.editors)) {
        // Shown, never typed into: read-only for the bound editors while the dialog lives (code
        // still sets the key on save).
        if (e.kind == MasterEditor::Kind::ReadOnly || (e.insertOnly && !isInserting())) {
            // A field that was already read-only is not recorded, so releaseFields cannot unlock
            // something the dialog did not lock.
            if (!FListQuery->isFieldReadOnly(e.field)) {
                FListQuery->setFieldReadOnly(e.field, true);
                m_madeReadOnly << e.field;
            }
        }
        QWidget *w = editor(e.field);
        if (auto *line = qobject_cast<FieldLineEdit *>(w))
            line->setDataSource(FListQuery, e.field);
        else if (auto *check = qobject_cast<FieldCheckBox *>(w))
            check->setDataSource(FListQuery, e.field);
        else if (auto *combo = qobject_cast<LookupComboBox *>(w))
            combo->setDataSource(FListQuery, e.field);
        else if (auto *memo = qobject_cast<FieldMemo *>(w))
            memo->setDataSource(FListQuery, e.field);
        else if (auto *date = qobject_cast<FieldDateEdit *>(w))
            date->setDataSource(FListQuery, e.field);
        else if (auto *choice = qobject_cast<FieldComboBox *>(w))
            choice->setDataSource(FListQuery, e.field);
    }
}

// The dataset outlives the dialog, and a flag left behind would keep the field locked for the list
// and the next dialog. Clearing the names makes a second call do nothing.
void MasterEditDialog::releaseFields()
{
    if (FListQuery) {
        for (const QString &field : std::as_const(m_madeReadOnly))
            FListQuery->setFieldReadOnly(field, false);
    }
    m_madeReadOnly.clear();
}

// Both accept() and reject() end here, so the fields are unlocked before exec() returns and the
// caller touches the row again.
void MasterEditDialog::done(int result)
{
    releaseFields();
    TfrmBase::done(result);
}

// Stops at the first failing check, so the description's order decides which message appears. The
// dataset must be set; okClick tests that first.
bool MasterEditDialog::checksPass()
{
    for (const MasterCheck &c : std::as_const(m_description.checks)) {
        // A lookup holding a key its list lacks (a preset 0) shows blank: nothing is chosen.
        const auto *lookup = qobject_cast<LookupComboBox *>(editor(c.field));
        if (isEmptyValue(FListQuery->value(c.field)) || (lookup && lookup->currentIndex() < 0)) {
            MessageBox::error(this, c.message);
            if (QWidget *w = editor(c.field))
                w->setFocus();
            return false;
        }
    }
    return true;
}

// Covers names that keyChosen never wrote, such as those of a key preset by the new-row defaults.
// The name field takes whatever text the combo shows, even an empty one.
void MasterEditDialog::copyLookupNames()
{
    for (const MasterEditor &e : std::as_const(m_description.editors)) {
        if (e.kind != MasterEditor::Kind::Lookup || e.nameField.isEmpty())
            continue;
        if (auto *combo = qobject_cast<LookupComboBox *>(editor(e.field)))
            FListQuery->setValue(e.nameField, combo->currentText());
    }
}

void MasterEditDialog::okClick()
{
    // The described editors are on the first page, so a failed check can put the focus on a
    // visible field.
    m_pages->setCurrentIndex(0);
    if (!FListQuery || !checksPass())
        return;
    copyLookupNames();
    const bool inserting = isInserting();
    MasterStore store(m_description, FListQuery);
    try {
        if (!inserting && m_linked) {
            // The callback writes the linked rows inside the store's transaction. committed() is
            // reached only if save() did not throw, so a failed save leaves the tab's rows still
            // pending.
            store.save(false, [this] { m_linked->applyInTransaction(); });
            m_linked->committed();
        } else {
            store.save(inserting);
        }
    } catch (const AppError &e) {
        MessageBox::error(this, e.message());
        return;
    }
    if (inserting && m_continue->isChecked()) {
        // Read before append(), which makes the new row current and puts these values out of
        // reach.
        QVariantMap kept;
        for (const QString &field : std::as_const(m_description.keepOnContinue))
            kept.insert(field, FListQuery->value(field));
        FListQuery->append();
        for (auto it = m_description.newRowDefaults.cbegin(); it != m_description.newRowDefaults.cend(); ++it)
            FListQuery->setValue(it.key(), it.value());
        // Kept values go in after the defaults and win: with a default of 1 and a kept 5 for one
        // field, the next row starts with 5.
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            FListQuery->setValue(it.key(), it.value());
        // Leaves the dialog open without a result, still in insert mode on the appended row.
        // Cancelling then drops that row; those saved before it remain.
        return;
    }
    accept();
}

// Does not undo anything itself; the row is put back by the caller, as MasterListWindow::runDialog
// does.
void MasterEditDialog::cancelClick()
{
    reject();
}
