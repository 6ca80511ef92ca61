#pragma once

#include "framework/zubase_global.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <utility>

// The writes and rules of a group tree table (group_id, parent_id, group_name) whose members point
// at a group through their own group_id. The rules cover the whole subtree, not only the direct
// children: a group never becomes a child of itself or of one of its descendants, and a group is
// deleted with its whole subtree only while no group of that subtree has a member. Each write is
// one transaction; failures throw AppError.
class ZUBASE_EXPORT GroupTreeStore
{
public:
    GroupTreeStore(const QSqlDatabase &db, const QString &table, const QString &memberTable);

    // The group and every group below it, the group first.
    QList<int> subtree(int groupId) const;
    // The groups that may become the group's parent (order parent_id, group_id): every group but
    // the group itself and its descendants. The top level (0) is not listed.
    QList<std::pair<int, QString>> parentCandidates(int groupId) const;
    bool hasMembers(int groupId) const;
    // The group's stored parent (0: top level or no such group).
    int parentOf(int groupId) const;

    // A new group under parent (0: top level); its id comes from the counter named after the table.
    int add(int parentId, const QString &name);
    void change(int groupId, int parentId, const QString &name);
    // Refused with membersMessage when a group of the subtree has members.
    void removeSubtree(int groupId, const QString &membersMessage);

private:
    QSqlDatabase m_db;
    QString m_table;
    QString m_memberTable;
};
