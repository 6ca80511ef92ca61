/*
 * Builds insert, update and delete statements from a master-data description and runs the writes
 * of a cached list against the database. prepare() hands the statements to the dataset, whose
 * applyUpdates() sends the pending rows later, so it comes first. save(), remove() and
 * saveChanges() share one order: open a transaction, apply, commit, then call commitUpdates() on
 * the cache. A failure before the database commit therefore never reaches commitUpdates().
 */
#include "framework/master/MasterStore.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/SqlDataSet.h"

namespace {

// Columns code and name give ":code,:name"; with the prefix "OLD_" they give
// ":OLD_code,:OLD_name".
QString placeholders(const QStringList &columns, const QString &prefix = QString())
{
    QStringList names;
    for (const QString &c : columns)
        names << QLatin1Char(':') + prefix + c;
    return names.join(QLatin1Char(','));
}

// Blank text counts as no key: "  " trims to nothing and is empty, while the number 0 becomes "0"
// and is accepted.
bool isEmptyValue(const QVariant &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

QStringList keyColumns(const MasterDescription &d)
{
    return d.keyFields.isEmpty() ? QStringList{d.keyField} : d.keyFields;
}

// "k1=:OLD_k1 and k2=:OLD_k2" (prefix "OLD_") or "k1=:k1 and ..." (no prefix).
QString keyCondition(const MasterDescription &d, const QString &prefix)
{
    QStringList terms;
    for (const QString &k : keyColumns(d))
        terms << k + QStringLiteral("=:") + prefix + k;
    return terms.join(QStringLiteral(" and "));
}

} // namespace

MasterStore::MasterStore(const MasterDescription &description, SqlDataSet *list)
    : m_description(description), m_list(list)
{
}

QSqlDatabase MasterStore::database() const
{
    return QSqlDatabase::database(m_list->connectionName(), false);
}

QStringList MasterStore::insertStatements(const MasterDescription &d)
{
    QStringList sql{QStringLiteral("insert into %1(%2) values(%3)")
                        .arg(d.table, d.insertColumns.join(QLatin1Char(',')), placeholders(d.insertColumns))};
    return sql + d.extraInsertSql;
}

// Table goods with update column name and key code gives "update goods set name=:name where
// code=:OLD_code". The old key in the condition still finds the row when the key itself is among
// the changed columns.
QString MasterStore::updateStatement(const MasterDescription &d)
{
    QStringList sets;
    for (const QString &c : d.updateColumns)
        sets << c + QStringLiteral("=:") + c;
    return QStringLiteral("update %1 set %2 where %3")
        .arg(d.table, sets.join(QLatin1Char(',')), keyCondition(d, QStringLiteral("OLD_")));
}

QString MasterStore::deleteStatement(const MasterDescription &d)
{
    return QStringLiteral("delete from %1 where %2").arg(d.table, keyCondition(d, QStringLiteral("OLD_")));
}

void MasterStore::prepare()
{
    m_list->setUpdateSql({updateStatement(m_description)}, insertStatements(m_description),
                         {deleteStatement(m_description)});
}

void MasterStore::save(bool inserting, const std::function<void()> &alsoInTransaction)
{
    const QSqlDatabase db = database();
    const QString key = m_description.keyField;
    const QVariant keyBefore = m_list->value(key);
    try {
        // Declared inside the try block so that its destructor runs before the catch body: the
        // transaction has ended by the time the cached key is put back.
        DbTransaction transaction(db);
        // The row-based rule takes precedence over codeRule. With neither, the key was typed:
        // every key column must be filled and the combination must not exist in the table. A blank
        // key raises the same message as a duplicate.
        if (inserting && m_description.rowCodeRule) {
            m_list->setValue(key, m_description.rowCodeRule(db, *m_list));
        } else if (inserting && m_description.codeRule) {
            m_list->setValue(key, m_description.codeRule(db));
        } else if (inserting) {
            QVariantMap typed;
            for (const QString &k : keyColumns(m_description)) {
                typed.insert(k, m_list->value(k));
                if (isEmptyValue(typed.value(k)))
                    throw AppError(m_description.duplicateKeyMessage);
            }
            if (Sql::exists(db,
                            QStringLiteral("select 1 from %1 where %2")
                                .arg(m_description.table, keyCondition(m_description, QString())),
                            typed))
                throw AppError(m_description.duplicateKeyMessage);
        }
        // The hook runs once the key is settled, so it can use the final key, and before
        // applyUpdates(), so its changes to the row are still written.
        if (m_description.beforeSave)
            m_description.beforeSave(db, *m_list, inserting);
        m_list->applyUpdates();
        if (alsoInTransaction)
            alsoInTransaction();
        transaction.commit();
    } catch (...) {
        // The code taken for the failed insert went back with the transaction.
        if (inserting && (m_description.codeRule || m_description.rowCodeRule)) {
            if (m_list->state() == SqlDataSet::State::Browse)
                m_list->edit();
            m_list->setValue(key, keyBefore);
        }
        throw;
    }
    m_list->commitUpdates();
}

QString MasterStore::refusal() const
{
    if (m_description.inUseSql.isEmpty())
        return {};
    const QVariant key = m_list->value(m_description.keyField);
    return Sql::exists(database(), m_description.inUseSql, {{QStringLiteral("key"), key}})
               ? m_description.inUseMessage
               : QString();
}

void MasterStore::remove()
{
    const QSqlDatabase db = database();
    const QVariant key = m_list->value(m_description.keyField);
    // Key and bookmark are taken while the row is still current; after the removal the dataset no
    // longer stands on it.
    const SqlDataSet::Bookmark row = m_list->bookmark();
    try {
        DbTransaction transaction(db);
        // Tested again inside the transaction: another client may have used the row meanwhile.
        if (!m_description.inUseSql.isEmpty()
            && Sql::exists(db, m_description.inUseSql, {{QStringLiteral("key"), key}}))
            throw AppError(m_description.inUseMessage);
        if (m_description.beforeRemove)
            m_description.beforeRemove(db, *m_list);
        // Dependent rows go first, in list order, so that references to the row do not block its
        // own delete.
        for (const QString &sql : m_description.deleteFirstSql)
            Sql::exec(db, sql, {{QStringLiteral("key"), key}});
        m_list->remove();
        m_list->applyUpdates();
        transaction.commit();
    } catch (...) {
        // The row comes back; what was edited in the grid stays.
        m_list->revertRow(row);
        throw;
    }
    m_list->commitUpdates();
}

void MasterStore::saveChanges(const std::function<void()> &alsoInTransaction)
{
    // An exception here leaves the function through the transaction's destructor and skips
    // commitUpdates(), so the edits are not marked as saved.
    DbTransaction transaction(database());
    m_list->applyUpdates();
    if (alsoInTransaction)
        alsoInTransaction();
    transaction.commit();
    m_list->commitUpdates();
}
