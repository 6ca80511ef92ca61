#pragma once

#include "modules/admin/GrantTable.h"
#include "modules/admin/zupower_global.h"

#include <QListWidget>

// A check list of grantable things (systems, roles), each item carrying its id: filled from a
// statement giving (id, name), ticked from a subject's grants, read back as grant items.
class ZUPOWER_EXPORT GrantCheckList : public QListWidget
{
    Q_OBJECT

public:
    explicit GrantCheckList(QWidget *parent = nullptr);

    // Throws AppError; the list is left empty then.
    void fill(const QSqlDatabase &db, const QString &sql);
    // Unticks everything, then ticks the ids that table grants subject.
    void showGrants(const QSqlDatabase &db, const GrantTable &table, const QVariant &subject);
    void untickAll();
    QList<GrantTable::Item> grantItems() const;
    // Ticks as the items say (after a failed save: what the user had ticked).
    void setTicks(const QList<GrantTable::Item> &items);
    // The id of the highlighted line, or null when none is highlighted.
    QVariant highlightedId() const;
    // For tests and windows: the item of that id, nullptr when none.
    QListWidgetItem *itemOf(const QVariant &id) const;
};
