#pragma once

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantMap>

// One statement, prepared once and run as often as needed, its values always bound by name
// (":name"). Dialect tokens are expanded first. A statement of the form  exec NAME 'value'  is
// routed to the C++ procedure registered under NAME and runs on the same connection, inside the
// caller's transaction. Every failure throws AppError with the database's message.
class SqlStatement
{
public:
    // A statement that keeps its connection open for as long as it lives, or (ByName, for a
    // statement owned by the connection itself) finds it by name each time it runs.
    enum class Hold { Connection, ByName };
    SqlStatement(const QSqlDatabase &db, const QString &sql, Hold hold = Hold::Connection);

    // Runs with these values; the query is positioned before the first row.
    QSqlQuery &exec(const QVariantMap &params = {});
    // Runs once for each of these rows' values and returns the rows written. An insert of one row
    // ("insert into t(a,b) values(:a,:b)") writes many rows per statement: up to 64, a power of
    // two, so that a handful of texts serve every count and stay prepared on the connection
    // (10 rows: 8 and 2). Another statement runs row by row. Opens no transaction.
    int execRows(const QList<QVariantMap> &rows);
    QSqlQuery &query() { return m_query; }

    // The value bound for a QVariant: timestamps become "yyyy-MM-dd HH:mm:ss" text on both
    // backends, dates "yyyy-MM-dd", flags 0/1.
    static QVariant toDatabase(const QVariant &value);
    // The value read from a column, timestamps as "yyyy-MM-dd HH:mm:ss" text on both backends.
    static QVariant fromDatabase(const QVariant &value);

    // A statement's placeholders (":name"): not casts ("::") nor times inside literals such as
    // '10:30'. The pattern captures the name; the names come once each, in order.
    static const QRegularExpression &placeholderPattern();
    static QStringList placeholdersOf(const QString &sql);

private:
    QSqlDatabase connection() const;

    QSqlDatabase m_db;
    QString m_connectionName;
    QString m_sql;
    QStringList m_placeholders;
    QString m_procedure;
    QString m_procedureArgument;
    QSqlQuery m_query;
    bool m_prepared = false;
};

// Short forms for one-shot statements.
namespace Sql {
QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {});
// The same for a statement the connection runs often: kept prepared (PreparedStatements). Its result
// must be read before the same text runs again.
QSqlQuery &run(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {});
// The first column of the first row, or a null QVariant when there is no row.
QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {});
bool exists(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {});
// Column by name (case-insensitive), normalised as fromDatabase.
QVariant value(const QSqlQuery &query, const QString &column);
QVariant value(const QSqlQuery &query, int column);
bool tableExists(const QSqlDatabase &db, const QString &table);
} // namespace Sql
