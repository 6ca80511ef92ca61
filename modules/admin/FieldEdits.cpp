/*
 * Keeps bound editors and the current row of a dataset in step, in both directions. Dataset
 * signals lead to refresh, which fills every editor; user input goes through write into the
 * dataset. The m_showing flag stops a refresh from writing back what it has just shown.
 */
#include "modules/admin/FieldEdits.h"

#include "framework/GuardedCall.h"
#include "framework/SqlDataSet.h"

#include <QAbstractButton>
#include <QLineEdit>

FieldEdits::FieldEdits(SqlDataSet *dataSet, QObject *parent)
    : QObject(parent)
    , m_set(dataSet)
{
    connect(m_set, &SqlDataSet::currentChanged, this, &FieldEdits::refresh);
    connect(m_set, &SqlDataSet::reset, this, &FieldEdits::refresh);
    connect(m_set, &SqlDataSet::stateChanged, this, &FieldEdits::refresh);
    // A negative row counts as a change that may touch the current row; changes to other rows are
    // ignored.
    connect(m_set, &SqlDataSet::valueChanged, this, [this](int row, const QString &) {
        if (row < 0 || row == m_set->currentRow())
            refresh();
    });
}

void FieldEdits::bind(QLineEdit *editor, const QString &field)
{
    m_bindings.append({editor, field});
    // textEdited fires for typing but not for setText, so filling the editor doesn't trigger a
    // write.
    connect(editor, &QLineEdit::textEdited, this, [this, field](const QString &text) { write(field, text); });
    refresh();
}

void FieldEdits::bind(QAbstractButton *checkBox, const QString &field)
{
    m_bindings.append({checkBox, field});
    connect(checkBox, &QAbstractButton::clicked, this, [this, field](bool checked) { write(field, checked ? 1 : 0); });
    refresh();
}

void FieldEdits::write(const QString &field, const QVariant &value)
{
    if (m_showing || !m_set->isOpen())
        return;
    // The parent serves as owner of the guarded call if it is a widget; otherwise owner is null.
    auto *owner = qobject_cast<QWidget *>(parent());
    guardedCall(owner, [&] { m_set->setValue(field, value); });
}

void FieldEdits::refresh()
{
    m_showing = true;
    const bool hasRow = m_set->isOpen() && m_set->currentRow() >= 0;
    for (const Binding &binding : std::as_const(m_bindings)) {
        // Without a current row or such a field the value is null, which empties line editors and
        // unticks boxes.
        const QVariant value = hasRow && m_set->hasField(binding.field) ? m_set->value(binding.field) : QVariant();
        if (auto *edit = qobject_cast<QLineEdit *>(binding.editor.data())) {
            // Setting equal text again would move the cursor to the end while the user types in
            // the middle.
            if (edit->text() != value.toString())
                edit->setText(value.toString());
        } else if (auto *check = qobject_cast<QAbstractButton *>(binding.editor.data())) {
            check->setChecked(value.toInt() != 0 || value.toString() == QLatin1String("true"));
        }
    }
    m_showing = false;
}
