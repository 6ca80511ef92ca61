#pragma once

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <memory>

class SqlStatement;

// The statements a connection runs again and again (an audit's reads and state moves, the
// supplier's account), each kept prepared by its text for the life of the connection: SQLite does
// not parse and plan it anew, and no statement is analysed again on the client. A statement's
// result must be read before the same text runs again. The set is bounded: the statement unused
// the longest is given up when full.
class StatementCache : public QObject
{
    Q_OBJECT

public:
    static StatementCache &of(const QSqlDatabase &db);

    SqlStatement &statement(const QString &sql);

    static constexpr int capacity = 200;

private:
    explicit StatementCache(const QSqlDatabase &db);

    struct Entry
    {
        std::shared_ptr<SqlStatement> statement;
        quint64 used = 0;
    };
    QString m_connectionName;
    QHash<QString, Entry> m_entries;
    quint64 m_clock = 0;
};
