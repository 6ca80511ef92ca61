#include "framework/master/MasterEditDialog.h"

#include "common/AppError.h"
#include "common/MessageBox.h"
#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"
#include "framework/master/LinkedRowsTab.h"
#include "framework/master/MasterStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

bool isEmptyValue(const QVariant &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

} // namespace

MasterEditDialog::MasterEditDialog(MasterDescription description, QWidget *parent)
    : TfrmBase(parent), m_description(std::move(description))
{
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
    for (const MasterEditor &e : std::as_const(m_description.editors)) {
        QWidget *w = nullptr;
        switch (e.kind) {
        case MasterEditor::Kind::Check:
            w = new QCheckBox(e.label, m_firstPage);
            break;
        case MasterEditor::Kind::Lookup: {
            auto *combo = new QComboBox(m_firstPage);
            w = combo;
            break;
        }
        case MasterEditor::Kind::Memo:
            w = new QPlainTextEdit(m_firstPage);
            w->setMaximumHeight(60);
            break;
        default: {
            auto *line = new QLineEdit(m_firstPage);
            line->setReadOnly(e.kind == MasterEditor::Kind::ReadOnly);
            w = line;
            break;
        }
        }
        w->setObjectName(e.objectName);
        w->installEventFilter(this);
        m_editors.insert(e.field.toLower(), w);
        if (e.kind == MasterEditor::Kind::Check)
            form->addRow(QString(), w);
        else
            form->addRow(e.label, w);
    }
    m_pages->addTab(m_firstPage, m_description.dialogTab);

    m_continue = new QCheckBox(QStringLiteral("保存后继续添加下一条记录"), this);
    m_continue->setObjectName(QStringLiteral("cxCheckBox1"));
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("cxButton1"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("cxButton2"));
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

void MasterEditDialog::setLinkedRows(LinkedRowsTab *tab)
{
    m_linked = tab;
    m_pages->addTab(tab, tab->description().tabCaption);
}

QWidget *MasterEditDialog::editor(const QString &field) const
{
    return m_editors.value(field.toLower());
}

void MasterEditDialog::fillLookup(const MasterEditor &e)
{
    auto *combo = qobject_cast<QComboBox *>(editor(e.field));
    if (!combo)
        return;
    const QVariant keep = combo->currentData();
    combo->clear();
    combo->addItem(QString(), QVariant());
    SqlDataSet rows;
    if (!myQuery(&rows, e.lookupSql))
        return;
    for (int row = 0; row < rows.recordCount(); ++row)
        combo->addItem(rows.valueAt(row, 1).toString(), rows.valueAt(row, 0));
    const int at = keep.isValid() ? combo->findData(keep) : -1;
    combo->setCurrentIndex(at < 0 ? 0 : at);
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
    m_loaded = true;
    guard([this] {
        myButtonVisible();
        m_pages->setCurrentIndex(0);
        for (const MasterEditor &e : std::as_const(m_description.editors)) {
            if (e.kind == MasterEditor::Kind::Lookup)
                fillLookup(e);
        }
        loadEditors();
        if (m_linked) {
            const int at = m_pages->indexOf(m_linked);
            m_pages->setTabEnabled(at, !isInserting());
            if (!isInserting())
                m_linked->open(FListQuery->value(m_description.keyField));
        }
    });
}

void MasterEditDialog::loadEditors()
{
    if (!FListQuery)
        return;
    for (const MasterEditor &e : std::as_const(m_description.editors)) {
        QWidget *w = editor(e.field);
        const QVariant value = FListQuery->value(e.field);
        if (auto *check = qobject_cast<QCheckBox *>(w)) {
            check->setChecked(value.toInt() != 0);
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            const int at = value.isNull() ? -1 : combo->findData(value.toLongLong());
            combo->setCurrentIndex(at < 0 ? combo->findData(value) : at);
            if (combo->currentIndex() < 0)
                combo->setCurrentIndex(0);
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(w)) {
            memo->setPlainText(value.toString());
        } else if (auto *line = qobject_cast<QLineEdit *>(w)) {
            const bool number = e.kind == MasterEditor::Kind::Number;
            line->setText(number && !value.isNull() ? QString::number(value.toDouble()) : value.toString());
            if (e.kind != MasterEditor::Kind::ReadOnly)
                line->setReadOnly(e.insertOnly && !isInserting());
        }
        if (e.insertOnly && e.kind != MasterEditor::Kind::ReadOnly)
            w->setEnabled(isInserting());
    }
}

QVariant MasterEditDialog::editorValue(const MasterEditor &e) const
{
    QWidget *w = editor(e.field);
    if (auto *check = qobject_cast<QCheckBox *>(w))
        return check->isChecked() ? 1 : 0;
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentData();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
        return memo->toPlainText();
    const QString text = qobject_cast<QLineEdit *>(w)->text();
    if (e.kind == MasterEditor::Kind::Number) {
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    return text;
}

bool MasterEditDialog::checksPass()
{
    for (const MasterCheck &c : std::as_const(m_description.checks)) {
        for (const MasterEditor &e : std::as_const(m_description.editors)) {
            if (e.field.compare(c.field, Qt::CaseInsensitive) != 0)
                continue;
            if (isEmptyValue(editorValue(e))) {
                MessageBox::error(this, c.message);
                editor(e.field)->setFocus();
                return false;
            }
        }
    }
    return true;
}

void MasterEditDialog::storeEditors()
{
    for (const MasterEditor &e : std::as_const(m_description.editors)) {
        if (e.kind == MasterEditor::Kind::ReadOnly || (e.insertOnly && !isInserting()))
            continue;
        FListQuery->setValue(e.field, editorValue(e));
        if (!e.nameField.isEmpty()) {
            auto *combo = qobject_cast<QComboBox *>(editor(e.field));
            FListQuery->setValue(e.nameField, combo ? QVariant(combo->currentText()) : QVariant());
        }
    }
}

void MasterEditDialog::okClick()
{
    m_pages->setCurrentIndex(0);
    if (!FListQuery || !checksPass())
        return;
    storeEditors();
    const bool inserting = isInserting();
    MasterStore store(m_description, FListQuery);
    try {
        if (!inserting && m_linked) {
            store.save(false, [this] { m_linked->applyInTransaction(); });
            m_linked->committed();
        } else {
            store.save(inserting);
        }
    } catch (const AppError &e) {
        MessageBox::error(this, e.message());
        loadEditors();
        return;
    }
    if (inserting && m_continue->isChecked()) {
        QVariantMap kept;
        for (const QString &field : std::as_const(m_description.keepOnContinue))
            kept.insert(field, FListQuery->value(field));
        FListQuery->append();
        for (auto it = m_description.newRowDefaults.cbegin(); it != m_description.newRowDefaults.cend(); ++it)
            FListQuery->setValue(it.key(), it.value());
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            FListQuery->setValue(it.key(), it.value());
        loadEditors();
        return;
    }
    accept();
}

void MasterEditDialog::cancelClick()
{
    reject();
}

bool MasterEditDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && !qobject_cast<QPlainTextEdit *>(watched)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return TfrmBase::eventFilter(watched, event);
}
