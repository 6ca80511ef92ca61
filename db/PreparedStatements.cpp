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
    // By the text as given, which the statement expands once: a text with dialect tokens is kept
    // under it, and prepared on the server under its expanded form.
    Entry &kept = entry(sql);
    if (!kept.statement)
        kept.statement = std::make_shared<SqlStatement>(connection(), sql, SqlStatement::Hold::ByName);
    return *kept.statement;
}

QString PreparedStatements::execute(const QString &sql, const QVariantList &values,
                                    QVariant (*toDatabase)(const QVariant &))
{
    Entry &statement = entry(sql);
    if (statement.serverName.isEmpty())
        prepareOnServer(sql, statement);
    QString text = QStringLiteral("EXECUTE ") + statement.serverName;
    if (statement.positions.isEmpty())
        return text;
    QSqlField field;
    const auto *driver = static_cast<const QSqlDriver *>(parent());
    text.reserve(text.size() + 16 * statement.positions.size());
    for (qsizetype n = 0; n < statement.positions.size(); ++n) {
        const int place = statement.positions.at(n);
        if (place >= values.size())
            throw AppError(QStringLiteral("语句有 %1 个参数,赋值 %2 个").arg(place + 1).arg(values.size()));
        const QVariant value = toDatabase(values.at(place));
        text += n == 0 ? QLatin1String(" (") : QLatin1String(", ");
        if (isNullValue(value)) {
            text += QLatin1String("NULL");
            continue;
        }
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            // A number is written as its digits, as the driver writes it.
            text += QString::number(value.toLongLong());
            continue;
        case QMetaType::Double:
            if (qIsFinite(value.toDouble())) {
                text += value.toString();
                continue;
            }
            break;
        default:
            break;
        }
        field.setMetaType(value.metaType());
        field.setValue(value);
        text += driver->formatValue(field);
    }
    text += QLatin1Char(')');
    return text;
}

QString PreparedStatements::execute(const QString &sql, const QVariantMap &params,
                                    QVariant (*toDatabase)(const QVariant &))
{
    Entry &statement = entry(sql);
    if (statement.serverName.isEmpty())
        prepareOnServer(sql, statement);
    QVariantList values;
    values.reserve(statement.names.size());
    for (const QString &name : std::as_const(statement.names)) {
        const auto it = params.constFind(name);
        if (it == params.cend())
            throw AppError(QStringLiteral("参数 :%1 未赋值").arg(name));
        values.append(it.value());
    }
    return execute(sql, values, toDatabase);
}

void PreparedStatements::prepareOnServer(const QString &sql, Entry &statement)
{
    // Each place gets its own position, as the driver's own prepare does: one name used where two
    // types are expected must not make the server deduce one type for both. Not casts ("::")
    // nor times inside literals such as '10:30'.
    QStringList names;
    QList<int> positions;
    QString positional;
    qsizetype copied = 0;
    for (auto it = SqlStatement::placeholderPattern().globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1);
        qsizetype place = names.indexOf(name);
        if (place < 0) {
            place = names.size();
            names.append(name);
        }
        positions.append(int(place));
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
    statement.names = names;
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
    // What is held may still name it: it goes first.
    DbTransaction::sendHeld(connection());
    QSqlQuery query(connection());
    query.exec(QStringLiteral("DEALLOCATE ") + name);
}
