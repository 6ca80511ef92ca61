/*
 * Shows the field's text in the combo and writes chosen or typed text back, with m_loading keeping
 * changes made by code from being written.
 */
#include "framework/editors/FieldComboBox.h"

FieldComboBox::FieldComboBox(QWidget *parent)
    : QComboBox(parent)
{
    connect(&m_link, &FieldDataLink::refresh, this, &FieldComboBox::refresh);
    connect(this, &QComboBox::textActivated, this, &FieldComboBox::write);
    connect(this, &QComboBox::editTextChanged, this, &FieldComboBox::write); // editable combos
}

void FieldComboBox::setDataSource(SqlDataSet *dataSet, const QString &field)
{
    m_link.setDataSource(dataSet, field);
}

void FieldComboBox::setItems(const QStringList &items)
{
    // Clearing an editable combo changes its edit text, which write() would otherwise store in the
    // field.
    m_loading = true;
    clear();
    addItems(items);
    m_loading = false;
    refresh();
}

void FieldComboBox::refresh()
{
    m_loading = true;
    setEnabled(m_link.canWrite());
    const QVariant value = m_link.value();
    const QString text = value.isNull() ? QString() : value.toString();
    const int index = findText(text);
    if (isEditable())
        setEditText(text);
    else
        setCurrentIndex(index);
    m_loading = false;
}

void FieldComboBox::write(const QString &text)
{
    // One pick in an editable combo can raise both connected signals; the comparison drops the
    // second write.
    if (!m_loading && m_link.canWrite() && text != m_link.value().toString())
        m_link.writeGuarded(this, text);
}
