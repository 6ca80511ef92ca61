/*
 * Shows one checkable line per grantable thing and converts between ticks and grant items. fill
 * must run first, since ticks can only be set on existing lines. showGrants and setTicks find
 * their lines through itemOf, and grantItems reads the state back for a save.
 */
#include "modules/admin/GrantCheckList.h"

#include "db/SqlStatement.h"

GrantCheckList::GrantCheckList(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void GrantCheckList::fill(const QSqlDatabase &db, const QString &sql)
{
    clear();
    QSqlQuery query = Sql::exec(db, sql);
    while (query.next()) {
        // Passing the list as parent appends the item and gives the list ownership.
        auto *item = new QListWidgetItem(Sql::value(query, 1).toString(), this);
        item->setData(Qt::UserRole, Sql::value(query, 0));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void GrantCheckList::untickAll()
{
    for (int i = 0; i < count(); ++i)
        item(i)->setCheckState(Qt::Unchecked);
}

void GrantCheckList::showGrants(const QSqlDatabase &db, const GrantTable &table, const QVariant &subject)
{
    untickAll();
    for (const QVariantList &keys : table.granted(db, subject)) {
        // Only the first key is used, so the table should be one with a single key column. A
        // granted id with no line here is skipped.
        if (QListWidgetItem *granted = itemOf(keys.value(0)))
            granted->setCheckState(Qt::Checked);
    }
}

// Unticked lines are included with granted false; without them a save couldn't delete withdrawn
// grants.
QList<GrantTable::Item> GrantCheckList::grantItems() const
{
    QList<GrantTable::Item> items;
    for (int i = 0; i < count(); ++i)
        items.append({{item(i)->data(Qt::UserRole)}, item(i)->checkState() == Qt::Checked});
    return items;
}

QVariant GrantCheckList::highlightedId() const
{
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? QVariant() : selected.first()->data(Qt::UserRole);
}

QListWidgetItem *GrantCheckList::itemOf(const QVariant &id) const
{
    for (int i = 0; i < count(); ++i) {
        // Ids are compared as text, so a number 5 matches the string "5" whatever type the
        // database or caller supplies.
        if (item(i)->data(Qt::UserRole).toString() == id.toString())
            return item(i);
    }
    return nullptr;
}

// Lines not named in items keep their present tick.
void GrantCheckList::setTicks(const QList<GrantTable::Item> &items)
{
    for (const GrantTable::Item &entry : items) {
        if (QListWidgetItem *line = itemOf(entry.keys.value(0)))
            line->setCheckState(entry.granted ? Qt::Checked : Qt::Unchecked);
    }
}
