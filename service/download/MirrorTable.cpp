#include "service/download/MirrorTable.h"

#include "db/SqlStatement.h"

namespace {

QString upsertSql(const MirrorTable::Description &d)
{
    QStringList values;
    for (const QString &column : d.insertColumns)
        values.append(QLatin1Char(':') + column);
    QString sql = QStringLiteral("insert into %1(%2) values(%3) on conflict(%4) ")
                      .arg(d.table, d.insertColumns.join(QLatin1Char(',')), values.join(QLatin1Char(',')),
                           d.keys.join(QLatin1Char(',')));
    if (d.updateColumns.isEmpty())
        return sql + QStringLiteral("do nothing");
    QStringList sets;
    for (const QString &column : d.updateColumns) {
        const QString expression = d.updateExpressions.value(column, QStringLiteral("excluded.") + column);
        sets.append(column + QLatin1Char('=') + expression);
    }
    return sql + QStringLiteral("do update set ") + sets.join(QLatin1Char(','));
}

} // namespace

MirrorTable::MirrorTable(const QSqlDatabase &db, Description description)
    : m_db(db), m_description(std::move(description)), m_sql(upsertSql(m_description))
{
}

MirrorTable::~MirrorTable() = default;

void MirrorTable::upsert(const QVariantMap &row)
{
    if (!m_statement)
        m_statement = std::make_unique<SqlStatement>(m_db, m_sql);
    m_statement->exec(row);
}
