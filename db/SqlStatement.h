#pragma once

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantMap>

#include "db/DbTransaction.h"

#include <memory>
#include <vector>

// One statement, prepared once and run as often as needed, its values always bound to its
// placeholders (":name"). Dialect tokens are expanded first. A statement of the form  exec NAME 'value'  is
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
    // The same with the values of placeholders(), in their order.
    QSqlQuery &execValues(const QVariantList &values);
    // Runs once for each of these rows' values and returns the rows written. An insert of one row
    // ("insert into t(a,b) values(:a,:b)") writes up to 64 rows in one statement of exactly that
    // many rows, made once per count and kept with this statement. Another statement runs row by
    // row. Opens no transaction.
    int execRows(const QList<QVariantMap> &rows);
    // The same with each row's values in the order of placeholders().
    int execRows(const QList<QVariantList> &rows);
    // Runs with these values where only a check of the result matters (none: only a failure
    // counts). Inside a transaction on PostgreSQL the statement is held and goes to the server
    // with the connection's next ones (DbTransaction::hold); elsewhere it runs at once and check
    // sees its result.
    void execHeld(const QVariantList &values, DbCheck check = {});
    void execHeld(const QVariantMap &params, DbCheck check = {});
    // execRows() held the same way: the rows only must not fail.
    void execRowsHeld(const QList<QVariantList> &rows);
    QSqlQuery &query() { return m_query; }
    // The statement's placeholders, each once, in the order they first appear.
    const QStringList &placeholders() const { return m_placeholders; }

    // The value bound for a QVariant: timestamps become "yyyy-MM-dd HH:mm:ss" text on both
    // backends, dates "yyyy-MM-dd", flags 0/1.
    static QVariant toDatabase(const QVariant &value);
    // The value read from a column, timestamps as "yyyy-MM-dd HH:mm:ss" text on both backends.
    static QVariant fromDatabase(const QVariant &value);

    // A statement's placeholders (":name"): not casts ("::") nor times inside literals such as
    // '10:30'. The pattern captures the name; the names come once each, in order.
    static const QRegularExpression &placeholderPattern();
    static QStringList placeholdersOf(const QString &sql);

    static constexpr qsizetype kMostRowsPerStatement = 64;

private:
    QSqlDatabase connection() const;
    // The insert of count rows, made on first use: the row's values repeated, the placeholders of
    // row r named apart, so that its placeholders() are row after row in the order of this one's.
    SqlStatement &manyRows(qsizetype count);
    // Whether this is an insert of one row (found on first use).
    bool insertsOneRow();
    // Appends the value of each placeholder, in their order; throws for one params lacks.
    void valuesInOrder(const QVariantMap &params, QVariantList &values) const;
    // The rows of execRows() and execRowsHeld(): the rows written, or 0 where held.
    int writeRows(const QList<QVariantList> &rows, bool held);

    QSqlDatabase m_db;
    QString m_connectionName;
    Hold m_hold;
    bool m_postgres = false;
    QString m_sql;
    QStringList m_placeholders;
    QStringList m_boundNames; // ":name" of each placeholder, as the driver binds it
    QString m_procedure;
    QString m_procedureArgument;
    QSqlQuery m_query;
    bool m_prepared = false;
    QVariantList m_values; // exec()'s values by position, kept to spare an allocation per run
    // An insert of one row: the text before the row's parenthesis and the row's values inside it.
    bool m_rowsAnalysed = false;
    QString m_rowsHead;
    QString m_rowsValues;
    std::vector<std::unique_ptr<SqlStatement>> m_manyRows; // by row count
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
