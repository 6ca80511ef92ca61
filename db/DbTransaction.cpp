#include "db/DbTransaction.h"

#include "common/AppError.h"
#include "db/DatabaseError.h"
#include "db/PreparedStatements.h"
#include "db/SqlDialect.h"
#include "db/SqlStatement.h"

#include <QHash>
#include <QSqlRecord>

#include <algorithm>
#include <utility>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

namespace {

// Open guards per connection name. A joined guard left without commit() dooms the whole
// transaction: whoever caught the failure in between cannot commit half of the work.
struct Open
{
    struct Held
    {
        QString text;
        DbCheck check;
    };
    int depth = 0;
    bool doomed = false;
    bool holds = false;    // statements whose results are only checked wait to go together
    QString deferredBegin; // the BEGIN still to go in front of the first statement
    QList<bool> savepoints; // doomed as each open savepoint found it: undoing it undoes the doom
    QList<qsizetype> savepointHeld; // how many statements were held when each savepoint was set
    QList<Held> held;       // not yet sent, in their order
};

// Per thread: a connection is used only on the thread that opened it, and two threads (a worker
// beside the window, two programs' start-ups in one process) must not share one table.
QHash<QString, Open> &depths()
{
    thread_local QHash<QString, Open> map;
    return map;
}

void run(const QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    if (!DbTransaction::execute(db, query, statement))
        throw DatabaseError::from(query.lastError(), db.driverName().startsWith(QLatin1String("QPSQL")));
}

// The client library's connection behind a PostgreSQL driver; null for another driver, or one
// whose handle is not the library's own.
PGconn *clientOf(const QSqlDatabase &db)
{
    if (!db.driverName().startsWith(QLatin1String("QPSQL")))
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The driver's handle, named as the library's struct or its typedef.
    const char *type = handle.typeName();
    return type && (qstrcmp(type, "pg_conn*") == 0 || qstrcmp(type, "PGconn*") == 0)
               ? *static_cast<PGconn *const *>(handle.data())
               : nullptr;
}

// The driver reads a forward-only result row by row and leaves the end of the last one unread, so
// the library still counts that statement as running: what remains of it is read (and dropped,
// as the next statement would drop it anyway), so that the library knows the transaction's
// state. Whether what remained held a failure.
bool readRest(PGconn *client)
{
    bool failed = false;
    while (PGresult *rest = PQgetResult(client)) {
        failed = failed || PQresultStatus(rest) == PGRES_FATAL_ERROR;
        PQclear(rest);
    }
    return failed;
}

// PostgreSQL answers COMMIT of a transaction that a failed statement aborted with ROLLBACK and no
// error. The client library knows the transaction's state once the connection is idle inside it.
// Only a driver whose handle is not the library's own makes the server answer a statement
// instead.
void refuseFailedTransaction(const QSqlDatabase &db)
{
    if (!db.driverName().startsWith(QLatin1String("QPSQL")))
        return;
    PGconn *connection = clientOf(db);
    if (!connection) {
        run(db, QStringLiteral("SELECT 1"));
        return;
    }
    const bool failed = readRest(connection);
    const PGTransactionStatusType status = PQtransactionStatus(connection);
    if (failed || status == PQTRANS_INERROR)
        throw AppError(QStringLiteral("事务中有一步没有完成，所做的修改没有保存"));
    if (status != PQTRANS_INTRANS)
        run(db, QStringLiteral("SELECT 1"));
}

} // namespace

DbTransaction::DbTransaction(const QSqlDatabase &db, Sending sending)
    : m_db(db)
{
    Open &open = depths()[db.connectionName()];
    if (open.depth == 0) {
        const SqlDialect &dialect = SqlDialect::forDatabase(db);
        open.deferredBegin.clear();
        open.held.clear();
        // Sent with the first statement where the library can tell afterwards whether it ran.
        const bool together = dialect.sendsSeveralStatements() && clientOf(db);
        open.holds = together && sending == Sending::Together;
        if (together)
            open.deferredBegin = dialect.beginTransaction();
        else
            run(db, dialect.beginTransaction());
        m_outermost = true;
        open.doomed = false;
        open.savepoints.clear();
        open.savepointHeld.clear();
    }
    ++open.depth;
}

DbTransaction::~DbTransaction()
{
    if (!m_finished) {
        try {
            rollback();
        } catch (...) {
            // Leaving a scope through an exception already; the connection reports its own state.
        }
    }
}

void DbTransaction::commit()
{
    finish(true);
}

void DbTransaction::commit(const QList<DbReadBack> &reads)
{
    finish(true, reads);
}

void DbTransaction::rollback()
{
    finish(false);
}

void DbTransaction::finish(bool commit, const QList<DbReadBack> &reads)
{
    if (m_finished)
        return;
    m_finished = true;
    Open &open = depths()[m_db.connectionName()];
    --open.depth;
    if (!m_outermost) {
        if (!commit)
            open.doomed = true;
        return;
    }
    const bool doomed = open.doomed;
    open.doomed = false;
    if (!commit || doomed) {
        // What is still held was never sent: the server knows nothing of it.
        open.held.clear();
    }
    // No statement ran: the server never heard of the transaction.
    if (!commit) {
        if (open.deferredBegin.isEmpty())
            run(m_db, QStringLiteral("ROLLBACK"));
        open.deferredBegin.clear();
        return;
    }
    if (!open.deferredBegin.isEmpty() && open.held.isEmpty() && !doomed) {
        open.deferredBegin.clear();
        return;
    }
    // A held statement that fails, or a check that refuses, is reported as it would have been had
    // the statement run at once; only the COMMIT's own failure is the save's.
    bool heldFailed = false;
    try {
        if (doomed)
            throw AppError(QStringLiteral("事务中有一步没有完成，所做的修改没有保存"));
        // Statements whose checks decide whether to commit go first, alone; those that only must
        // not fail go in the COMMIT's own message.
        // A check may hold statements of its own, checked ones too: those go next.
        const auto checked = [this] {
            const QList<Open::Held> &held = depths()[m_db.connectionName()].held;
            return std::any_of(held.cbegin(), held.cend(), [](const Open::Held &each) { return bool(each.check); });
        };
        while (checked()) {
            heldFailed = true;
            sendHeld(m_db);
            heldFailed = false;
        }
        QStringList ahead;
        Open &now = depths()[m_db.connectionName()];
        if (!now.held.isEmpty() && !now.deferredBegin.isEmpty())
            ahead.append(now.deferredBegin);
        now.deferredBegin.clear();
        for (const Open::Held &each : std::as_const(now.held))
            ahead.append(each.text);
        now.held.clear();
        if (reads.isEmpty() && ahead.isEmpty()) {
            refuseFailedTransaction(m_db);
            run(m_db, QStringLiteral("COMMIT"));
        } else {
            commitAndRead(ahead, reads, &heldFailed);
        }
    } catch (...) {
        // Whatever the database still holds open is undone, and the caller learns of it, with
        // the database's code when it gave one (a serialization failure shows at the commit).
        Open &now = depths()[m_db.connectionName()];
        const bool begun = now.deferredBegin.isEmpty();
        now.deferredBegin.clear();
        now.held.clear();
        try {
            if (begun)
                run(m_db, QStringLiteral("ROLLBACK"));
        } catch (const AppError &) {
            // No transaction left to undo (the database has ended it itself).
        }
        if (heldFailed)
            throw;
        rethrowAsSaveFailure();
    }
}

void DbTransaction::rethrowAsSaveFailure()
{
    try {
        throw;
    } catch (const AppError &error) {
        const QString message = QStringLiteral("保存失败，所做的修改没有保存：%1").arg(error.message());
        if (const auto *refused = dynamic_cast<const DatabaseError *>(&error))
            throw DatabaseError(message, refused->code(), refused->isPostgres());
        throw AppError(message);
    }
}

void DbTransaction::commitAndRead(const QStringList &ahead, const QList<DbReadBack> &reads, bool *aheadFailed)
{
    PGconn *client = SqlDialect::forDatabase(m_db).sendsSeveralStatements() ? clientOf(m_db) : nullptr;
    if (!client) {
        // Nothing is held where several statements cannot go in one text.
        *aheadFailed = true;
        for (const QString &each : ahead)
            run(m_db, each);
        *aheadFailed = false;
        run(m_db, QStringLiteral("COMMIT"));
        // Committed: from here on a failure only leaves the reader without its rows.
        for (const DbReadBack &read : reads) {
            try {
                QSqlQuery &query = Sql::run(m_db, read.sql, read.params);
                read.take(query);
                query.finish();
            } catch (const AppError &) {
                return;
            }
        }
        return;
    }
    // The statements held, the COMMIT, then each read as the EXECUTE of its statement kept
    // prepared on the connection, in one text. Made before the COMMIT is sent: a statement
    // prepared on the way is prepared inside the transaction, whose state is checked next.
    QString text;
    for (const QString &each : ahead)
        text += each + QStringLiteral("; ");
    text += QStringLiteral("COMMIT");
    QList<const DbReadBack *> sent;
    PreparedStatements &prepared = PreparedStatements::of(m_db);
    const SqlDialect &dialect = SqlDialect::forDatabase(m_db);
    for (const DbReadBack &read : reads) {
        try {
            text += QStringLiteral("; ") + prepared.execute(dialect.expand(read.sql), read.params, &SqlStatement::toDatabase);
        } catch (const AppError &) {
            break;
        }
        sent.append(&read);
    }
    // A transaction whose BEGIN goes in this text has sent nothing that could have failed.
    if (ahead.isEmpty() || !ahead.constFirst().startsWith(SqlDialect::forDatabase(m_db).beginTransaction()))
        refuseFailedTransaction(m_db);
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // The result the query stands on: the statements ahead, then the COMMIT.
    qsizetype at = 0;
    bool done = query.exec(text);
    while (done && at < ahead.size()) {
        done = query.nextResult();
        ++at;
    }
    if (!done) {
        // The COMMIT's own failure is the save's; a statement's before it is that statement's.
        *aheadFailed = at < ahead.size();
        // The server stops at the first failing statement of a text: nothing after it ran, the
        // COMMIT neither.
        const QSqlError failure = query.lastError();
        readRest(client);
        throw DatabaseError::from(failure, true);
    }
    for (const DbReadBack *read : std::as_const(sent)) {
        try {
            if (!query.nextResult())
                break;
            read->take(query);
        } catch (const AppError &) {
            break;
        }
    }
    query.finish();
    // What a failed read left (and the reads the server then skipped) is read and dropped: the
    // connection is idle again, outside any transaction.
    readRest(client);
}

bool DbTransaction::isActive(const QSqlDatabase &db)
{
    return depths().value(db.connectionName()).depth > 0;
}

namespace {

// The result query stands on, its rows read to the end.
DbResult readWhole(QSqlQuery &query)
{
    DbResult result;
    if (query.isSelect()) {
        const int columns = query.record().count();
        while (query.next()) {
            QVariantList &row = result.rows.emplace_back();
            row.reserve(columns);
            for (int i = 0; i < columns; ++i)
                row.append(Sql::value(query, i));
        }
    }
    // Counted once the statement has run to its end.
    result.affected = query.numRowsAffected();
    return result;
}

} // namespace

DbResult DbResult::of(QSqlQuery &query)
{
    DbResult result = readWhole(query);
    query.finish();
    return result;
}

bool DbTransaction::holding(const QSqlDatabase &db)
{
    const auto &open = depths();
    const auto it = open.constFind(db.connectionName());
    return it != open.cend() && it->depth > 0 && it->holds;
}

bool DbTransaction::hold(const QSqlDatabase &db, const QString &text, DbCheck check)
{
    if (!holding(db))
        return false;
    depths()[db.connectionName()].held.append({text, std::move(check)});
    return true;
}

void DbTransaction::sendHeld(const QSqlDatabase &db)
{
    auto &open = depths();
    auto it = open.find(db.connectionName());
    if (it == open.end() || it->held.isEmpty())
        return;
    const QList<Open::Held> held = std::exchange(it->held, {});
    QString text;
    for (const Open::Held &each : held) {
        if (!text.isEmpty())
            text += QStringLiteral("; ");
        text += each.text;
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    QList<DbResult> results;
    results.reserve(held.size());
    bool done = execute(db, query, text);
    while (done) {
        // Each result read whole before the next: a check may run statements only once the
        // connection is idle again.
        results.append(readWhole(query));
        if (results.size() == held.size())
            break;
        done = query.nextResult();
    }
    PGconn *client = clientOf(db);
    if (!done) {
        // The server stops at the first failing statement: the ones after it did not run.
        const QSqlError failure = query.lastError();
        readRest(client);
        throw DatabaseError::from(failure, true);
    }
    query.finish();
    if (readRest(client))
        throw AppError(QStringLiteral("事务中有一步没有完成，所做的修改没有保存"));
    for (qsizetype i = 0; i < held.size(); ++i) {
        if (held.at(i).check)
            held.at(i).check(results.at(i));
    }
}

bool DbTransaction::execute(const QSqlDatabase &db, QSqlQuery &query, const QString &text)
{
    auto &open = depths();
    // What is held goes first, in its own message: the statement may read what it wrote.
    if (const auto held = open.constFind(db.connectionName()); held != open.cend() && !held->held.isEmpty())
        sendHeld(db);
    const auto it = open.find(db.connectionName());
    if (it == open.end() || it->deferredBegin.isEmpty())
        return query.exec(text);
    const QString begin = it->deferredBegin;
    it->deferredBegin.clear();
    if (query.exec(begin + QLatin1Char(';') + text) && query.nextResult())
        return true;
    // A text the server cannot parse runs none of its statements, the BEGIN neither: the
    // transaction starts now, and the statement fails inside it as it would have alone.
    PGconn *client = clientOf(db);
    readRest(client);
    if (PQtransactionStatus(client) == PQTRANS_IDLE) {
        QSqlQuery started(db);
        started.exec(begin);
        query.exec(text);
    }
    return false;
}

DbSavepoint::DbSavepoint(const QSqlDatabase &db)
    : m_db(db)
{
    static int counter = 0;
    m_name = QStringLiteral("zu_sp_%1").arg(++counter);
    run(db, QStringLiteral("SAVEPOINT ") + m_name);
    Open &open = depths()[db.connectionName()];
    open.savepoints.append(open.doomed);
    open.savepointHeld.append(open.held.size());
}

DbSavepoint::~DbSavepoint()
{
    if (!m_finished) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

void DbSavepoint::release()
{
    if (m_finished)
        return;
    m_finished = true;
    Open &open = depths()[m_db.connectionName()];
    if (!open.savepoints.isEmpty())
        open.savepoints.removeLast();
    if (!open.savepointHeld.isEmpty())
        open.savepointHeld.removeLast();
    run(m_db, QStringLiteral("RELEASE SAVEPOINT ") + m_name);
}

void DbSavepoint::rollback()
{
    if (m_finished)
        return;
    m_finished = true;
    Open &open = depths()[m_db.connectionName()];
    if (!open.savepoints.isEmpty())
        open.doomed = open.savepoints.takeLast();
    // What was held since the savepoint is undone by never sending it.
    if (!open.savepointHeld.isEmpty())
        open.held.resize(std::min(open.held.size(), open.savepointHeld.takeLast()));
    run(m_db, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
    run(m_db, QStringLiteral("RELEASE SAVEPOINT ") + m_name);
}
