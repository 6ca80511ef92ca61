/*
 * Maps the selected item to its key by index and offers that key as a condition or a parameter
 * value. Free text in an editable box counts only while it equals the text of the current item, so
 * half-typed input gives no condition.
 */
#include "design/vcl/WQComboBox.h"

#include "design/vcl/WQBinder.h"
#include "design/vcl/WQControlRegistry.h"

namespace {
const WQControlRegistration registration(QStringLiteral("TWQComboBox"),
                                         [](QWidget *parent) { return new TWQComboBox(parent); });
}

TWQComboBox::TWQComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    // Without this, pressing Enter would add the typed text as a new item, and items and keys
    // would no longer match by index.
    setInsertPolicy(QComboBox::NoInsert);
}

QString TWQComboBox::selectedKey() const
{
    if (currentText().trimmed().isEmpty() || currentIndex() < 0)
        return {};
    // An editable box keeps its index while the user types something else.
    if (isEditable() && itemText(currentIndex()) != currentText())
        return {};
    return m_keys.keyAt(currentIndex());
}

QString TWQComboBox::GetWhere(WQBinder &binder) const
{
    const QString key = selectedKey();
    if (IsParam() || key.isEmpty())
        return {};
    return QStringLiteral("cast(%1 as text)=%2").arg(m_binding.column(), binder.bind(key));
}

void TWQComboBox::Clear()
{
    setCurrentIndex(-1);
    setEditText(QString());
}

QVariantList TWQComboBox::GetParam() const
{
    const QString key = selectedKey();
    if (!IsParam() || key.isEmpty())
        return {};
    return {key};
}

void TWQComboBox::setItems(const QStringList &items)
{
    clear();
    addItems(items);
    // Qt selects the first item when an empty box is filled; left so, its key would filter the
    // rows before the user had chosen anything.
    Clear();
}

void TWQComboBox::myInit()
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    m_keys.fill(this, items);
    setItems(items);
}
