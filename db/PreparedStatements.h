#pragma once

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The statements a PostgreSQL connection has prepared, by their text: each is prepared on the
// server once per connection and then only executed, whoever runs it (a procedure, the document
// mechanism, a dataset's update statements, a one-shot helper), so a statement costs one round
// trip. It lives as long as the connection's driver, so a connection opened again under the same
// name starts afresh. The set is bounded: the statement unused the longest is given up when full.
class PreparedStatements : public QObject
{
    Q_OBJECT

public:
    // The cache of db's open connection (made on first use).
    static PreparedStatements &of(const QSqlDatabase &db);

    // The EXECUTE of sql (":name" placeholders, dialect tokens expanded) with these values, each
    // turned into what the database takes by toDatabase and written as the driver writes a
    // literal, exactly as the driver's own prepared execution does. Prepares sql first when the
    // connection has not. Throws AppError for a missing value or a statement the server refuses.
    QString execute(const QString &sql, const QVariantMap &params, QVariant (*toDatabase)(const QVariant &));

    int size() const { return static_cast<int>(m_statements.size()); }
    static constexpr int capacity = 400;

private:
    explicit PreparedStatements(const QSqlDatabase &db);

    struct Statement
    {
        QString name;
        QStringList positions; // the placeholder each $n takes its value from
        quint64 used = 0;
    };
    const Statement &prepared(const QString &sql);
    void evictOldest();
    QSqlDatabase connection() const;

    QString m_connectionName;
    QHash<QString, Statement> m_statements;
    quint64 m_clock = 0;
    quint64 m_counter = 0;
};
