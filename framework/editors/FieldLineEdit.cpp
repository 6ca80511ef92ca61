#include "framework/editors/FieldLineEdit.h"

#include "common/AppError.h"
#include "framework/DataGridDelegate.h"

#include <QFocusEvent>

FieldLineEdit::FieldLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    connect(&m_link, &FieldDataLink::refresh, this, &FieldLineEdit::refresh);
    connect(this, &QLineEdit::textEdited, this, &FieldLineEdit::typed);
    connect(this, &QLineEdit::editingFinished, this, &FieldLineEdit::finished);
    refresh();
}

void FieldLineEdit::setDataSource(SqlDataSet *dataSet, const QString &field)
{
    m_link.setDataSource(dataSet, field);
}

void FieldLineEdit::refresh()
{
    const SqlDataSet *set = m_link.dataSet();
    const SqlDataSet::Bookmark row = set ? set->bookmark() : 0;
    // Half-typed text stays while the user is still on the same row; a move discards it.
    if (m_dirty && hasFocus() && row == m_row)
        return;
    m_dirty = false;
    m_row = row;
    fieldChanged();
    setReadOnly(!m_link.canWrite());
    showValue();
}

void FieldLineEdit::showValue()
{
    // The text follows the value, the field's format and the focus: when none of them changed
    // since the text was set, and the text is still that, there is nothing to show anew.
    const QVariant value = m_link.value();
    const QString format = m_link.displayFormat();
    const bool focused = hasFocus();
    if (m_shown.valid && m_shown.focused == focused && m_shown.format == format
        && m_shown.value.typeId() == value.typeId() && m_shown.value.isNull() == value.isNull()
        && m_shown.value == value && m_shown.text == text())
        return;
    const QString shown = focused ? DataGridDelegate::editText(value) : displayTextOf();
    // The same text again would only lay it out anew and move the cursor to its end.
    if (shown != text())
        setText(shown);
    m_shown = {true, focused, value, format, shown};
}

void FieldLineEdit::typed(const QString &text)
{
    m_dirty = true;
    m_row = m_link.dataSet() ? m_link.dataSet()->bookmark() : 0;
    try {
        m_link.write(valueFromText(text));
        m_dirty = false;
    } catch (const AppError &) {
        // Not a value of the field yet: written, or refused with a message, when editing ends.
    }
}

void FieldLineEdit::finished()
{
    if (!m_dirty)
        return;
    QVariant value;
    bool converted = true;
    try {
        value = valueFromText(text());
    } catch (const AppError &) {
        converted = false;
    }
    if (m_link.writeGuarded(this, converted ? value : QVariant(text())))
        m_dirty = false;
}

void FieldLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (!m_dirty && event->reason() != Qt::PopupFocusReason)
        showValue();
}

void FieldLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event); // ends the edit (editingFinished) first
    if (!m_dirty && event->reason() != Qt::PopupFocusReason)
        showValue();
}
