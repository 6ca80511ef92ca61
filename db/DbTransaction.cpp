#include "db/DbTransaction.h"

#include "common/AppError.h"
#include "db/SqlDialect.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Open guards per connection name; all on the window thread.
QHash<QString, int> &depths()
{
    static QHash<QString, int> map;
    return map;
}

void run(const QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement)) {
        QString text = query.lastError().databaseText().trimmed();
        throw AppError(text.isEmpty() ? query.lastError().text() : text);
    }
}

} // namespace

DbTransaction::DbTransaction(const QSqlDatabase &db)
    : m_db(db)
{
    int &depth = depths()[db.connectionName()];
    if (depth == 0) {
        run(db, SqlDialect::forDatabase(db).beginTransaction());
        m_outermost = true;
    }
    ++depth;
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
    finish(QStringLiteral("COMMIT"));
}

void DbTransaction::rollback()
{
    finish(QStringLiteral("ROLLBACK"));
}

void DbTransaction::finish(const QString &statement)
{
    if (m_finished)
        return;
    m_finished = true;
    --depths()[m_db.connectionName()];
    if (m_outermost)
        run(m_db, statement);
}

bool DbTransaction::isActive(const QSqlDatabase &db)
{
    return depths().value(db.connectionName()) > 0;
}

DbSavepoint::DbSavepoint(const QSqlDatabase &db)
    : m_db(db)
{
    static int counter = 0;
    m_name = QStringLiteral("zu_sp_%1").arg(++counter);
    run(db, QStringLiteral("SAVEPOINT ") + m_name);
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
    run(m_db, QStringLiteral("RELEASE SAVEPOINT ") + m_name);
}

void DbSavepoint::rollback()
{
    if (m_finished)
        return;
    m_finished = true;
    run(m_db, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
    run(m_db, QStringLiteral("RELEASE SAVEPOINT ") + m_name);
}
