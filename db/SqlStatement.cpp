/*
 * Turns SQL text with :name placeholders into a runnable statement for either backend and feeds it
 * values. The constructor expands the dialect tokens, picks out a procedure call and lists the
 * placeholders; later steps rely on that list, because values travel by position in its order.
 * exec() converts a map into such a list, and execValues() sends it: to the procedure registry, as
 * plain text, through PreparedStatements on PostgreSQL, or by prepare and bind. The batch methods
 * widen a one-row insert into statements of many rows, each a SqlStatement of its own, and the
 * held methods let DbTransaction postpone the send.
 */
#include "db/SqlStatement.h"

#include "common/AppError.h"
#include "db/DatabaseError.h"
#include "db/DbTransaction.h"
#include "db/PreparedStatements.h"
#include "db/ProcedureRegistry.h"
#include "db/SqlDialect.h"

#include <QDateTime>

#include <algorithm>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

namespace {

// The database's refusal with its code: a conflict with another connection can be told apart.
DatabaseError failure(const QSqlDatabase &db, const QSqlError &error)
{
    // PostgreSQL is recognised by the start of the driver's name. The constructor sets m_postgres
    // by the same test, and the two must stay in agreement.
    return DatabaseError::from(error, db.driverName().startsWith(QLatin1String("QPSQL")));
}

} // namespace

SqlStatement::SqlStatement(const QSqlDatabase &db, const QString &sql, Hold hold)
    : m_db(hold == Hold::Connection ? db : QSqlDatabase())
    , m_connectionName(db.connectionName())
    , m_hold(hold)
    , m_postgres(db.driverName().startsWith(QLatin1String("QPSQL")))
    , m_sql(SqlDialect::forDatabase(db).expand(sql))
    , m_query(db)
{
    // The name and the argument are taken from the text itself: exec dbo.zu_audit_allot 'A''1'
    // gives the procedure zu_audit_allot and the argument A'1, the doubled quote being undone
    // below.
    static const QRegularExpression procedureCall(
        QStringLiteral("^\\s*exec\\s+(?:dbo\\.)?([A-Za-z_][A-Za-z0-9_]*)\\s*'((?:[^']|'')*)'\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = procedureCall.match(m_sql);
    if (match.hasMatch()) {
        m_procedure = match.captured(1);
        m_procedureArgument = match.captured(2).replace(QLatin1String("''"), QLatin1String("'"));
    }
    // Has to be set before the query is prepared or run. Readers can then only step forward
    // through the rows with next().
    m_query.setForwardOnly(true);
    m_placeholders = placeholdersOf(m_sql);
    m_boundNames.reserve(m_placeholders.size());
    for (const QString &name : std::as_const(m_placeholders))
        m_boundNames.append(QLatin1Char(':') + name);
    m_values.reserve(m_placeholders.size());
}

bool SqlStatement::insertsOneRow()
{
    // An empty head also stands for the answer no, so a separate flag is needed to tell a text not
    // yet looked at from one already refused.
    if (m_rowsAnalysed)
        return !m_rowsHead.isEmpty();
    m_rowsAnalysed = true;
    if (!m_procedure.isEmpty())
        return false;
    // The row's values, in parentheses after "values" and nothing after them; every placeholder
    // stands among them.
    static const QRegularExpression oneRow(
        QStringLiteral("^(\\s*insert\\s+into\\s+[^()]+\\([^()]*\\)\\s*values\\s*)\\((.*)\\)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch row = oneRow.match(m_sql);
    // The lists must be equal because manyRows() renames placeholders only inside the parentheses.
    // One standing in the head would keep its name and break the count of values per row.
    if (row.hasMatch() && placeholdersOf(row.captured(2)) == m_placeholders) {
        m_rowsHead = row.captured(1);
        m_rowsValues = row.captured(2);
    }
    return !m_rowsHead.isEmpty();
}

const QRegularExpression &SqlStatement::placeholderPattern()
{
    // In x::date the first colon is followed by another colon instead of a letter, and the second
    // is preceded by one, so neither matches.
    static const QRegularExpression placeholder(QStringLiteral("(?<![:\\w']):([A-Za-z_][A-Za-z0-9_]*)"));
    return placeholder;
}

QStringList SqlStatement::placeholdersOf(const QString &sql)
{
    QStringList names;
    for (auto it = placeholderPattern().globalMatch(sql); it.hasNext();) {
        const QString name = it.next().captured(1);
        // A repeated name takes one value: "a=:x or b=:x or c=:y" gives x, y, and execValues()
        // then expects two values, not three.
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

QSqlDatabase SqlStatement::connection() const
{
    // The false keeps the lookup from opening a closed connection; execValues() then reports it as
    // not connected.
    return m_db.isValid() ? m_db : QSqlDatabase::database(m_connectionName, false);
}

void SqlStatement::valuesInOrder(const QVariantMap &params, QVariantList &values) const
{
    for (const QString &name : std::as_const(m_placeholders)) {
        const auto it = params.constFind(name);
        // A name that is absent throws before anything is sent, while a name present with a null
        // value is bound as null. Names in params that the statement does not use are ignored.
        if (it == params.cend())
            throw AppError(QStringLiteral("参数 :%1 未赋值").arg(name));
        values.append(it.value());
    }
}

QSqlQuery &SqlStatement::exec(const QVariantMap &params)
{
    // A procedure call carries its argument in its text, so params is not looked at.
    if (!m_procedure.isEmpty())
        return execValues({});
    m_values.clear();
    valuesInOrder(params, m_values);
    return execValues(m_values);
}

QSqlQuery &SqlStatement::execValues(const QVariantList &values)
{
    const QSqlDatabase db = connection();
    // m_query never runs for a procedure, so the query handed back has no rows to read.
    if (!m_procedure.isEmpty()) {
        ProcedureRegistry::instance().call(m_procedure, db, m_procedureArgument);
        return m_query;
    }
    if (!db.isOpen())
        throw AppError(QStringLiteral("数据库未连接"));
    // Values carry no names here, so their number is the one thing that can be checked; a wrong
    // order of the right length goes unnoticed.
    if (values.size() != m_placeholders.size())
        throw AppError(QStringLiteral("语句有 %1 个参数,赋值 %2 个").arg(m_placeholders.size()).arg(values.size()));
    if (m_placeholders.isEmpty()) {
        // Run as it stands: PostgreSQL cannot prepare DDL, and there is nothing to bind.
        if (!DbTransaction::execute(db, m_query, m_sql))
            throw failure(db, m_query.lastError());
        return m_query;
    }
    if (m_postgres) {
        // Prepared once per connection, whoever runs it; only EXECUTE goes to the server.
        if (!DbTransaction::execute(db, m_query, PreparedStatements::of(db).execute(m_sql, values, &toDatabase)))
            throw failure(db, m_query.lastError());
        return m_query;
    }
    if (!m_prepared) {
        if (!m_query.prepare(m_sql))
            throw failure(db, m_query.lastError());
        // Set only after success, so a failed prepare is tried again at the next run.
        m_prepared = true;
    }
    // By the placeholder's name, made once: the driver's binding by position names the place anew
    // at every value.
    for (qsizetype i = 0; i < values.size(); ++i)
        m_query.bindValue(m_boundNames.at(i), toDatabase(values.at(i)));
    if (!m_query.exec())
        throw failure(db, m_query.lastError());
    return m_query;
}

SqlStatement &SqlStatement::manyRows(qsizetype count)
{
    // The row count is the index, so 64 rows need 65 slots. The slots hold pointers, so growing
    // the vector does not move statements already made.
    if (qsizetype(m_manyRows.size()) <= count)
        m_manyRows.resize(count + 1);
    std::unique_ptr<SqlStatement> &made = m_manyRows[count];
    if (!made) {
        // Row r's placeholders are named ":name_r": one name never stands for two (the row's
        // number follows the last "_").
        QString text = m_rowsHead;
        // With the values ":a,:b" and count 2 this builds "(:a_0,:b_0),(:a_1,:b_1)". Text between
        // placeholders, such as constants and function calls, is copied unchanged into each row.
        for (qsizetype r = 0; r < count; ++r) {
            const QString suffix = QLatin1Char('_') + QString::number(r);
            text += r == 0 ? QLatin1String("(") : QLatin1String(",(");
            qsizetype copied = 0;
            for (auto it = placeholderPattern().globalMatch(m_rowsValues); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                text += QStringView(m_rowsValues).mid(copied, match.capturedEnd() - copied);
                text += suffix;
                copied = match.capturedEnd();
            }
            text += QStringView(m_rowsValues).mid(copied);
            text += QLatin1Char(')');
        }
        made = std::make_unique<SqlStatement>(connection(), text, m_hold);
        Q_ASSERT(made->placeholders().size() == count * m_placeholders.size());
    }
    return *made;
}

int SqlStatement::execRows(const QList<QVariantMap> &rows)
{
    QList<QVariantList> values;
    values.reserve(rows.size());
    for (const QVariantMap &row : rows) {
        QVariantList &each = values.emplace_back();
        each.reserve(m_placeholders.size());
        valuesInOrder(row, each);
    }
    return execRows(values);
}

void SqlStatement::execHeld(const QVariantList &values, DbCheck check)
{
    // Whatever does not meet these conditions runs now. That includes an ordinary statement with
    // the wrong number of values, so execValues() throws for it at this call and not at a later
    // one.
    if (m_postgres && m_procedure.isEmpty() && !m_placeholders.isEmpty() && values.size() == m_placeholders.size()) {
        const QSqlDatabase db = connection();
        if (DbTransaction::holding(db)) {
            DbTransaction::hold(db, PreparedStatements::of(db).execute(m_sql, values, &toDatabase), std::move(check));
            return;
        }
    }
    const DbResult result = DbResult::of(execValues(values));
    if (check)
        check(result);
}

void SqlStatement::execHeld(const QVariantMap &params, DbCheck check)
{
    QVariantList values;
    values.reserve(m_placeholders.size());
    valuesInOrder(params, values);
    execHeld(values, std::move(check));
}

int SqlStatement::execRows(const QList<QVariantList> &rows)
{
    return writeRows(rows, false);
}

void SqlStatement::execRowsHeld(const QList<QVariantList> &rows)
{
    writeRows(rows, true);
}

int SqlStatement::writeRows(const QList<QVariantList> &rows, bool held)
{
    const auto write = [held](SqlStatement &statement, const QVariantList &values) {
        if (!held)
            return statement.execValues(values).numRowsAffected();
        statement.execHeld(values);
        return 0;
    };
    int written = 0;
    // Summed over the single runs. With no rows nothing is executed and the result is 0, here as
    // in the loop below.
    if (!insertsOneRow()) {
        for (const QVariantList &row : rows)
            written += write(*this, row);
        return written;
    }
    QVariantList values;
    // 130 rows go out as 64, 64 and 2. With 129 the last one is left alone and uses this statement
    // itself, so manyRows() is asked only for counts from 2 to 64.
    for (qsizetype start = 0; start < rows.size();) {
        const qsizetype count = std::min(kMostRowsPerStatement, rows.size() - start);
        if (count == 1) {
            written += write(*this, rows.at(start));
            break;
        }
        // Row after row, each in the order of this statement's placeholders.
        values.clear();
        values.reserve(count * m_placeholders.size());
        for (qsizetype r = start; r < start + count; ++r) {
            const QVariantList &row = rows.at(r);
            // Checked row by row, because the total alone can mislead: with two placeholders, rows
            // of 1 and 3 values add up to the expected 4 but would shift values between rows.
            // Batches before the bad one have already been passed on, so undoing them is up to the
            // caller's transaction.
            if (row.size() != m_placeholders.size())
                throw AppError(QStringLiteral("语句有 %1 个参数,赋值 %2 个").arg(m_placeholders.size()).arg(row.size()));
            values.append(row);
        }
        written += write(manyRows(count), values);
        start += count;
    }
    return written;
}

QVariant SqlStatement::toDatabase(const QVariant &value)
{
    // Nulls leave first, since the conversions below would make an empty text or a 0 of them.
    if (value.isNull())
        return value;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        // Fractions of a second are cut off, not rounded: 10:15:30.750 is stored as 10:15:30.
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

// Produces the same text forms that toDatabase() writes, so a timestamp read back can be compared
// with one that was bound. Flags are not turned back: a stored 1 stays a number.
QVariant SqlStatement::fromDatabase(const QVariant &value)
{
    if (value.isNull())
        return value;
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return value;
}

namespace Sql {

QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const QVariantMap &params)
{
    SqlStatement statement(db, sql);
    // The returned copy shares its result with the local statement's query, so the rows stay
    // readable after the statement is gone.
    return statement.exec(params);
}

QSqlQuery &run(const QSqlDatabase &db, const QString &sql, const QVariantMap &params)
{
    return PreparedStatements::of(db).statement(sql).exec(params);
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantMap &params)
{
    QSqlQuery query = exec(db, sql, params);
    // A row whose first column is null gives the same answer as no row at all; exists() tells the
    // two apart.
    return query.next() ? SqlStatement::fromDatabase(query.value(0)) : QVariant();
}

bool exists(const QSqlDatabase &db, const QString &sql, const QVariantMap &params)
{
    QSqlQuery query = exec(db, sql, params);
    return query.next();
}

QVariant value(const QSqlQuery &query, const QString &column)
{
    // The record is built and searched at each call, so a loop over many rows is cheaper with the
    // overload by position.
    const QSqlRecord record = query.record();
    const int index = record.indexOf(column);
    if (index < 0)
        throw AppError(QStringLiteral("字段 %1 不存在").arg(column));
    return SqlStatement::fromDatabase(query.value(index));
}

// Does not throw for a bad position: Qt gives an invalid QVariant for an index outside the row,
// and that is returned.
QVariant value(const QSqlQuery &query, int column)
{
    return SqlStatement::fromDatabase(query.value(column));
}

bool tableExists(const QSqlDatabase &db, const QString &table)
{
    return exists(db, SqlDialect::forDatabase(db).tableExistsQuery(), {{QStringLiteral("name"), table}});
}

} // namespace Sql
