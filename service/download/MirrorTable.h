#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class SqlStatement;

// Writes rows into one mirror table by its key: a new key inserts the insert columns, a known key
// updates only the update columns (none: the row is left as it is), so the columns that the
// client edits survive later downloads. One statement, prepared on first use and reused for every
// further row; the values are bound by column name.
class MirrorTable
{
public:
    struct Description
    {
        QString table;
        QStringList keys;
        QStringList insertColumns; // the key columns among them
        QStringList updateColumns;
        // Update expressions other than the new value, by column ("excluded.c" is the new value,
        // "table.c" the stored one).
        QHash<QString, QString> updateExpressions;
    };

    MirrorTable(const QSqlDatabase &db, Description description);
    ~MirrorTable();
    MirrorTable(const MirrorTable &) = delete;
    MirrorTable &operator=(const MirrorTable &) = delete;

    // The rows the statement inserted or updated (a known key without update columns counts none).
    // Throws AppError with the database's message.
    qsizetype upsert(const QVariantMap &row);
    // The same for several rows in as few statements as the database takes (one for a page's
    // rows); the rows come out as if upserted one after the other. Throws AppError.
    qsizetype upsertAll(const QList<QVariantMap> &rows);

    QString sql() const { return m_sql; }
    const Description &description() const { return m_description; }

private:
    // Rows of distinct keys, in statements of as many rows as fit.
    qsizetype write(const QList<QVariantMap> &rows);

    QSqlDatabase m_db;
    Description m_description;
    QString m_sql;
    std::unique_ptr<SqlStatement> m_statement;
    // The statement for several rows with its placeholders in name order.
    struct Batch
    {
        struct Value
        {
            QString name;
            qsizetype row = 0;
            qsizetype column = 0;
        };
        std::unique_ptr<SqlStatement> statement;
        QList<Value> values;
    };
    // The statements for several rows, by row count; pages repeat their size, so few are kept.
    QHash<qsizetype, std::shared_ptr<Batch>> m_batches;
};
