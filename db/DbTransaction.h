#pragma once

#include <QSqlDatabase>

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
    void rollback();
    bool isOutermost() const { return m_outermost; }

    // Whether the connection has a transaction open through a guard.
    static bool isActive(const QSqlDatabase &db);

private:
    void finish(const QString &statement);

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
