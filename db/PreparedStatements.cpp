#include "db/PreparedStatements.h"

#include "common/AppError.h"
#include "db/DatabaseError.h"
#include "db/DbTransaction.h"
#include "db/SqlDialect.h"
#include "db/SqlStatement.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

namespace {

const QString cacheName = QStringLiteral("zu_prepared_statements");

// As the drivers decide it: a null string, an invalid time and the like go as NULL.
bool isNullValue(const QVariant &value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(value.constData())->isNull();
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    case QMetaType::QDate:
        return value.toDate().isNull();
    case QMetaType::QTime:
        return !value.toTime().isValid();
    default:
        return false;
    }
}

} // namespace

PreparedStatements::PreparedStatements(const QSqlDatabase &db)
    : QObject(db.driver()), m_connectionName(db.connectionName())
{
    setObjectName(cacheName);
}

PreparedStatements &PreparedStatements::of(const QSqlDatabase &db)
{
    QSqlDriver *driver = db.driver();
    if (auto *cache = driver->findChild<PreparedStatements *>(cacheName, Qt::FindDirectChildrenOnly))
        return *cache;
    return *new PreparedStatements(db);
}

QSqlDatabase PreparedStatements::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

PreparedStatements::Entry &PreparedStatements::entry(const QString &sql)
{
    const auto found = m_entries.find(sql);
    if (found != m_entries.end()) {
        found->used = ++m_clock;
        return *found;
    }
    if (m_entries.size() >= capacity)
        evictOldest();
    Entry made;
    made.used = ++m_clock;
    return *m_entries.insert(sql, made);
}

SqlStatement &PreparedStatements::statement(const QString &sql)
{
    const QSqlDatabase db = connection();
    const QString expanded = SqlDialect::forDatabase(db).expand(sql);
    Entry &kept = entry(expanded);
    if (!kept.statement)
        kept.statement = std::make_shared<SqlStatement>(db, expanded, SqlStatement::Hold::ByName);
    return *kept.statement;
}

QString PreparedStatements::execute(const QString &sql, const QVariantMap &params,
                                    QVariant (*toDatabase)(const QVariant &))
{
    Entry &statement = entry(sql);
    if (statement.serverName.isEmpty())
        prepareOnServer(sql, statement);
    QString values;
    QSqlField field;
    const QSqlDriver *driver = connection().driver();
    for (const QString &name : std::as_const(statement.positions)) {
        const auto it = params.constFind(name);
        if (it == params.cend())
            throw AppError(QStringLiteral("参数 :%1 未赋值").arg(name));
        const QVariant value = toDatabase(it.value());
        field.setMetaType(value.metaType());
        if (isNullValue(value))
            field.clear();
        else
            field.setValue(value);
        if (!values.isEmpty())
            values += QLatin1String(", ");
        values += driver->formatValue(field);
    }
    return values.isEmpty() ? QStringLiteral("EXECUTE ") + statement.serverName
                            : QStringLiteral("EXECUTE %1 (%2)").arg(statement.serverName, values);
}

void PreparedStatements::prepareOnServer(const QString &sql, Entry &statement)
{
    // Each place gets its own position, as the driver's own prepare does: one name used where two
    // types are expected must not make the server deduce one type for both. Not casts ("::")
    // nor times inside literals such as '10:30'.
    QStringList positions;
    QString positional;
    qsizetype copied = 0;
    for (auto it = SqlStatement::placeholderPattern().globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        positions.append(match.captured(1));
        positional += QStringView(sql).mid(copied, match.capturedStart() - copied);
        positional += QLatin1Char('$') + QString::number(positions.size());
        copied = match.capturedEnd();
    }
    positional += QStringView(sql).mid(copied);

    const QString name = QStringLiteral("zu_ps_%1").arg(++m_counter);
    // Inside the transaction, as the statement's first run would be: a statement the server
    // refuses leaves the transaction failed.
    const QSqlDatabase db = connection();
    QSqlQuery query(db);
    if (!DbTransaction::execute(db, query, QStringLiteral("PREPARE %1 AS %2").arg(name, positional)))
        throw DatabaseError::from(query.lastError(), true);
    statement.serverName = name;
    statement.positions = positions;
}

void PreparedStatements::evictOldest()
{
    auto oldest = m_entries.begin();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->used < oldest->used)
            oldest = it;
    }
    if (oldest == m_entries.end())
        return;
    const QString name = oldest->serverName;
    m_entries.erase(oldest);
    if (name.isEmpty())
        return;
    // A failure (an aborted transaction) leaves the statement on the server until the connection
    // ends; the statement that follows reports the transaction's state anyway.
    QSqlQuery query(connection());
    query.exec(QStringLiteral("DEALLOCATE ") + name);
}
