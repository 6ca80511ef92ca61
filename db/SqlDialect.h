#pragma once

#include <QString>

class QSqlDatabase;

// What really differs between the two backends. Statements are written once in the common subset
// with a few tokens, which expand() turns into the backend's form:
//   {{NOW}}        current local time, whole seconds
//   {{TODAY}}      today as 'yyyy-MM-dd' text
//   {{DATE(x)}}    the date part of timestamp x as 'yyyy-MM-dd' text
//   {{IDENTITY}}   an auto-numbered integer primary key column type
//   {{TIMESTAMP}}  the column type of a timestamp
//   {{BLOB}}       the column type of binary data
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    static const SqlDialect &forDatabase(const QSqlDatabase &db);
    static const SqlDialect &sqlite();
    static const SqlDialect &postgres();

    virtual bool isSqlite() const = 0;
    // Write transactions on SQLite take the write lock at once, so two writers never deadlock
    // upgrading their read locks.
    virtual QString beginTransaction() const = 0;
    // The driver runs several statements sent as one text, each with its own result: a
    // transaction's BEGIN can travel with its first statement.
    virtual bool sendsSeveralStatements() const = 0;
    // Serialises schema upgrades between clients; empty where the transaction already does.
    virtual QString schemaLock() const = 0;
    virtual QString now() const = 0;
    virtual QString today() const = 0;
    virtual QString datePart(const QString &expression) const = 0;
    virtual QString identityColumn() const = 0;
    virtual QString timestampType() const = 0;
    virtual QString blobType() const = 0;
    // Does table exist? A statement returning a row when it does, table bound as :name.
    virtual QString tableExistsQuery() const = 0;

    // A condition that only narrows the rows the statement's other terms find by their keys.
    // SQLite's planner, which keeps no statistics, would rather search an index on its columns and
    // read every row the index holds for them (all of a supplier's open receipts) than the few
    // keys asked for: the condition is taken out of its choice. PostgreSQL weighs it by its
    // statistics.
    virtual QString filterOnly(const QString &condition) const = 0;

    QString expand(const QString &sql) const;
};
