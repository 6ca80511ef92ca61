/*
 * Shows a list of items as radio buttons and turns the checked one into a search condition. A
 * button's index is also the index into m_keys, so items and keys must stay in step; myInit fills
 * the keys and rebuilds the buttons together. IsParam decides whether the key goes out as a term
 * or as a parameter value.
 */
#include "design/vcl/WQRadioGroup.h"

#include "design/vcl/WQBinder.h"
#include "design/vcl/WQControlRegistry.h"

#include <QGridLayout>

namespace {
const WQControlRegistration registration(QStringLiteral("TWQRadioGroup"),
                                         [](QWidget *parent) { return new TWQRadioGroup(parent); });
}

TWQRadioGroup::TWQRadioGroup(QWidget *parent)
    : QGroupBox(parent)
{
    new QGridLayout(this);
}

void TWQRadioGroup::setColumns(int columns)
{
    m_columns = qMax(1, columns);
    rebuild();
}

void TWQRadioGroup::setItems(const QStringList &items)
{
    m_items = items;
    rebuild();
}

void TWQRadioGroup::rebuild()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    auto *grid = static_cast<QGridLayout *>(layout());
    // Rows are rounded up and the items run down each column: 5 items in 2 columns give 3 rows,
    // and item 3 lands in row 0 of column 1. The new buttons start unchecked, so a rebuild loses
    // the selection.
    const int rows = int((m_items.size() + m_columns - 1) / m_columns);
    for (int i = 0; i < m_items.size(); ++i) {
        auto *button = new QRadioButton(m_items.at(i), this);
        button->setObjectName(QStringLiteral("item%1").arg(i));
        grid->addWidget(button, rows ? i % rows : 0, rows ? i / rows : 0);
        m_buttons.append(button);
    }
}

int TWQRadioGroup::itemIndex() const
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons.at(i)->isChecked())
            return i;
    }
    return -1;
}

void TWQRadioGroup::setItemIndex(int index)
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
        // lifted for the change; otherwise -1 could not clear the choice.
        m_buttons.at(i)->setAutoExclusive(false);
        m_buttons.at(i)->setChecked(i == index);
        m_buttons.at(i)->setAutoExclusive(true);
    }
}

QString TWQRadioGroup::GetWhere(WQBinder &binder) const
{
    const QString key = m_keys.keyAt(itemIndex());
    if (IsParam() || key.isEmpty())
        return {};
    // The cast lets a text key match a column of another type, such as an integer.
    return QStringLiteral("cast(%1 as text)=%2").arg(m_binding.column(), binder.bind(key));
}

void TWQRadioGroup::Clear()
{
    setItemIndex(-1);
}

QVariantList TWQRadioGroup::GetParam() const
{
    const QString key = m_keys.keyAt(itemIndex());
    if (!IsParam() || key.isEmpty())
        return {};
    return {key};
}

void TWQRadioGroup::myInit()
{
    QStringList items = m_items;
    m_keys.fill(this, items);
    setItems(items);
}
