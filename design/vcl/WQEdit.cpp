/*
 * Registers the edit box and turns its text into either a condition or a parameter value,
 * depending on its binding.
 */
#include "design/vcl/WQEdit.h"

#include "design/vcl/WQBinder.h"
#include "design/vcl/WQControlRegistry.h"

namespace {
const WQControlRegistration registration(QStringLiteral("TWQEdit"),
                                         [](QWidget *parent) { return new TWQEdit(parent); });
}

TWQEdit::TWQEdit(QWidget *parent)
    : QLineEdit(parent)
{}

QString TWQEdit::GetWhere(WQBinder &binder) const
{
    // A parameter binding adds no condition here; its value leaves through GetParam.
    if (IsParam() || text().trimmed().isEmpty())
        return {};
    // The cast compares as text: a numeric 5 matches "5" but not "05".
    return QStringLiteral("cast(%1 as text)=%2").arg(m_binding.column(), binder.bind(text()));
}

void TWQEdit::Clear()
{
    clear();
}

QVariantList TWQEdit::GetParam() const
{
    if (!IsParam())
        return {};
    return {text()};
}

void TWQEdit::myInit()
{
    clear();
}
