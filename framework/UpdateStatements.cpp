#include "framework/UpdateStatements.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"
#include "db/PreparedStatements.h"

#include <QRegularExpression>


namespace {

struct Prepared
{
    SqlStatement *statement = nullptr;
    QStringList placeholders;
    bool checksRow = false; // an UPDATE or DELETE, which must find its row
};

bool writesExistingRow(const QString &sql)
{
    static const QRegularExpression verb(QStringLiteral("^\\s*(update|delete)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return verb.match(sql).hasMatch();
}

std::vector<Prepared> prepare(const QSqlDatabase &db, const QStringList &sqls)
{
    std::vector<Prepared> list;
    for (const QString &sql : sqls) {
        // Kept prepared on the connection: a window writes its rows with the same statements at
        // every save.
        if (!sql.trimmed().isEmpty())
            list.push_back({&PreparedStatements::of(db).statement(sql), UpdateStatements::placeholdersOf(sql),
                            writesExistingRow(sql)});
    }
    return list;
}

// ":col" is the value the row has now, ":OLD_col" the one it was read with.
QVariantMap paramsFor(const QStringList &placeholders, const QList<QVariant> &now,
                      const QList<QVariant> *old, const UpdateStatements::DataFieldIndex &dataField)
{
    QVariantMap params;
    for (const QString &name : placeholders) {
        int index = dataField(name);
        bool wantOld = false;
        if (index < 0 && name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) {
            index = dataField(name.mid(4));
            wantOld = true;
        }
        if (index < 0)
            continue; // SqlStatement names the missing value
        params.insert(name, wantOld ? (old ? old->at(index) : QVariant()) : now.at(index));
    }
    return params;
}

void run(std::vector<Prepared> &statements, const std::vector<UpdateStatements::Row> &rows, bool deletion,
         const UpdateStatements::DataFieldIndex &dataField, const QString &owner, const QString &kind)
{
    if (rows.empty())
        return;
    if (statements.empty())
        throw AppError(
            QStringLiteral("%1: 没有设置%2语句，缓存的修改无法保存").arg(owner, kind));
    for (const UpdateStatements::Row &row : rows) {
        const QList<QVariant> &now = deletion ? *row.original : *row.values;
        for (std::size_t i = 0; i < statements.size(); ++i) {
            Prepared &p = statements[i];
            QSqlQuery &query = p.statement->exec(paramsFor(p.placeholders, now, row.original, dataField));
            // The row's own statement (the first) must find it: matching nothing means another
            // user changed or deleted it since it was read, and passing would lose the edit.
            if (i == 0 && p.checksRow && query.numRowsAffected() == 0)
                throw AppError(QStringLiteral("%1: 要%2的记录已被其他用户修改或删除，请重新读取后再保存")
                                   .arg(owner, kind));
        }
    }
}

} // namespace

void UpdateStatements::set(const QStringList &modifySql, const QStringList &insertSql,
                           const QStringList &deleteSql)
{
    m_modifySql = modifySql;
    m_insertSql = insertSql;
    m_deleteSql = deleteSql;
}

void UpdateStatements::apply(const QSqlDatabase &db, const Changes &changes, const DataFieldIndex &dataField,
                             const QString &owner) const
{
    std::vector<Prepared> deleteStatements = prepare(db, m_deleteSql);
    std::vector<Prepared> modifyStatements = prepare(db, m_modifySql);
    std::vector<Prepared> insertStatements = prepare(db, m_insertSql);
    run(deleteStatements, changes.deleted, true, dataField, owner, QStringLiteral("删除"));
    run(modifyStatements, changes.modified, false, dataField, owner, QStringLiteral("修改"));
    run(insertStatements, changes.inserted, false, dataField, owner, QStringLiteral("新增"));
}

QStringList UpdateStatements::placeholdersOf(const QString &sql)
{
    static const QRegularExpression placeholder(QStringLiteral("(?<![:\\w']):([A-Za-z_][A-Za-z0-9_]*)"));
    QStringList names;
    for (auto it = placeholder.globalMatch(sql); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}
