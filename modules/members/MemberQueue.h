#pragma once

#include "modules/members/zucrm_global.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

// The rows the member and group windows leave for the upload run: every edit that the platform must
// hear of becomes a row of tb_Group_Tr, tb_CrmMember_Tr or tb_CrmMember_Group_Tr. Each call runs on
// the caller's connection inside the transaction of the window's save, so the edit and its queue
// row are written together or not at all. (A trigger could not tell these edits from the
// downloads, which would then be echoed back to the platform.)
class ZUCRM_EXPORT MemberQueue
{
public:
    // A group row: its shop and name as stored before the save and as the save writes them.
    struct GroupEdit
    {
        QString oldNick;
        QString oldName;
        QString newNick;
        QString newName;
    };

    // A new group: queued for creation.
    static void groupAdded(const QSqlDatabase &db, const QString &nick, const QString &name);
    // A renamed or moved group; call it before the group's row is written, since the platform id
    // is read from the stored row. Renamed: "update" with the id; a group whose create is still
    // queued (no id yet) has the queued create renamed instead. Moved to another shop: removed
    // there (as groupRemoved) and created here.
    static void groupChanged(const QSqlDatabase &db, const GroupEdit &edit);
    // A removed group; call it before the row is deleted. A group the platform knows is queued for
    // deletion; one whose create is still queued has that row dropped and nothing is queued.
    static void groupRemoved(const QSqlDatabase &db, const QString &nick, const QString &name);

    // The member's row before and after the save: one row with the new values when the status,
    // grade, province or city differ; nothing otherwise. Returns whether a row was queued.
    static bool memberChanged(const QSqlDatabase &db, const QVariantMap &before, const QVariantMap &after);

    // Ticked in the member dialog: the membership row is added when the member has none for the
    // group, and only then queued. Returns whether it was added.
    static bool addMembership(const QSqlDatabase &db, const QString &nick, const QString &buyerId,
                              const QString &groupId);
    // Unticked: the membership row is deleted, and queued only when there was one.
    static bool removeMembership(const QSqlDatabase &db, const QString &nick, const QString &buyerId,
                                 const QString &groupId);

private:
    static QString storedGroupId(const QSqlDatabase &db, const QString &nick, const QString &name);
    static void queueGroup(const QSqlDatabase &db, const QString &nick, const QString &groupId,
                           const QString &name, const QString &operate);
};
