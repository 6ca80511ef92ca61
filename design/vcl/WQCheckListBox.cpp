/*
 * Offers the keys of the ticked items as an "in" condition or as a list of parameter values. Items
 * and keys are matched by position, so the order of the list must stay that of the key list.
 */
#include "design/vcl/WQCheckListBox.h"

#include "design/vcl/WQBinder.h"
#include "design/vcl/WQControlRegistry.h"

namespace {
const WQControlRegistration registration(QStringLiteral("TWQCheckListBox"),
                                         [](QWidget *parent) { return new TWQCheckListBox(parent); });
}

TWQCheckListBox::TWQCheckListBox(QWidget *parent)
    : QListWidget(parent)
{}

void TWQCheckListBox::setItems(const QStringList &items)
{
    clear();
    for (const QString &text : items) {
        auto *item = new QListWidgetItem(text, this);
        // The check state set next is what makes the tick box appear, and it starts every item
        // unticked.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TWQCheckListBox::setChecked(int index, bool checked)
{
    if (QListWidgetItem *it = item(index))
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool TWQCheckListBox::isChecked(int index) const
{
    const QListWidgetItem *it = item(index);
    return it && it->checkState() == Qt::Checked;
}

QStringList TWQCheckListBox::checkedKeys() const
{
    QStringList keys;
    for (int i = 0; i < count(); ++i) {
        // The list can hold more items than there are keys; a ticked item without a key is left
        // out instead of reading past the end.
        if (isChecked(i) && i < m_keys.key.size())
            keys << m_keys.key.at(i);
    }
    return keys;
}

QString TWQCheckListBox::GetWhere(WQBinder &binder) const
{
    const QStringList keys = checkedKeys();
    if (IsParam() || keys.isEmpty())
        return {};
    QStringList placeholders;
    // Each key gets a placeholder of its own: two ticked items on a fresh binder give "in
    // (:zu_wq_1,:zu_wq_2)". With nothing ticked the method has already returned, so "in ()" cannot
    // arise.
    for (const QString &key : keys)
        placeholders << binder.bind(key);
    return QStringLiteral("cast(%1 as text) in (%2)").arg(m_binding.column(), placeholders.join(QLatin1Char(',')));
}

void TWQCheckListBox::Clear()
{
    for (int i = 0; i < count(); ++i)
        setChecked(i, false);
}

QVariantList TWQCheckListBox::GetParam() const
{
    if (!IsParam())
        return {};
    QVariantList values;
    for (const QString &key : checkedKeys())
        values << key;
    return values;
}

void TWQCheckListBox::myInit()
{
    // The texts are copied out first because setItems clears the list before it rebuilds it, which
    // also drops all ticks.
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << item(i)->text();
    m_keys.fill(this, items);
    setItems(items);
}
