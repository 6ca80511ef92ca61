#pragma once

#include "modules/admin/zupower_global.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

// One grant table: a grant is the presence of a row (subject, keys...). Saving a list of items
// inserts the row of every granted item that has none and deletes the row of every item no longer
// granted; nothing else changes. The whole save is one transaction (joining the caller's): a
// failing statement, the existence check included, leaves every row as it was and throws.
class ZUPOWER_EXPORT GrantTable
{
public:
    struct Item
    {
        QVariantList keys; // in the order of keyColumns
        bool granted = false;
    };

    GrantTable(const QString &table, const QString &subjectColumn, const QStringList &keyColumns);

    void save(const QSqlDatabase &db, const QVariant &subject, const QList<Item> &items) const;
    // The key tuples granted to subject (single-key tables: one value per entry).
    QList<QVariantList> granted(const QSqlDatabase &db, const QVariant &subject) const;

    QString table() const { return m_table; }

    static const GrantTable &roleNav();
    static const GrantTable &empNav();
    static const GrantTable &empRole();
    static const GrantTable &empMenu();
    static const GrantTable &roleMenu();
    static const GrantTable &empButtons();
    static const GrantTable &roleButtons();

private:
    QVariantMap params(const QVariant &subject, const QVariantList &keys) const;

    QString m_table;
    QString m_subjectColumn;
    QStringList m_keyColumns;
    QString m_existsSql;
    QString m_insertSql;
    QString m_deleteSql;
    QString m_grantedSql;
};
