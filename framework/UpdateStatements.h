#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

// The statements that write a dataset's cached changes back, run once per changed row. ":col" is
// bound to the row's value of col (for a deleted row the value it was read with), ":OLD_col" to
// the value it was read with (null for an inserted row).
//
// Each statement's text is analysed once, when the statements are set; each apply matches its
// placeholders to the row's fields once, whatever the number of rows.
class UpdateStatements
{
public:
    // A changed row's data field values: as they stand and as they were read (none for an
    // inserted row).
    struct Row
    {
        const QList<QVariant> *values = nullptr;
        const QList<QVariant> *original = nullptr;
    };
    // The cached changes, each kind in the order the rows were first changed.
    struct Changes
    {
        std::vector<Row> deleted;
        std::vector<Row> modified;
        std::vector<Row> inserted;
    };
    // The index among the row values of the data field a placeholder names; -1 when none does.
    using DataFieldIndex = std::function<int(const QString &name)>;

    void set(const QStringList &modifySql, const QStringList &insertSql, const QStringList &deleteSql);
    const QStringList &modifySql() const { return m_modifySql; }
    const QStringList &insertSql() const { return m_insertSql; }
    const QStringList &deleteSql() const { return m_deleteSql; }

    // First the deletions, then the modifications, then the insertions, so that a key can be
    // deleted and added again in one batch. Opens no transaction; throws AppError on the first
    // failure, and when changes of a kind have no statement (owner names the dataset then).
    void apply(const QSqlDatabase &db, const Changes &changes, const DataFieldIndex &dataField,
               const QString &owner) const;

    // One statement as set: its text, its placeholders, and whether it writes a row that must be
    // there (an UPDATE or DELETE).
    struct Statement
    {
        QString sql;
        QStringList placeholders;
        bool checksRow = false;
    };

private:
    static std::vector<Statement> analyse(const QStringList &sqls);

    QStringList m_modifySql;
    QStringList m_insertSql;
    QStringList m_deleteSql;
    std::vector<Statement> m_modify;
    std::vector<Statement> m_insert;
    std::vector<Statement> m_delete;
};
