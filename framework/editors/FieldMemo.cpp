/*
 * Keeps a plain text editor and one dataset field in step: refresh() copies the field into the
 * editor and userChanged() writes edits back, with m_loading stopping the first from setting off
 * the second.
 */
#include "framework/editors/FieldMemo.h"

FieldMemo::FieldMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    connect(&m_link, &FieldDataLink::refresh, this, &FieldMemo::refresh);
    connect(this, &QPlainTextEdit::textChanged, this, &FieldMemo::userChanged);
    refresh();
}

void FieldMemo::setDataSource(SqlDataSet *dataSet, const QString &field)
{
    m_link.setDataSource(dataSet, field);
}

void FieldMemo::refresh()
{
    m_loading = true;
    setReadOnly(!m_link.canWrite());
    const QString text = m_link.value().toString();
    // Setting equal text again would throw the cursor back to the start.
    if (toPlainText() != text)
        setPlainText(text);
    m_loading = false;
}

void FieldMemo::userChanged()
{
    if (!m_loading && m_link.canWrite())
        m_link.writeGuarded(this, toPlainText());
}
