// SqlDataSet: rows read back with the commit of the transaction that wrote them, kept for the
// refresh() that follows.
#include "framework/SqlDataSet.h"

#include "db/DbTransaction.h"
#include "framework/SqlDataSetRows.h"

#include <QPointer>
#include <QSqlField>

// The rows one read gave, with what they were read for.
struct SqlDataSetReadBack
{
    QString connection;
    QString sql;
    QVariantMap params;
    quint64 nextRowId = 0; // the set's after the read: a later read or a new row moves it on
    std::vector<SqlDataSet::FieldDef> fields;
    std::unique_ptr<SqlDataSetRows> rows;
};

DbReadBack SqlDataSet::readBack(const QVariantMap &params)
{
    QVariantMap values = statementParams();
    for (auto given = params.cbegin(); given != params.cend(); ++given) {
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (it.key().compare(given.key(), Qt::CaseInsensitive) == 0)
                it.value() = given.value();
        }
    }
    dropReadBack();
    QPointer<SqlDataSet> self(this);
    const QString connection = effectiveConnectionName();
    return {m_sql, values, [self, connection, values](QSqlQuery &query) {
                if (self)
                    self->keepReadBack(connection, values, query);
            }};
}

void SqlDataSet::dropReadBack()
{
    m_readBack.reset();
}

void SqlDataSet::keepReadBack(const QString &connection, const QVariantMap &params, QSqlQuery &query)
{
    auto kept = std::make_shared<SqlDataSetReadBack>();
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    kept->rows = readRows(query, db.driverName().startsWith(QLatin1String("QSQLITE")), kept->fields);
    kept->connection = connection;
    kept->sql = m_sql;
    kept->params = params;
    kept->nextRowId = m_nextRowId;
    m_readBack = std::move(kept);
}

std::optional<bool> SqlDataSet::refreshFromReadBack()
{
    const std::shared_ptr<SqlDataSetReadBack> kept = std::move(m_readBack);
    m_readBack.reset();
    if (!kept || kept->nextRowId != m_nextRowId || kept->sql != m_sql
        || kept->connection != effectiveConnectionName() || kept->params != statementParams())
        return std::nullopt;
    // As refresh() after its own read.
    if (isOpen() && m_state == State::Browse && !hasPendingUpdates())
        return takeRead(std::move(kept->fields), std::move(kept->rows));
    adoptRows(std::move(kept->fields), std::move(kept->rows));
    return false;
}
