#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TestDatabase;

// Another client of a PostgreSQL database holding rows in an open transaction, as the mirror
// holds the rows of the page it is writing: a test sees which rows a save waits for and which it
// has taken already. Rolls back and closes when it ends.
class RowHolder
{
public:
    RowHolder(const TestDatabase &database, const QString &connection);
    ~RowHolder();
    RowHolder(const RowHolder &) = delete;
    RowHolder &operator=(const RowHolder &) = delete;

    // Takes the rows of table whose key is one of ids, waiting for none: false when another
    // transaction holds one of them (this transaction is then spoilt; release it).
    bool take(const QString &table, const QString &key, const QStringList &ids);
    // Until another session of the database waits for a row this one holds, at most ms.
    bool waitedFor(int ms = 10000) const;
    // Ends the transaction: what it held is free again.
    void release();

private:
    QString m_connection;
    QSqlDatabase m_db;
    bool m_open = false;
};
