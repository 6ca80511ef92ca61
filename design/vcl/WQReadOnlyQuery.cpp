#include "design/vcl/WQReadOnlyQuery.h"

#include "common/AppError.h"
#include "db/SqlDialect.h"
#include "db/SqlStatement.h"
#include "design/vcl/WQSqlText.h"
#include "framework/SqlDataSet.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

#include <functional>

namespace {

QSqlDatabase connection(const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isValid() || !db.isOpen())
        throw AppError(QStringLiteral("数据库连接 %1 不存在").arg(connectionName));
    return db;
}

// The read-only twin of a SQLite connection, kept open for later runs on the same file.
QSqlDatabase sqliteReadOnly(const QSqlDatabase &db)
{
    const QString name = db.connectionName() + QStringLiteral("_readonly");
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase existing = QSqlDatabase::database(name, false);
        if (existing.databaseName() == db.databaseName() && existing.isOpen())
            return existing;
        existing = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    QSqlDatabase readOnly = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    readOnly.setDatabaseName(db.databaseName());
    readOnly.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!readOnly.open())
        throw AppError(QStringLiteral("无法以只读方式打开数据库：%1").arg(readOnly.lastError().text()));
    return readOnly;
}

// Runs body on a connection on which the statement cannot write.
void withReadOnly(const QString &connectionName, const std::function<void(const QSqlDatabase &)> &body)
{
    const QSqlDatabase db = connection(connectionName);
    if (SqlDialect::forDatabase(db).isSqlite()) {
        body(sqliteReadOnly(db));
        return;
    }
    QSqlDatabase pg = db;
    if (!pg.transaction())
        throw AppError(QStringLiteral("无法开始只读事务：%1").arg(pg.lastError().text()));
    struct Rollback
    {
        QSqlDatabase &db;
        ~Rollback() { db.rollback(); }
    } rollback{pg};
    QSqlQuery readOnly(pg);
    if (!readOnly.exec(QStringLiteral("set transaction read only")))
        throw AppError(readOnly.lastError().text());
    body(pg);
}

QVariantMap completed(const QString &sql, const QVariantMap &values)
{
    QVariantMap all = values;
    // The statement layer also takes a colon word inside a text for a placeholder: give it one.
    QStringList names = WQSqlText::placeholders(sql);
    names += SqlStatement::placeholdersOf(sql);
    for (const QString &name : std::as_const(names)) {
        if (!all.contains(name))
            all.insert(name, QVariant());
    }
    return all;
}

// The columns of the statement wrapped so that it returns no row.
QSqlRecord emptyResult(const QString &connectionName, const QString &statement, const QVariantMap &values)
{
    const QVariantMap all = completed(statement, values);
    const QString wrapped =
        QStringLiteral("select * from (\n") + statement + QStringLiteral("\n) zu_analysis where 1=0");
    QSqlRecord record;
    withReadOnly(connectionName, [&](const QSqlDatabase &db) {
        SqlStatement query(db, wrapped);
        record = query.exec(all).record();
    });
    return record;
}

} // namespace

void WQReadOnlyQuery::open(SqlDataSet &set, const QString &connectionName, const QString &sql,
                           const QVariantMap &values)
{
    const QString statement = WQSqlText::singleStatement(sql);
    const QVariantMap all = completed(statement, values);
    set.close();
    withReadOnly(connectionName, [&](const QSqlDatabase &db) {
        set.setConnectionName(db.connectionName());
        set.setSql(statement);
        set.clearParams();
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            set.setParam(it.key(), it.value());
        set.open();
    });
}

QSqlRecord WQReadOnlyQuery::columns(const QString &connectionName, const QString &sql,
                                    const QVariantMap &values)
{
    const QString statement = WQSqlText::singleStatement(sql);
    if (SqlDialect::forDatabase(connection(connectionName)).isSqlite()) {
        // SQLite declares a type only for a table's own columns; a computed column (sum, count,
        // max) has none until values arrive. The first rows are read and typed by their values
        // as every set is; a column without any value there stays untyped. A statement whose rows
        // cannot be evaluated still has its columns, as the empty result names them.
        const QSqlRecord declared = emptyResult(connectionName, statement, values);
        try {
            SqlDataSet set;
            open(set, connectionName,
                 QStringLiteral("select * from (\n") + statement + QStringLiteral("\n) zu_analysis limit 100"),
                 values);
            QSqlRecord typed;
            for (int i = 0; i < set.fieldCount(); ++i)
                typed.append(QSqlField(set.fieldName(i), set.fieldType(i)));
            set.close();
            return typed;
        } catch (const AppError &) {
            return declared;
        }
    }
    return emptyResult(connectionName, statement, values);
}

QHash<QString, int> WQReadOnlyQuery::fieldSizes(const QString &connectionName, const QString &sql,
                                                const QVariantMap &values)
{
    QHash<QString, int> sizes;
    if (SqlDialect::forDatabase(connection(connectionName)).isSqlite())
        return sizes; // SQLite tells no sizes
    const QSqlRecord record = emptyResult(connectionName, WQSqlText::singleStatement(sql), values);
    for (int i = 0; i < record.count(); ++i) {
        if (record.field(i).length() >= 0)
            sizes.insert(record.fieldName(i).toLower(), record.field(i).length());
    }
    return sizes;
}
