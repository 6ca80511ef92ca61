/*
 * Keeps row locks in a transaction on a second connection and watches pg_locks for a session
 * blocked by it. The transaction starts in the constructor and ends with release(), so take()
 * belongs between the two.
 */
#include "RowHolder.h"

#include "TestDatabase.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"

#include <QElapsedTimer>
#include <QThread>

RowHolder::RowHolder(const TestDatabase &database, const QString &connection)
    : m_connection(connection), m_db(database.openAnother(connection))
{
    m_open = m_db.transaction();
}

RowHolder::~RowHolder()
{
    release();
    m_db.close();
    // The member has to let go of the connection first, since Qt warns about a connection still in
    // use when removeDatabase() is called.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

bool RowHolder::take(const QString &table, const QString &key, const QStringList &ids)
{
    QVariantMap params;
    QStringList names;
    for (int i = 0; i < ids.size(); ++i) {
        names.append(QStringLiteral(":k%1").arg(i));
        params.insert(QStringLiteral("k%1").arg(i), ids.at(i));
    }
    try {
        Sql::exec(m_db,
                  QStringLiteral("select %1 from %2 where %1 in (%3) for update nowait")
                      .arg(key, table, names.join(QLatin1Char(','))),
                  params);
        return true;
    } catch (const AppError &) {
        return false;
    }
}

bool RowHolder::waitedFor(int ms) const
{
    QElapsedTimer timer;
    timer.start();
    do {
        // A session blocked on a locked row waits for the holder's transaction id, so an ungranted
        // lock on an id granted to this backend reveals a waiter.
        const int waiting =
            Sql::scalar(m_db, QStringLiteral("select count(*) from pg_locks l join pg_locks mine "
                                             "on mine.transactionid=l.transactionid and mine.granted "
                                             "and mine.pid=pg_backend_pid() where not l.granted"))
                .toInt();
        if (waiting > 0)
            return true;
        QThread::msleep(20);
    } while (timer.elapsed() < ms);
    return false;
}

void RowHolder::release()
{
    if (m_open)
        m_db.rollback();
    m_open = false;
}
