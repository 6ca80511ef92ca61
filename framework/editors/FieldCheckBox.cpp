/*
 * Sets the tick from the field's value whenever the link signals a refresh, and writes one of two
 * values back on a click.
 */
#include "framework/editors/FieldCheckBox.h"

#include "framework/SqlDataSet.h"

FieldCheckBox::FieldCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
    connect(&m_link, &FieldDataLink::refresh, this, &FieldCheckBox::refresh);
    // Qt emits clicked for user clicks but not for setChecked, so refresh() can set the tick
    // without writing to the field.
    connect(this, &QCheckBox::clicked, this, &FieldCheckBox::userClicked);
    refresh();
}

void FieldCheckBox::setDataSource(SqlDataSet *dataSet, const QString &field)
{
    m_link.setDataSource(dataSet, field);
}

void FieldCheckBox::setValues(const QVariant &checked, const QVariant &unchecked)
{
    m_checked = checked;
    m_unchecked = unchecked;
    refresh();
}

QVariant FieldCheckBox::checkedValue() const
{
    if (m_checked.isValid())
        return m_checked;
    // An inactive link reports an invalid type, which is not Bool, so the fallback is then 1.
    return m_link.fieldType().id() == QMetaType::Bool ? QVariant(true) : QVariant(1);
}

QVariant FieldCheckBox::uncheckedValue() const
{
    if (m_unchecked.isValid())
        return m_unchecked;
    return m_link.fieldType().id() == QMetaType::Bool ? QVariant(false) : QVariant(0);
}

void FieldCheckBox::refresh()
{
    setEnabled(m_link.canWrite());
    const QVariant value = m_link.value();
    bool ticked = false;
    if (!value.isNull()) {
        const QVariant want = checkedValue();
        ticked = want.typeId() == QMetaType::Bool ? value.toBool()
                                                 : SqlDataSet::keyText(value) == SqlDataSet::keyText(want);
    }
    setChecked(ticked);
}

void FieldCheckBox::userClicked(bool checked)
{
    // The click has already flipped the box, so after a refused write the tick is set from the
    // field again.
    if (!m_link.writeGuarded(this, checked ? checkedValue() : uncheckedValue()))
        refresh();
}
