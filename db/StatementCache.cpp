/*
 * Keeps one cache per connection as a named child object of its driver, so of() finds it again
 * without a global table and it is deleted together with the driver.
 */
#include "db/StatementCache.h"

#include "db/SqlStatement.h"

#include <QSqlDriver>

namespace {
const QString cacheName = QStringLiteral("zu_statement_cache");
}

StatementCache::StatementCache(const QSqlDatabase &db)
    : QObject(db.driver()), m_connectionName(db.connectionName())
{
    setObjectName(cacheName);
}

StatementCache &StatementCache::of(const QSqlDatabase &db)
{
    QSqlDriver *driver = db.driver();
    if (auto *cache = driver->findChild<StatementCache *>(cacheName, Qt::FindDirectChildrenOnly))
        return *cache;
    return *new StatementCache(db);
}

SqlStatement &StatementCache::statement(const QString &sql)
{
    const auto found = m_entries.find(sql);
    if (found != m_entries.end()) {
        found->used = ++m_clock;
        return *found->statement;
    }
    // Use is ordered by a counter, not by time. Evicting destroys the statement, so callers must
    // not keep references.
    if (m_entries.size() >= capacity) {
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->used < oldest->used)
                oldest = it;
        }
        m_entries.erase(oldest);
    }
    // A held connection copy would keep alive the very driver that owns this cache.
    Entry entry{std::make_shared<SqlStatement>(QSqlDatabase::database(m_connectionName, false), sql,
                                                 SqlStatement::Hold::ByName), ++m_clock};
    return *m_entries.insert(sql, entry)->statement;
}
