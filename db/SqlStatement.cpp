#include "db/SqlStatement.h"

#include "common/AppError.h"
#include "db/DatabaseError.h"
#include "db/DbTransaction.h"
#include "db/PreparedStatements.h"
#include "db/ProcedureRegistry.h"
#include "db/SqlDialect.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

namespace {

// The database's refusal with its code: a conflict with another connection can be told apart.
DatabaseError failure(const QSqlDatabase &db, const QSqlError &error)
{
    return DatabaseError::from(error, db.driverName().startsWith(QLatin1String("QPSQL")));
}

} // namespace

SqlStatement::SqlStatement(const QSqlDatabase &db, const QString &sql, Hold hold)
    : m_db(hold == Hold::Connection ? db : QSqlDatabase())
    , m_connectionName(db.connectionName())
    , m_sql(SqlDialect::forDatabase(db).expand(sql))
    , m_query(db)
{
    static const QRegularExpression procedureCall(
        QStringLiteral("^\\s*exec\\s+(?:dbo\\.)?([A-Za-z_][A-Za-z0-9_]*)\\s*'((?:[^']|'')*)'\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = procedureCall.match(m_sql);
    if (match.hasMatch()) {
        m_procedure = match.captured(1);
        m_procedureArgument = match.captured(2).replace(QLatin1String("''"), QLatin1String("'"));
    }
    m_query.setForwardOnly(true);
    m_placeholders = placeholdersOf(m_sql);
}

const QRegularExpression &SqlStatement::placeholderPattern()
{
    static const QRegularExpression placeholder(QStringLiteral("(?<![:\\w']):([A-Za-z_][A-Za-z0-9_]*)"));
    return placeholder;
}

QStringList SqlStatement::placeholdersOf(const QString &sql)
{
    QStringList names;
    for (auto it = placeholderPattern().globalMatch(sql); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

QSqlDatabase SqlStatement::connection() const
{
    return m_db.isValid() ? m_db : QSqlDatabase::database(m_connectionName, false);
}

QSqlQuery &SqlStatement::exec(const QVariantMap &params)
{
    const QSqlDatabase db = connection();
    if (!m_procedure.isEmpty()) {
        ProcedureRegistry::instance().call(m_procedure, db, m_procedureArgument);
        return m_query;
    }
    if (!db.isOpen())
        throw AppError(QStringLiteral("数据库未连接"));
    if (m_placeholders.isEmpty()) {
        // Run as it stands: PostgreSQL cannot prepare DDL, and there is nothing to bind.
        if (!DbTransaction::execute(db, m_query, m_sql))
            throw failure(db, m_query.lastError());
        return m_query;
    }
    if (db.driverName().startsWith(QLatin1String("QPSQL"))) {
        // Prepared once per connection, whoever runs it; only EXECUTE goes to the server.
        if (!DbTransaction::execute(db, m_query, PreparedStatements::of(db).execute(m_sql, params, &toDatabase)))
            throw failure(db, m_query.lastError());
        return m_query;
    }
    if (!m_prepared) {
        if (!m_query.prepare(m_sql))
            throw failure(db, m_query.lastError());
        m_prepared = true;
    }
    for (const QString &name : std::as_const(m_placeholders)) {
        const auto it = params.constFind(name);
        if (it == params.cend())
            throw AppError(QStringLiteral("参数 :%1 未赋值").arg(name));
        m_query.bindValue(QLatin1Char(':') + name, toDatabase(it.value()));
    }
    if (!m_query.exec())
        throw failure(db, m_query.lastError());
    return m_query;
}

int SqlStatement::execRows(const QList<QVariantMap> &rows)
{
    // The row's values, in parentheses after "values" and nothing after them.
    static const QRegularExpression oneRow(
        QStringLiteral("^(\\s*insert\\s+into\\s+[^()]+\\([^()]*\\)\\s*values\\s*)\\((.*)\\)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = oneRow.match(m_sql);
    int written = 0;
    if (!match.hasMatch() || !m_procedure.isEmpty()) {
        for (const QVariantMap &row : rows)
            written += exec(row).numRowsAffected();
        return written;
    }
    const QString head = match.captured(1);
    const QString values = match.captured(2);
    constexpr qsizetype kMostRows = 64;
    const QSqlDatabase db = connection();
    for (qsizetype start = 0; start < rows.size();) {
        qsizetype count = kMostRows;
        while (count > rows.size() - start)
            count /= 2;
        // Row i's values are bound as ":name_i".
        QStringList tuples;
        QVariantMap params;
        for (qsizetype i = 0; i < count; ++i) {
            const QString suffix = QStringLiteral("_%1").arg(i);
            QString tuple = values;
            tuple.replace(placeholderPattern(), QStringLiteral(":\\1") + suffix);
            tuples.append(QLatin1Char('(') + tuple + QLatin1Char(')'));
            const QVariantMap &row = rows.at(start + i);
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                params.insert(it.key() + suffix, it.value());
        }
        written += PreparedStatements::of(db)
                       .statement(head + tuples.join(QLatin1Char(',')))
                       .exec(params)
                       .numRowsAffected();
        start += count;
    }
    return written;
}

QVariant SqlStatement::toDatabase(const QVariant &value)
{
    if (value.isNull())
        return value;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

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
    return statement.exec(params);
}

QSqlQuery &run(const QSqlDatabase &db, const QString &sql, const QVariantMap &params)
{
    return PreparedStatements::of(db).statement(sql).exec(params);
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantMap &params)
{
    QSqlQuery query = exec(db, sql, params);
    return query.next() ? SqlStatement::fromDatabase(query.value(0)) : QVariant();
}

bool exists(const QSqlDatabase &db, const QString &sql, const QVariantMap &params)
{
    QSqlQuery query = exec(db, sql, params);
    return query.next();
}

QVariant value(const QSqlQuery &query, const QString &column)
{
    const QSqlRecord record = query.record();
    const int index = record.indexOf(column);
    if (index < 0)
        throw AppError(QStringLiteral("字段 %1 不存在").arg(column));
    return SqlStatement::fromDatabase(query.value(index));
}

QVariant value(const QSqlQuery &query, int column)
{
    return SqlStatement::fromDatabase(query.value(column));
}

bool tableExists(const QSqlDatabase &db, const QString &table)
{
    return exists(db, SqlDialect::forDatabase(db).tableExistsQuery(), {{QStringLiteral("name"), table}});
}

} // namespace Sql
