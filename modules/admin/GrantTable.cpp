/*
 * Turns a description of a grant table, its subject column and its key columns, into four SQL
 * statements, then uses them to read and save grants. The constructor builds the text once; params
 * supplies the values, using the same placeholder names. save compares each item with the stored
 * rows and writes only the differences, while granted returns the stored key tuples. The static
 * functions at the end give the shared descriptions of the tables.
 */
#include "modules/admin/GrantTable.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"

// The statements are built from the fixed table descriptions below, never from input; every
// value is bound.
GrantTable::GrantTable(const QString &table, const QString &subjectColumn, const QStringList &keyColumns)
    : m_table(table)
    , m_subjectColumn(subjectColumn)
    , m_keyColumns(keyColumns)
{
    // For zu_role_nav the condition becomes "role_id = :subject and nav_id = :nav_id". The
    // existence check and the delete share it, so the row found is the row removed.
    QStringList where = {subjectColumn + QStringLiteral(" = :subject")};
    QStringList placeholders = {QStringLiteral(":subject")};
    for (const QString &column : keyColumns) {
        where.append(column + QStringLiteral(" = :") + column);
        placeholders.append(QLatin1Char(':') + column);
    }
    const QString condition = where.join(QStringLiteral(" and "));
    m_existsSql = QStringLiteral("select 1 from %1 where %2").arg(table, condition);
    m_deleteSql = QStringLiteral("delete from %1 where %2").arg(table, condition);
    // Columns and placeholders must stay in the same order. For zu_emp_buttons this gives columns
    // (emp_code, from_class, button_code) and values (:subject, :from_class, :button_code).
    m_insertSql = QStringLiteral("insert into %1 (%2, %3) values (%4)")
                      .arg(table, subjectColumn, keyColumns.join(QStringLiteral(", ")),
                           placeholders.join(QStringLiteral(", ")));
    // %1 stands twice, so the key columns are both selected and sorted by, in the order granted
    // reads them.
    m_grantedSql = QStringLiteral("select %1 from %2 where %3 = :subject order by %1")
                       .arg(keyColumns.join(QStringLiteral(", ")), table, subjectColumn);
}

QVariantMap GrantTable::params(const QVariant &subject, const QVariantList &keys) const
{
    // A tuple that is too short would leave placeholders unbound, and one too long would read past
    // the column list.
    if (keys.size() != m_keyColumns.size())
        throw AppError(QStringLiteral("%1: 授权项的键不完整").arg(m_table));
    QVariantMap values = {{QStringLiteral("subject"), subject}};
    // Keys match columns by position, so callers must give them in the order of keyColumns.
    for (qsizetype i = 0; i < keys.size(); ++i)
        values.insert(m_keyColumns.at(i), keys.at(i));
    return values;
}

// Items absent from the list are left alone, so a caller must pass withdrawn grants with granted
// false. An exception from any item skips the commit, including for items already handled.
void GrantTable::save(const QSqlDatabase &db, const QVariant &subject, const QList<Item> &items) const
{
    DbTransaction transaction(db);
    SqlStatement exists(db, m_existsSql);
    SqlStatement insert(db, m_insertSql);
    SqlStatement remove(db, m_deleteSql);
    for (const Item &item : items) {
        const QVariantMap values = params(subject, item.keys);
        // Checked for each item just before its write. Granted with a row, or not granted without
        // one, needs no statement. If the same keys appear twice, the second check sees the first
        // one's write, so the last entry decides.
        const bool hasRow = exists.exec(values).next();
        if (item.granted && !hasRow)
            insert.exec(values);
        else if (!item.granted && hasRow)
            remove.exec(values);
    }
    transaction.commit();
}

// Each inner list holds one value per key column, so its result can be passed back as an Item's
// keys. A subject without grants gives an empty list.
QList<QVariantList> GrantTable::granted(const QSqlDatabase &db, const QVariant &subject) const
{
    QSqlQuery query = Sql::exec(db, m_grantedSql, {{QStringLiteral("subject"), subject}});
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList keys;
        for (int i = 0; i < m_keyColumns.size(); ++i)
            keys.append(Sql::value(query, i));
        rows.append(keys);
    }
    return rows;
}

// Built on the first call and kept until the program ends, so callers may hold the reference. The
// other tables below work the same way.
const GrantTable &GrantTable::roleNav()
{
    static const GrantTable table(QStringLiteral("zu_role_nav"), QStringLiteral("role_id"),
                                  {QStringLiteral("nav_id")});
    return table;
}

const GrantTable &GrantTable::empNav()
{
    static const GrantTable table(QStringLiteral("zu_emp_nav"), QStringLiteral("emp_code"),
                                  {QStringLiteral("nav_id")});
    return table;
}

const GrantTable &GrantTable::empRole()
{
    static const GrantTable table(QStringLiteral("zu_emp_role"), QStringLiteral("emp_code"),
                                  {QStringLiteral("role_id")});
    return table;
}

const GrantTable &GrantTable::empMenu()
{
    static const GrantTable table(QStringLiteral("zu_emp_menu"), QStringLiteral("emp_code"),
                                  {QStringLiteral("menu_id")});
    return table;
}

const GrantTable &GrantTable::roleMenu()
{
    static const GrantTable table(QStringLiteral("zu_role_menu"), QStringLiteral("role_id"),
                                  {QStringLiteral("menu_id")});
    return table;
}

// Two key columns: a button is identified by from_class and button_code together, so each item
// needs both, in this order.
const GrantTable &GrantTable::empButtons()
{
    static const GrantTable table(QStringLiteral("zu_emp_buttons"), QStringLiteral("emp_code"),
                                  {QStringLiteral("from_class"), QStringLiteral("button_code")});
    return table;
}

const GrantTable &GrantTable::roleButtons()
{
    static const GrantTable table(QStringLiteral("zu_role_buttons"), QStringLiteral("role_id"),
                                  {QStringLiteral("from_class"), QStringLiteral("button_code")});
    return table;
}
