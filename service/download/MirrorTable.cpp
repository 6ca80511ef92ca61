#include "service/download/MirrorTable.h"

#include "db/SqlStatement.h"

#include <algorithm>

namespace {

// Bound values per statement: far below what either database accepts, and few enough that
// preparing and binding a statement stays cheap beside the round trips it saves.
constexpr qsizetype kMaxValuesPerStatement = 2000;
constexpr qsizetype kKeptBatchStatements = 8;

// The placeholder of column for the row-th row of a statement (none: the single row's).
QString placeholder(const QString &column, qsizetype row)
{
    return row < 0 ? column : column + QLatin1Char('_') + QString::number(row);
}

QString tuple(const QStringList &columns, qsizetype row)
{
    QStringList values;
    for (const QString &column : columns)
        values.append(QLatin1Char(':') + placeholder(column, row));
    return QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')');
}

// rows < 0: the statement for one row, its values bound by column name.
QString upsertSql(const MirrorTable::Description &d, qsizetype rows = -1)
{
    QStringList tuples;
    if (rows < 0)
        tuples.append(tuple(d.insertColumns, -1));
    for (qsizetype row = 0; row < rows; ++row)
        tuples.append(tuple(d.insertColumns, row));
    QString sql = QStringLiteral("insert into %1(%2) values%3 on conflict(%4) ")
                      .arg(d.table, d.insertColumns.join(QLatin1Char(',')), tuples.join(QLatin1Char(',')),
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

qsizetype MirrorTable::upsert(const QVariantMap &row)
{
    if (!m_statement)
        m_statement = std::make_unique<SqlStatement>(m_db, m_sql);
    return std::max(0, m_statement->exec(row).numRowsAffected());
}

qsizetype MirrorTable::upsertAll(const QList<QVariantMap> &rows)
{
    // One statement cannot both insert a key and update it again. Upserted one after the other,
    // rows that repeat a key leave the first one's insert columns and the last one's update
    // columns: merged so, they go in one row. An update expression may read the stored row, so
    // with one the rows go one by one, in their order.
    QList<QVariantMap> unique;
    unique.reserve(rows.size());
    QHash<QString, qsizetype> firstOf;
    for (const QVariantMap &row : rows) {
        QString key;
        for (const QString &column : std::as_const(m_description.keys))
            key += row.value(column).toString() + QChar(0x1F);
        const auto first = firstOf.constFind(key);
        if (first == firstOf.cend()) {
            firstOf.insert(key, unique.size());
            unique.append(row);
            continue;
        }
        if (!m_description.updateExpressions.isEmpty()) {
            qsizetype written = 0;
            for (const QVariantMap &each : rows)
                written += upsert(each);
            return written;
        }
        QVariantMap &merged = unique[first.value()];
        for (const QString &column : std::as_const(m_description.updateColumns))
            merged.insert(column, row.value(column));
    }
    // Rows locked in key order, the order in which a picking or refund save takes the same rows:
    // the page and a save that want the same rows wait for each other instead of deadlocking.
    std::stable_sort(unique.begin(), unique.end(), [this](const QVariantMap &a, const QVariantMap &b) {
        for (const QString &column : std::as_const(m_description.keys)) {
            const QString left = a.value(column).toString();
            const QString right = b.value(column).toString();
            if (left != right)
                return left < right;
        }
        return false;
    });
    return write(unique);
}

qsizetype MirrorTable::write(const QList<QVariantMap> &rows)
{
    qsizetype written = 0;
    const qsizetype columns = std::max<qsizetype>(1, m_description.insertColumns.size());
    const qsizetype perStatement = std::max<qsizetype>(1, kMaxValuesPerStatement / columns);
    for (qsizetype first = 0; first < rows.size(); first += perStatement) {
        const qsizetype count = std::min(perStatement, rows.size() - first);
        if (count == 1) {
            written += upsert(rows.at(first));
            continue;
        }
        std::shared_ptr<Batch> batch = m_batches.value(count);
        if (!batch) {
            if (m_batches.size() >= kKeptBatchStatements)
                m_batches.clear();
            batch = std::make_shared<Batch>();
            batch->statement = std::make_unique<SqlStatement>(m_db, upsertSql(m_description, count));
            const QStringList &names = m_description.insertColumns;
            for (qsizetype row = 0; row < count; ++row) {
                for (qsizetype column = 0; column < names.size(); ++column)
                    batch->values.append({placeholder(names.at(column), row), row, column});
            }
            std::sort(batch->values.begin(), batch->values.end(),
                      [](const Batch::Value &a, const Batch::Value &b) { return a.name < b.name; });
            m_batches.insert(count, batch);
        }
        // Each row's values once in column order, then the statement's names in their order, so
        // that every name goes in at the end of the map.
        QList<QVariantList> byRow(count);
        for (qsizetype row = 0; row < count; ++row) {
            const QVariantMap &source = rows.at(first + row);
            for (const QString &column : std::as_const(m_description.insertColumns))
                byRow[row].append(source.value(column));
        }
        QVariantMap values;
        for (const Batch::Value &value : std::as_const(batch->values))
            values.insert(values.cend(), value.name, byRow.at(value.row).at(value.column));
        written += std::max(0, batch->statement->exec(values).numRowsAffected());
    }
    return written;
}
