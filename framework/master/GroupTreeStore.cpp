/*
 * Reads and rewrites a table of groups that name their parent by id, with the table names supplied
 * by the constructor. The subtree walk is the shared base: the parent list, the member check, the
 * move check and the delete all ask it which groups lie at or below a given one. Each write opens
 * a transaction first and commits last, so a throw in between skips the commit.
 */
#include "framework/master/GroupTreeStore.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "db/MasterCodes.h"
#include "db/SqlStatement.h"

#include <QSet>

GroupTreeStore::GroupTreeStore(const QSqlDatabase &db, const QString &table, const QString &memberTable)
    : m_db(db), m_table(table), m_memberTable(memberTable)
{
}

QList<int> GroupTreeStore::subtree(int groupId) const
{
    // Walked level by level in memory, so that a loop left in old data cannot make it endless.
    QList<std::pair<int, int>> links; // (parent, group)
    QSqlQuery rows = Sql::exec(m_db, QStringLiteral("select parent_id,group_id from %1").arg(m_table));
    while (rows.next())
        links.append({rows.value(0).toInt(), rows.value(1).toInt()});
    QList<int> found{groupId};
    QSet<int> seen{groupId};
    // The list is both result and queue: groups appended here are visited by later passes. With
    // links (0,1), (1,2), (1,3), (2,4), starting at 1 gives 1, 2, 3, 4.
    for (int at = 0; at < found.size(); ++at) {
        for (const auto &[parent, group] : std::as_const(links)) {
            if (parent == found.at(at) && !seen.contains(group)) {
                seen.insert(group);
                found.append(group);
            }
        }
    }
    return found;
}

QList<std::pair<int, QString>> GroupTreeStore::parentCandidates(int groupId) const
{
    const QList<int> excluded = subtree(groupId);
    QList<std::pair<int, QString>> candidates;
    QSqlQuery rows = Sql::exec(
        m_db, QStringLiteral("select group_id,group_name from %1 order by parent_id,group_id").arg(m_table));
    while (rows.next()) {
        const int id = rows.value(0).toInt();
        if (!excluded.contains(id))
            candidates.append({id, rows.value(1).toString()});
    }
    return candidates;
}

bool GroupTreeStore::hasMembers(int groupId) const
{
    SqlStatement member(m_db, QStringLiteral("select 1 from %1 where group_id=:id").arg(m_memberTable));
    for (const int id : subtree(groupId)) {
        QSqlQuery &query = member.exec({{QStringLiteral("id"), id}});
        const bool found = query.next();
        // Ends the result before the same statement runs again for the next group.
        query.finish();
        if (found)
            return true;
    }
    return false;
}

int GroupTreeStore::parentOf(int groupId) const
{
    return Sql::scalar(m_db, QStringLiteral("select parent_id from %1 where group_id=:id").arg(m_table),
                       {{QStringLiteral("id"), groupId}})
        .toInt();
}

int GroupTreeStore::add(int parentId, const QString &name)
{
    DbTransaction transaction(m_db);
    const int id = MasterCodes::nextId(m_db, m_table, m_table, QStringLiteral("group_id"));
    Sql::exec(m_db,
              QStringLiteral("insert into %1(group_id,parent_id,group_name) values(:id,:parent,:name)").arg(m_table),
              {{QStringLiteral("id"), id}, {QStringLiteral("parent"), parentId}, {QStringLiteral("name"), name}});
    transaction.commit();
    return id;
}

void GroupTreeStore::change(int groupId, int parentId, const QString &name)
{
    DbTransaction transaction(m_db);
    // 0 is the top level and needs no check. The subtree starts with the group itself, so one
    // lookup covers both cases: in the chain 1, 2, 4, moving 1 under 4 or under 1 throws.
    if (parentId != 0 && subtree(groupId).contains(parentId))
        throw AppError(QStringLiteral("上级不能是它自己或它的下级！"));
    Sql::exec(m_db, QStringLiteral("update %1 set parent_id=:parent,group_name=:name where group_id=:id").arg(m_table),
              {{QStringLiteral("id"), groupId}, {QStringLiteral("parent"), parentId}, {QStringLiteral("name"), name}});
    transaction.commit();
}

void GroupTreeStore::removeSubtree(int groupId, const QString &membersMessage)
{
    DbTransaction transaction(m_db);
    // Checked inside the transaction even if the caller asked before, because members may have
    // been added since.
    if (hasMembers(groupId))
        throw AppError(membersMessage);
    SqlStatement remove(m_db, QStringLiteral("delete from %1 where group_id=:id").arg(m_table));
    // The ids are collected once, before the first delete, so removing a parent row cannot hide
    // its children from the loop.
    for (const int id : subtree(groupId))
        remove.exec({{QStringLiteral("id"), id}});
    transaction.commit();
}
