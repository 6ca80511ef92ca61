#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantMap>

#include <functional>

// A statement read right after a transaction commits (a window reading back the document it just
// saved): sql with ":name" placeholders and their values, and what takes its result (the query
// before its first row).
struct DbReadBack
{
    QString sql;
    QVariantMap params;
    std::function<void(QSqlQuery &)> take;
};

// Scope guard of one database transaction: commit() at the end of the scope, rolled back when the
// scope is left without it (an exception). A guard opened while its connection already has a
// transaction joins that one: only the outermost guard commits or rolls back, so a helper that
// opens its own guard runs inside its caller's transaction.
class DbTransaction
{
public:
    explicit DbTransaction(const QSqlDatabase &db);
    ~DbTransaction();
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

    void commit();
    // Commits, then runs the reads and hands each its result. Where the backend takes several
    // statements in one text (PostgreSQL) they go in the same message as the COMMIT, and a COMMIT
    // that fails runs none of them. A failing COMMIT is reported as commit() reports it; a read
    // that fails after a good COMMIT is not reported (its reader did not get its result) and the
    // reads after it are not run. Reads of a guard that is not the outermost, or of a transaction
    // that ran no statement, are not run.
    void commit(const QList<DbReadBack> &reads);
    void rollback();
    bool isOutermost() const { return m_outermost; }

    // Whether the connection has a transaction open through a guard.
    static bool isActive(const QSqlDatabase &db);

    // Runs text on db through query. Where the backend takes several statements in one text
    // (PostgreSQL), the outermost guard does not send its BEGIN alone: it goes in front of the
    // transaction's first statement, one round trip instead of two, and the query then stands on
    // text's own result. False, with the query's lastError(), when either fails. Every statement
    // of the database layer runs through here.
    static bool execute(const QSqlDatabase &db, QSqlQuery &query, const QString &text);

private:
    void finish(bool commit, const QList<DbReadBack> &reads = {});
    // The COMMIT, throwing when it fails, then the reads (their failures kept to themselves).
    void commitAndRead(const QList<DbReadBack> &reads);

    QSqlDatabase m_db;
    bool m_outermost = false;
    bool m_finished = false;
};

// A savepoint inside the current transaction: release() keeps the work since it was set; leaving
// the scope without release() undoes that work alone and the transaction goes on (on PostgreSQL
// this is the only way to go on after a failed statement).
class DbSavepoint
{
public:
    explicit DbSavepoint(const QSqlDatabase &db);
    ~DbSavepoint();
    DbSavepoint(const DbSavepoint &) = delete;
    DbSavepoint &operator=(const DbSavepoint &) = delete;

    void release();
    void rollback();

private:
    QSqlDatabase m_db;
    QString m_name;
    bool m_finished = false;
};
