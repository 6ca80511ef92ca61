/*
 * Leaves parsing and rounding to the base class, where the two decimals set here turn 1.239 into
 * 1.24, and formats the text shown.
 */
#include "framework/editors/FieldMoneyEdit.h"

#include "framework/SqlDataSet.h"

FieldMoneyEdit::FieldMoneyEdit(QWidget *parent)
    : FieldNumberEdit(parent)
{
    setDecimals(2);
}

QString FieldMoneyEdit::displayTextOf() const
{
    const QString format = m_link.displayFormat();
    return SqlDataSet::formatValue(m_link.value(), format.isEmpty() ? defaultFormat : format);
}
