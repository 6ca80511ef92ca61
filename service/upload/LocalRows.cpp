/*
 * Runs the SQL of the upload steps and turns exceptions of the data layer into a log line and a
 * false result, so callers test a bool and need no try block.
 */
#include "service/upload/LocalRows.h"

#include "db/SqlStatement.h"
#include "service/download/DownloadHost.h"
#include "service/download/PagedFetch.h"

#include <QSqlRecord>

bool LocalRows::read(const QString &sql, const QVariantMap &params, QList<QVariantMap> &rows)
{
    rows.clear();
    try {
        QSqlQuery query = Sql::exec(m_host.database(), sql, params);
        const QSqlRecord record = query.record();
        QStringList names;
        // QVariantMap keys are case-sensitive; lower-casing the names lets callers look a column
        // up in one spelling, however the driver reports it.
        for (int i = 0; i < record.count(); ++i)
            names.append(record.fieldName(i).toLower());
        while (query.next()) {
            QVariantMap row;
            for (int i = 0; i < names.size(); ++i)
                row.insert(names.at(i), Sql::value(query, i));
            rows.append(row);
        }
        return true;
    } catch (const std::exception &error) {
        // An error halfway through the result must not leave the caller a partial selection.
        rows.clear();
        m_host.addLog(PagedFetch::messageOf(error), DownloadHost::Error);
        return false;
    }
}

bool LocalRows::exec(const QString &sql, const QVariantMap &params)
{
    try {
        Sql::exec(m_host.database(), sql, params);
        return true;
    } catch (const std::exception &error) {
        m_host.addLog(PagedFetch::messageOf(error), DownloadHost::Error);
        return false;
    }
}

QString LocalRows::text(const QVariantMap &row, const char *column)
{
    // A column that is not in the row gives an empty text too, just like NULL.
    const QVariant value = row.value(QString::fromLatin1(column));
    return value.isNull() ? QString() : value.toString();
}
