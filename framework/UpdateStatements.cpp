#include "framework/UpdateStatements.h"

#include "common/AppError.h"
#include "db/SqlStatement.h"
#include "db/PreparedStatements.h"

#include <QRegularExpression>


namespace {

bool writesExistingRow(const QString &sql)
{
    static const QRegularExpression verb(QStringLiteral("^\\s*(update|delete)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return verb.match(sql).hasMatch();
}

// One statement bound for the rows of one apply: where each placeholder takes its value from,
// found once, in the statement's order. ":col" is the value the row has now, ":OLD_col" the one
// it was read with.
class Binding
{
public:
    Binding(const QSqlDatabase &db, const UpdateStatements::Statement &statement,
            const UpdateStatements::DataFieldIndex &dataField)
        // Kept prepared on the connection: a window writes its rows with the same statements at
        // every save.
        : m_statement(&PreparedStatements::of(db).statement(statement.sql)), m_checksRow(statement.checksRow)
    {
        for (const QString &name : m_statement->placeholders()) {
            int index = dataField(name);
            bool old = false;
            if (index < 0 && name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) {
                index = dataField(name.mid(4));
                old = true;
            }
            m_sources.push_back({name, index, old});
        }
    }

    // Runs for one row; check (when set) sees what it wrote. Inside a transaction that sends its
    // statements together the statement is held and checked when it has been sent.
    void exec(const QList<QVariant> &now, const QList<QVariant> *old, DbCheck check)
    {
        m_statement->execHeld(values(now, old), std::move(check));
    }
    // New rows of a one-row insert, written many to a statement.
    void insert(const std::vector<UpdateStatements::Row> &rows)
    {
        QList<QVariantList> all;
        all.reserve(qsizetype(rows.size()));
        for (const UpdateStatements::Row &row : rows)
            all.append(values(*row.values, row.original));
        m_statement->execRowsHeld(all);
    }
    bool checksRow() const { return m_checksRow; }

private:
    // The row's values in the order of the statement's placeholders.
    QVariantList values(const QList<QVariant> &now, const QList<QVariant> *old) const
    {
        QVariantList values;
        values.reserve(qsizetype(m_sources.size()));
        for (const Source &source : m_sources) {
            if (source.field < 0)
                throw AppError(QStringLiteral("参数 :%1 未赋值").arg(source.name));
            values.append(source.old ? (old ? old->at(source.field) : QVariant()) : now.at(source.field));
        }
        return values;
    }

    struct Source
    {
        QString name;
        int field; // -1: no field of the set gives it
        bool old;
    };
    SqlStatement *m_statement;
    bool m_checksRow;
    std::vector<Source> m_sources;
};

void run(const QSqlDatabase &db, const std::vector<UpdateStatements::Statement> &statements,
         const std::vector<UpdateStatements::Row> &rows, bool deletion,
         const UpdateStatements::DataFieldIndex &dataField, const QString &owner, const QString &kind)
{
    if (rows.empty())
        return;
    if (statements.empty())
        throw AppError(
            QStringLiteral("%1: 没有设置%2语句，缓存的修改无法保存").arg(owner, kind));
    std::vector<Binding> bindings;
    bindings.reserve(statements.size());
    for (const UpdateStatements::Statement &statement : statements)
        bindings.emplace_back(db, statement, dataField);
    // New rows under one insert go in together: a document's rows in one or two statements.
    if (!deletion && bindings.size() == 1 && !bindings.front().checksRow() && rows.size() > 1) {
        bindings.front().insert(rows);
        return;
    }
    const QString changedElsewhere =
        QStringLiteral("%1: 要%2的记录已被其他用户修改或删除，请重新读取后再保存").arg(owner, kind);
    for (const UpdateStatements::Row &row : rows) {
        const QList<QVariant> &now = deletion ? *row.original : *row.values;
        for (std::size_t i = 0; i < bindings.size(); ++i) {
            // The row's own statement (the first) must find it: matching nothing means another
            // user changed or deleted it since it was read, and passing would lose the edit.
            DbCheck check;
            if (i == 0 && bindings[i].checksRow()) {
                check = [changedElsewhere](const DbResult &result) {
                    if (result.affected == 0)
                        throw AppError(changedElsewhere);
                };
            }
            bindings[i].exec(now, row.original, std::move(check));
        }
    }
}

} // namespace

std::vector<UpdateStatements::Statement> UpdateStatements::analyse(const QStringList &sqls)
{
    std::vector<Statement> statements;
    for (const QString &sql : sqls) {
        if (!sql.trimmed().isEmpty())
            statements.push_back({sql, SqlStatement::placeholdersOf(sql), writesExistingRow(sql)});
    }
    return statements;
}

void UpdateStatements::set(const QStringList &modifySql, const QStringList &insertSql,
                           const QStringList &deleteSql)
{
    m_modifySql = modifySql;
    m_insertSql = insertSql;
    m_deleteSql = deleteSql;
    m_modify = analyse(modifySql);
    m_insert = analyse(insertSql);
    m_delete = analyse(deleteSql);
}

void UpdateStatements::apply(const QSqlDatabase &db, const Changes &changes, const DataFieldIndex &dataField,
                             const QString &owner) const
{
    run(db, m_delete, changes.deleted, true, dataField, owner, QStringLiteral("删除"));
    run(db, m_modify, changes.modified, false, dataField, owner, QStringLiteral("修改"));
    run(db, m_insert, changes.inserted, false, dataField, owner, QStringLiteral("新增"));
}

