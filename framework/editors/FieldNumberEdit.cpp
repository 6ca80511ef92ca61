/*
 * Limits typing with a validator chosen by the field's type, then turns the text into the value to
 * write. fieldChanged() picks the pattern and valueFromText() parses, so text the pattern lets
 * through, such as a lone "-", can still end in an AppError there.
 */
#include "framework/editors/FieldNumberEdit.h"

#include "common/AppError.h"
#include "framework/FieldFormat.h"

#include <QRegularExpressionValidator>

#include <cmath>

FieldNumberEdit::FieldNumberEdit(QWidget *parent)
    : FieldLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fieldChanged();
}

void FieldNumberEdit::fieldChanged()
{
    const bool whole = m_link.isActive() && FieldFormat::isIntegerType(m_link.fieldType().id());
    const QString pattern = whole ? QStringLiteral("-?\\d*") : QStringLiteral("-?\\d*\\.?\\d*");
    const auto *current = qobject_cast<const QRegularExpressionValidator *>(validator());
    // An unchanged pattern keeps its validator, since each new one is a further child object of
    // this editor.
    if (current && current->regularExpression().pattern() == pattern)
        return;
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
}

QVariant FieldNumberEdit::valueFromText(const QString &text) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    bool ok = false;
    const double number = trimmed.toDouble(&ok);
    if (!ok)
        throw AppError(QStringLiteral("'%1' 不是有效的数值").arg(trimmed));
    if (m_decimals < 0 || FieldFormat::isIntegerType(m_link.fieldType().id()))
        return trimmed; // the field converts it as it stores it
    // With 2 decimals the scale is 100: 1.239 becomes 123.9, rounds to 124 and gives 1.24.
    const double scale = std::pow(10.0, m_decimals);
    return std::round(number * scale) / scale;
}
