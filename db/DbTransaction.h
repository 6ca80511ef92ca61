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

// What a statement gave back, read whole: the rows it returned (each column as Sql::value gives
// it) and the number of rows it wrote (-1 where the database does not say).
struct DbResult
{
    int affected = -1;
    QList<QVariantList> rows;

    // Reads what query stands on, to its end, and finishes it.
    static DbResult of(QSqlQuery &query);
};

// A statement's check of its result: throws to refuse what it found (the transaction then ends
// without its work).
using DbCheck = std::function<void(const DbResult &)>;

// Scope guard of one database transaction: commit() at the end of the scope, rolled back when the
// scope is left without it (an exception). A guard opened while its connection already has a
// transaction joins that one: only the outermost guard commits or rolls back, so a helper that
// opens its own guard runs inside its caller's transaction.
class DbTransaction
{
public:
    // How the transaction's statements whose results are only checked go to the server (see
    // hold): each at once, or held to go together. Chosen by the outermost guard.
    enum class Sending { AtOnce, Together };
    explicit DbTransaction(const QSqlDatabase &db, Sending sending = Sending::AtOnce);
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

    // Holds text, a statement whose result is only checked (check, when set, sees it), for later,
    // where the backend takes several statements in one text (PostgreSQL) and the outermost guard
    // open sends them together:
    // the statements held go to the server together in one message, in the order they were
    // held, before the connection's next statement of any other kind, or before (or with) the
    // COMMIT. Their checks then run in the same order, after the whole message was read; a check
    // may run statements of its own. A failing statement or a check that throws leaves the rest
    // unchecked and the transaction to be rolled back. False when nothing is held here (another
    // backend, no such guard open): the caller runs the statement itself at once.
    static bool hold(const QSqlDatabase &db, const QString &text, DbCheck check);
    // Whether hold() would hold a statement on db now.
    static bool holding(const QSqlDatabase &db);
    // Sends what is held on db now and runs the checks (see hold).
    static void sendHeld(const QSqlDatabase &db);

    // Runs text on db through query. Where the backend takes several statements in one text
    // (PostgreSQL), the outermost guard does not send its BEGIN alone: it goes in front of the
    // transaction's first statement, one round trip instead of two, and the query then stands on
    // text's own result. False, with the query's lastError(), when either fails. Every statement
    // of the database layer runs through here.
    static bool execute(const QSqlDatabase &db, QSqlQuery &query, const QString &text);

private:
    void finish(bool commit, const QList<DbReadBack> &reads = {});
    // The COMMIT, throwing when it fails, then the reads (their failures kept to themselves).
    // ahead: statements sent in front of the COMMIT, in its message (where the backend takes several
    // in one text; elsewhere run one by one before it).
    // aheadFailed: set when one of them failed, not the COMMIT.
    void commitAndRead(const QStringList &ahead, const QList<DbReadBack> &reads, bool *aheadFailed);
    // Rethrows the exception being handled as the save's failure: "保存失败…" with the database's
    // code where it gave one.
    [[noreturn]] static void rethrowAsSaveFailure();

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
