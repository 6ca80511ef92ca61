/*
 * Keeps designs in zu_search in step with the commands in zu_command that open them. A command
 * refers to its design through from_params, which holds the search id as decimal text, so adding
 * and renaming touch both tables inside one DbTransaction. add runs addOnce in a retry loop,
 * because the new ids come from the current maximum and may be taken before the insert.
 * saveContent changes zu_search alone, and the two readers open no transaction.
 */
#include "design/designer/SearchStore.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"

#include <QThread>

SearchStore::SearchStore(const QSqlDatabase &db)
    : m_db(db)
{}

SearchStore::Added SearchStore::add(const QString &name) const
{
    // Another designer may take the same ids between our reading and inserting them; its rows are
    // there once it commits, so a later attempt reads higher ids.
    const int attempts = 5;
    for (int attempt = 1;; ++attempt) {
        try {
            return addOnce(name);
        } catch (const AppError &) {
            // Every AppError is retried, not just an id clash, so a lasting failure reaches the
            // caller only after the fifth attempt.
            if (attempt >= attempts)
                throw;
            // The wait grows by attempt, 20, 40, 60 and 80 ms, so a lasting failure blocks the
            // calling thread for 200 ms in sleeps alone.
            QThread::msleep(20 * attempt);
        }
    }
}

SearchStore::Added SearchStore::addOnce(const QString &name) const
{
    DbTransaction transaction(m_db);
    Added added;
    // With 41 as the highest id the new one is 42. On an empty table max gives null, coalesce
    // turns it into 0 and the first id is 1.
    added.searchId = Sql::scalar(m_db, QStringLiteral("select coalesce(max(search_id), 0) + 1 from zu_search")).toInt();
    added.commandId =
        Sql::scalar(m_db, QStringLiteral("select coalesce(max(command_id), 0) + 1 from zu_command")).toInt();
    Sql::exec(m_db,
              QStringLiteral("insert into zu_search (search_id, search_name, search_content)"
                             " values (:id, :name, :content)"),
              {{QStringLiteral("id"), added.searchId},
               {QStringLiteral("name"), name},
               {QStringLiteral("content"), QByteArray()}});
    Sql::exec(m_db,
              QStringLiteral("insert into zu_command (lib_id, command_id, command_name, from_class, from_params,"
                             " is_modal, command_type, state)"
                             " values (:lib, :command, :name, :class, :params, 0, 1, 0)"),
              {{QStringLiteral("lib"), reportLibId},
               {QStringLiteral("command"), added.commandId},
               {QStringLiteral("name"), name},
               {QStringLiteral("class"), reportClass},
               {QStringLiteral("params"), QString::number(added.searchId)}});
    transaction.commit();
    return added;
}

void SearchStore::rename(int searchId, const QString &name) const
{
    DbTransaction transaction(m_db);
    const QVariantMap params = {{QStringLiteral("id"), searchId}, {QStringLiteral("name"), name}};
    Sql::exec(m_db, QStringLiteral("update zu_search set search_name = :name where search_id = :id"), params);
    // The id is compared as text because from_params is written as text. Library and class must
    // match too, since another kind of command may carry the same number as its parameter.
    Sql::exec(m_db,
              QStringLiteral("update zu_command set command_name = :name where from_params = :params"
                             " and lib_id = :lib and from_class = :class"),
              {{QStringLiteral("name"), name},
               {QStringLiteral("params"), QString::number(searchId)},
               {QStringLiteral("lib"), reportLibId},
               {QStringLiteral("class"), reportClass}});
    transaction.commit();
}

void SearchStore::saveContent(int searchId, const QByteArray &content) const
{
    DbTransaction transaction(m_db);
    QSqlQuery query = Sql::exec(m_db,
                                QStringLiteral("update zu_search set search_content = :content where search_id = :id"),
                                {{QStringLiteral("id"), searchId}, {QStringLiteral("content"), content}});
    // An update that matches no row is no error in SQL, so the row count has to reveal a missing
    // design. The throw comes before the commit.
    if (query.numRowsAffected() != 1)
        throw AppError(QStringLiteral("报表 %1 已不存在，设计没有保存").arg(searchId));
    transaction.commit();
}

QByteArray SearchStore::content(int searchId) const
{
    return Sql::scalar(m_db, QStringLiteral("select search_content from zu_search where search_id = :id"),
                       {{QStringLiteral("id"), searchId}})
        .toByteArray();
}

QString SearchStore::name(int searchId) const
{
    return Sql::scalar(m_db, QStringLiteral("select search_name from zu_search where search_id = :id"),
                       {{QStringLiteral("id"), searchId}})
        .toString();
}
