#include "db/procedures/DocumentStates.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/PreparedStatements.h"
#include "db/SqlDialect.h"
#include "db/SqlStatement.h"

#include <QSqlQuery>
#include <QSet>
#include <QSqlRecord>

#include <algorithm>
#include <array>
#include <memory>

QVariantMap DocumentStates::read(const QSqlDatabase &db, const Table &table, const QString &id, int state,
                                 const QStringList &columns, const QString &missing,
                                 const QString &wrongState)
{
    const QString selected = columns.isEmpty() ? QStringLiteral("*") : columns.join(QLatin1Char(','));
    QSqlQuery &query = Sql::run(db,
                                QStringLiteral("select %1 as zu_state,%2 from %3 where %4=:id")
                                    .arg(table.stateColumn, selected, table.table, table.keyColumn),
                                {{QStringLiteral("id"), id}});
    if (!query.next()) {
        query.finish();
        throw AppError(missing.arg(id));
    }
    if (Sql::value(query, 0).toInt() != state) {
        query.finish();
        throw AppError(wrongState.arg(id));
    }
    QVariantMap values;
    const QSqlRecord record = query.record();
    for (int i = 1; i < record.count(); ++i)
        values.insert(columns.isEmpty() ? record.fieldName(i).toLower() : columns.at(i - 1),
                      Sql::value(query, i));
    query.finish();
    return values;
}

QVariantMap DocumentStates::readWithRows(const QSqlDatabase &db, const Table &table, const QString &id, int state,
                                         const QStringList &columns, const QString &rowsTable,
                                         const QStringList &rowColumns, QList<QVariantList> *rows,
                                         const QString &missing, const QString &wrongState,
                                         const QString &rowsJoin)
{
    QStringList selected{QStringLiteral("m.%1 as zu_state").arg(table.stateColumn)};
    for (const QString &column : columns)
        selected.append(QStringLiteral("m.") + column);
    for (const QString &column : rowColumns)
        selected.append(column.contains(QLatin1Char('.')) ? column : QStringLiteral("r.") + column);
    // The key of the row itself tells a document without rows (null) from one with them.
    selected.append(QStringLiteral("r.%1 as zu_row").arg(table.keyColumn));
    QSqlQuery &query = Sql::run(db,
                                QStringLiteral("select %1 from %2 m left join %3 r on r.%4=m.%4%5 where m.%4=:id")
                                    .arg(selected.join(QLatin1Char(',')), table.table, rowsTable, table.keyColumn,
                                         rowsJoin),
                                {{QStringLiteral("id"), id}});
    QVariantMap values;
    bool found = false;
    const int rowStart = 1 + static_cast<int>(columns.size());
    const int rowKey = rowStart + static_cast<int>(rowColumns.size());
    while (query.next()) {
        if (!found) {
            found = true;
            if (Sql::value(query, 0).toInt() != state) {
                query.finish();
                throw AppError(wrongState.arg(id));
            }
            for (int i = 0; i < columns.size(); ++i)
                values.insert(columns.at(i), Sql::value(query, 1 + i));
        }
        if (Sql::value(query, rowKey).isNull())
            continue;
        QVariantList row;
        for (int i = 0; i < rowColumns.size(); ++i)
            row.append(Sql::value(query, rowStart + i));
        rows->append(row);
    }
    query.finish();
    if (!found)
        throw AppError(missing.arg(id));
    return values;
}

QStringList DocumentStates::members(const QSqlDatabase &db, const QString &membersSql, const QVariantMap &params)
{
    QStringList keys;
    QSet<QString> seen;
    QSqlQuery &query = Sql::run(db, membersSql, params);
    while (query.next()) {
        const QString key = Sql::value(query, 0).toString();
        if (!seen.contains(key)) {
            seen.insert(key);
            keys.append(key);
        }
    }
    query.finish();
    return keys;
}

void DocumentStates::moveAll(const QSqlDatabase &db, const Table &table, int from, int to,
                             const QString &members, const QVariantMap &params, const QString &extraCondition,
                             const QString &refusal)
{
    move(db, table, from, to, DocumentStates::members(db, members, params), params, extraCondition, refusal);
}

namespace {

// ":zu_key_0,...,:zu_key_<width-1>" for the widths a key list is padded to: the powers of two up
// to 256 keys a statement.
const QString &keyPlaceholders(qsizetype width)
{
    static const std::array<QString, 9> lists = [] {
        std::array<QString, 9> made;
        QString list;
        for (qsizetype i = 0, power = 0; power < qsizetype(made.size()); ++i) {
            if (i > 0)
                list += QLatin1Char(',');
            list += QStringLiteral(":zu_key_") + QString::number(i);
            if (((i + 1) & i) == 0)
                made[power++] = list;
        }
        return made;
    }();
    qsizetype power = 0;
    while ((qsizetype(1) << power) < width)
        ++power;
    return lists[power];
}

} // namespace

void DocumentStates::move(const QSqlDatabase &db, const Table &table, int from, int to, QStringList keys,
                          const QVariantMap &params, const QString &extraCondition, const QString &refusal)
{
    if (keys.isEmpty())
        return;
    keys.sort();
    keys.removeDuplicates();
    // The keys each statement returns, checked once the last has run: held inside a transaction
    // that sends its statements together.
    const auto moved = std::make_shared<QStringList>();
    QVariantList values;
    for (qsizetype start = 0; start < keys.size(); start += kKeysPerStatement) {
        const qsizetype count = std::min<qsizetype>(kKeysPerStatement, keys.size() - start);
        // The list is padded to a power of two with its last key, so that a handful of statement
        // texts serve every document size and stay prepared.
        qsizetype width = 1;
        while (width < count)
            width *= 2;
        // By the documents' keys: the state and the extra condition only filter the rows found,
        // so the cost does not grow with the other open documents.
        SqlStatement &statement = PreparedStatements::of(db).statement(
            QStringLiteral("update ") + table.table + QStringLiteral(" set ") + table.stateColumn
            + QStringLiteral("=:state_to where ") + table.keyColumn + QStringLiteral(" in (")
            + keyPlaceholders(width) + QStringLiteral(") and ")
            + SqlDialect::forDatabase(db).filterOnly(table.stateColumn + QStringLiteral("=:state_from")
                                                     + extraCondition)
            + QStringLiteral(" returning ") + table.keyColumn);
        // The placeholders in their order: the new state, the keys, the expected state, then the
        // extra condition's own.
        const QStringList &names = statement.placeholders();
        values.clear();
        values.reserve(names.size());
        values.append(to);
        for (qsizetype i = 0; i < width; ++i)
            values.append(keys.at(start + std::min(i, count - 1)));
        values.append(from);
        for (qsizetype i = values.size(); i < names.size(); ++i) {
            const auto it = params.constFind(names.at(i));
            if (it == params.cend())
                throw AppError(QStringLiteral("参数 :%1 未赋值").arg(names.at(i)));
            values.append(it.value());
        }
        const bool last = start + count >= keys.size();
        statement.execHeld(values, [moved, last, keys, refusal](const DbResult &result) {
            for (const QVariantList &row : result.rows)
                moved->append(row.at(0).toString());
            if (!last || moved->size() == keys.size())
                return;
            // What did move stays in this transaction only: the refusal ends it, and a caller's
            // guard cannot commit it (DbTransaction dooms a transaction left through an exception).
            const QSet<QString> done(moved->cbegin(), moved->cend());
            for (const QString &key : keys) {
                if (!done.contains(key))
                    throw AppError(refusal.arg(key));
            }
        });
    }
}
