#pragma once

#include "common/TopClient.h"

#include <QList>
#include <QString>
#include <QVariantMap>

class DownloadHost;

// Sends the current shop's queued member changes to the platform: new, renamed and removed
// groups (tb_Group_Tr), changed member details (tb_CrmMember_Tr) and memberships added or taken
// away (tb_CrmMember_Group_Tr). Each queue is read whole first and sent in seq order; a row is
// deleted alone once the platform accepted it, so a refused or failed change is sent again on the
// next run and a later change of the same group or member still follows. No platform reply is
// awaited inside a database transaction.
class MemberQueueDrain
{
public:
    explicit MemberQueueDrain(DownloadHost &host);

    // The three queues in turn; each only while the stop flag is clear.
    void run();

    // The platform calls; true when the platform answered and accepted the change.
    bool AddCrmGroup(const QString &groupName, QString &groupId);
    bool UpdateCrmGroup(const QString &groupId, const QString &newName);
    // Sent only when the group's last platform task has finished.
    bool DeleteCrmGroup(const QString &groupId);
    bool CheckGroupTask(const QString &groupId);
    bool AddMembersToGroups(const QString &buyerId, const QString &groupId);
    bool RemoveMembersFromGroups(const QString &buyerId, const QString &groupId);
    // grade, province and city are sent only when not empty.
    bool UpdateMemberInfo(const QString &buyerNick, const QString &status, const QString &grade,
                          const QString &province, const QString &city);

private:
    void drainGroups();
    void drainMembers();
    void drainMemberships();

    // The shop's rows of one queue in seq order, those columns and seq; false (red line) when they
    // could not be read.
    bool readQueue(const QString &table, const QStringList &columns, QList<QVariantMap> &rows);
    // Deletes one processed row; a failure is a red line and the row is sent again next time.
    void deleteRow(const QString &table, const QVariant &seq);
    // One call; true when the platform answered and the reply's flag element is true. groupId, when
    // given, receives the reply's group_id; answered, whether the platform replied without an error
    // response (whatever the flag says).
    bool call(const QString &method, Tapi_params params, const QString &flag, QString *groupId = nullptr,
              bool *answered = nullptr);

    DownloadHost &m_host;
    QString m_nick;
};
