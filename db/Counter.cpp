/*
 * Hands out numbers from zu_tables through an upsert that returns the value it has just stored, so
 * advancing a counter and reading it are one step. Single numbers share one SQL text and one
 * reading of its row, whether the prepared statement belongs to the connection or to a Counter
 * object. Batches advance several keys at once, each by its own count. In both ways a key that
 * comes back without a row ends in an AppError.
 */
#include "db/Counter.h"

#include "common/AppError.h"
#include "db/PreparedStatements.h"
#include "db/SqlStatement.h"

namespace {

// A row whose num is null counts as 0 and gives 1; a stored 41 becomes 42 and 42 is returned.
const QString takeOne = QStringLiteral("insert into zu_tables(table_name,num) values(:key,1) "
                                       "on conflict(table_name) do update "
                                       "set num=coalesce(zu_tables.num,0)+1 returning num");

int takeWith(SqlStatement &statement, const QString &key)
{
    QSqlQuery &query = statement.execValues({key});
    if (!query.next())
        throw AppError(QStringLiteral("计数器 %1 没有返回编号").arg(key));
    const int number = query.value(0).toInt();
    // Ends the result but keeps the statement prepared for the next key.
    query.finish();
    return number;
}

} // namespace

int Counter::next(const QSqlDatabase &db, const QString &key)
{
    // The statement the connection keeps prepared: a document's number is taken at every save.
    return takeWith(PreparedStatements::of(db).statement(takeOne), key);
}

Counter::Counter(const QSqlDatabase &db)
    : m_statement(std::make_unique<SqlStatement>(db, takeOne))
{
}

// Defined here, where SqlStatement is a complete type, as unique_ptr needs for deleting it.
Counter::~Counter() = default;

int Counter::take(const QString &key)
{
    return takeWith(*m_statement, key);
}

QMap<QString, int> Counter::takeEach(const QSqlDatabase &db, const QMap<QString, int> &counts)
{
    QMap<QString, int> last;
    // Without a row the text would end at "values", which is no valid SQL.
    if (counts.isEmpty())
        return last;
    QStringList rows;
    QVariantMap values;
    // QMap walks its keys in ascending order and holds each once, so no row of zu_tables is
    // updated twice by the statement.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const qsizetype row = rows.size();
        rows.append(QStringLiteral("(:key_%1,:count_%1)").arg(row));
        values.insert(QStringLiteral("key_%1").arg(row), it.key());
        values.insert(QStringLiteral("count_%1").arg(row), it.value());
    }
    // excluded.num is the count offered for the key: with 5 stored and a count of 3 the row
    // becomes 8, and the caller owns 6, 7 and 8.
    SqlStatement statement(db, QStringLiteral("insert into zu_tables(table_name,num) values%1 "
                                              "on conflict(table_name) do update "
                                              "set num=coalesce(zu_tables.num,0)+excluded.num "
                                              "returning table_name,num")
                                   .arg(rows.join(QLatin1Char(','))));
    QSqlQuery &query = statement.exec(values);
    // Matched by the returned name, since RETURNING promises no row order.
    while (query.next())
        last.insert(query.value(0).toString(), query.value(1).toInt());
    query.finish();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (!last.contains(it.key()))
            throw AppError(QStringLiteral("计数器 %1 没有返回编号").arg(it.key()));
    }
    return last;
}
