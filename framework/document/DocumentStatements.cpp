/*
 * Builds the update, insert and delete texts of a data set from lists of column names, and
 * registers the calculated state_name field that turns a row's state number into text. Names are
 * joined into the SQL as they are given, while values travel as named placeholders.
 */
#include "framework/document/DocumentStatements.h"

#include "framework/SqlDataSet.h"
#include "framework/document/DocumentKind.h"

// Columns t(a,b) with key a give "update t set a=:a,b=:b where a=:OLD_a". Since the old value
// addresses the row, a changed key still finds it. Neither list may be empty, or the SQL ends
// incomplete.
void DocumentStatements::setTableUpdates(SqlDataSet &set, const QString &table, const QStringList &columns,
                                         const QStringList &keyColumns, const QStringList &insertOnly)
{
    QStringList assignments;
    for (const QString &column : columns)
        assignments.append(column + QStringLiteral("=:") + column);
    const QStringList inserted = columns + insertOnly;
    QStringList placeholders;
    for (const QString &column : inserted)
        placeholders.append(QLatin1Char(':') + column);
    QStringList where;
    for (const QString &key : keyColumns)
        where.append(key + QStringLiteral("=:OLD_") + key);
    const QString condition = QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    set.setUpdateSql(
        {QStringLiteral("update %1 set %2").arg(table, assignments.join(QLatin1Char(','))) + condition},
        {QStringLiteral("insert into %1(%2) values(%3)")
             .arg(table, inserted.join(QLatin1Char(',')), placeholders.join(QLatin1Char(',')))},
        {QStringLiteral("delete from %1").arg(table) + condition});
}

void DocumentStatements::addStateName(SqlDataSet &master, const DocumentKind &kind)
{
    // The field keeps this pointer, so the kind must outlive the master set.
    const DocumentKind *k = &kind;
    master.addCalculatedField(QStringLiteral("state_name"), QMetaType(QMetaType::QString),
                              [k](const SqlDataSet::Row &row) {
                                  return QVariant(k->stateName(row.value(k->stateColumn).toInt()));
                              });
}

void DocumentStatements::addStateName(SqlDataSet &master, const QString &stateColumn, QString (*name)(int state))
{
    // The column name is copied into the field, so the caller's string may go. A null state is
    // read as 0.
    master.addCalculatedField(QStringLiteral("state_name"), QMetaType(QMetaType::QString),
                              [stateColumn, name](const SqlDataSet::Row &row) {
                                  return QVariant(name(row.value(stateColumn).toInt()));
                              });
}
