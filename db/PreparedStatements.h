#pragma once

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class SqlStatement;

// The statements a connection has prepared, by their text, one set per connection used by every
// procedure and mechanism (the document mechanism, a dataset's update statements and reads, the
// audits, one-shot helpers). A statement is prepared once per connection and then only run: on
// PostgreSQL the server holds it under a name and each run is one EXECUTE round trip, whoever
// runs it; a statement run again and again (statement()) is also kept whole on the client, so
// that SQLite does not parse and plan it anew and its text is not analysed again. It lives as long
// as the connection's driver, so a connection opened again under the same name starts afresh. The
// set is bounded: the statement unused the longest is given up when full, on the client and on
// the server alike.
class PreparedStatements : public QObject
{
    Q_OBJECT

public:
    // The set of db's open connection (made on first use).
    static PreparedStatements &of(const QSqlDatabase &db);

    // The statement of this text kept for the connection, made on first use: a text seen before
    // costs one lookup. Its result must be read before the same text runs again.
    SqlStatement &statement(const QString &sql);

    // The EXECUTE of sql (":name" placeholders, dialect tokens expanded) with the values of its
    // placeholders, each once in the order they first appear (SqlStatement::placeholders()),
    // each turned into what the database takes by toDatabase and written as the driver writes a
    // literal, exactly as the driver's own prepared execution does. Prepares sql on the server
    // first when the connection has not. Throws AppError for a statement the server refuses.
    QString execute(const QString &sql, const QVariantList &values, QVariant (*toDatabase)(const QVariant &));
    // The same with the values by name; throws AppError naming a missing one.
    QString execute(const QString &sql, const QVariantMap &params, QVariant (*toDatabase)(const QVariant &));

    int size() const { return static_cast<int>(m_entries.size()); }
    static constexpr int capacity = 400;

private:
    explicit PreparedStatements(const QSqlDatabase &db);

    struct Entry
    {
        std::shared_ptr<SqlStatement> statement; // kept whole on the client, when asked for
        QString serverName;                      // prepared on the server under this name
        QStringList names;                       // the placeholders, each once, in their order
        QList<int> positions;                    // the value each $n takes (its place in names)
        quint64 used = 0;
    };
    // The entry of sql, made (and the oldest given up when full) if there is none.
    Entry &entry(const QString &sql);
    void prepareOnServer(const QString &sql, Entry &entry);
    void evictOldest();
    QSqlDatabase connection() const;

    QString m_connectionName;
    QHash<QString, Entry> m_entries;
    quint64 m_clock = 0;
    quint64 m_counter = 0;
};
