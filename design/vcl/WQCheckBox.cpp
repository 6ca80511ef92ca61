/*
 * Turns the tick state into one of two texts and offers it as a column condition or as a parameter
 * value, depending on the binding. An unticked box still filters: with the texts "1" and "0" it
 * binds "0". Clearing therefore returns to the unticked text and does not lift the condition.
 */
#include "design/vcl/WQCheckBox.h"

#include "design/vcl/WQBinder.h"
#include "design/vcl/WQControlRegistry.h"

namespace {
const WQControlRegistration registration(QStringLiteral("TWQCheckBox"),
                                         [](QWidget *parent) { return new TWQCheckBox(parent); });
}

TWQCheckBox::TWQCheckBox(QWidget *parent)
    : QCheckBox(parent)
{}

QString TWQCheckBox::value() const
{
    // One missing text switches the control off in both states, even when the text for the current
    // state is set.
    if (m_checkText.isEmpty() || m_unCheckText.isEmpty())
        return {};
    return isChecked() ? m_checkText : m_unCheckText;
}

QString TWQCheckBox::GetWhere(WQBinder &binder) const
{
    const QString v = value();
    if (IsParam() || v.isEmpty())
        return {};
    return QStringLiteral("cast(%1 as text)=%2").arg(m_binding.column(), binder.bind(v));
}

void TWQCheckBox::Clear()
{
    setChecked(false);
}

QVariantList TWQCheckBox::GetParam() const
{
    const QString v = value();
    if (!IsParam() || v.isEmpty())
        return {};
    return {v};
}

void TWQCheckBox::myInit()
{
    setChecked(false);
}
