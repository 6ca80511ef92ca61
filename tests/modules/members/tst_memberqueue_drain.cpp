// The queue rows the member windows leave, drained against the fake platform.
#include "DownloadFixture.h"
#include "FakeCrm.h"

#include "db/DbTransaction.h"
#include "modules/members/MemberQueue.h"
#include "service/download/MemberQueueDrain.h"

namespace {

// Edits enter the queue tables through MemberQueue, MemberQueueDrain sends them on, and the tests
// compare the calls the platform received, as text, with the expected lines.
class MemberEditsDrainTest : public DownloadFixture
{
protected:
    // Turns each recorded call into text such as crm.group.update(group_id=11,new_group_name=回头客).
    // Parameters follow the order of the name list below, not the order sent, and a parameter
    // missing from that list goes unchecked.
    QStringList sent()
    {
        QStringList calls;
        for (const QUrlQuery &query : platform.calls()) {
            QStringList values;
            for (const char *name : {"group_name", "group_id", "new_group_name", "buyer_ids", "group_ids",
                                     "buyer_nick", "status", "grade", "province", "city"}) {
                // An absent parameter is left out, while one sent empty would show as "city=" and
                // break the comparison.
                if (query.hasQueryItem(name))
                    values.append(QString(name) + "=" + FakePlatform::value(query, name));
            }
            calls.append(FakePlatform::value(query, "method").mid(7) + "(" + values.join(',') + ")");
        }
        return calls;
    }
    void renameGroup(const QString &oldName, const QString &newName)
    {
        // One commit covers the queue entry and the new name. groupChanged gets names but no group
        // id and runs while tb_Group still holds the old name, so keep it ahead of the update.
        DbTransaction transaction(db());
        MemberQueue::groupChanged(db(), {"owner", oldName, "owner", newName});
        exec("update tb_Group set group_name=:n where nick='owner' and group_name=:o", {{"n", newName}, {"o", oldName}});
        transaction.commit();
    }

    FakeCrm crm{platform};
};

} // namespace

TEST_P(MemberEditsDrainTest, TheEditsArriveInOrderAndAGroupRenamedBeforeItsCreateArrivesRenamed)
{
    exec("insert into tb_Group(nick,group_id,group_name,status) values('owner','11','老客户','1')");
    exec("insert into tb_Group(nick,group_id,group_name,status) values('owner','','VIP','0')");
    MemberQueue::groupAdded(db(), "owner", "VIP");
    renameGroup("VIP", "VIP会员");
    renameGroup("老客户", "回头客");
    MemberQueue::addMembership(db(), "owner", "B1", "11");
    MemberQueue::memberChanged(db(),
                               {{"nick", "owner"}, {"buyer_nick", "m1"}, {"status", "normal"}, {"city", ""}},
                               {{"nick", "owner"}, {"buyer_nick", "m1"}, {"status", "blacklist"}, {"city", ""}});
    MemberQueue::removeMembership(db(), "owner", "B1", "11");

    MemberQueueDrain(*host).run();

    // VIP's rename has no call of its own, as its create already carries the new name. The member
    // update precedes the batchadd although it was queued later: groups go first, then members,
    // then memberships.
    EXPECT_EQ(sent(), QStringList({QStringLiteral("crm.group.add(group_name=VIP会员)"),
                                   QStringLiteral("crm.group.update(group_id=11,new_group_name=回头客)"),
                                   "crm.memberinfo.update(buyer_nick=m1,status=blacklist)",
                                   "crm.members.group.batchadd(buyer_ids=B1,group_ids=11)",
                                   "crm.members.groups.batchdelete(buyer_ids=B1,group_ids=11)"}));
    // The row was inserted with an empty group_id, so 501 got there during the drain.
    EXPECT_EQ(text("select group_id from tb_Group where group_name=:n", {{"n", QStringLiteral("VIP会员")}}), "501");
    for (const char *table : {"tb_Group_Tr", "tb_CrmMember_Tr", "tb_CrmMember_Group_Tr"})
        EXPECT_EQ(count(QString("from ") + table), 0) << table;
}

TEST_P(MemberEditsDrainTest, AGroupRemovedBeforeItsCreateWasSentNeverReachesThePlatform)
{
    exec("insert into tb_Group(nick,group_id,group_name,status) values('owner','','临时','0')");
    MemberQueue::groupAdded(db(), "owner", QStringLiteral("临时"));
    {
        DbTransaction transaction(db());
        MemberQueue::groupRemoved(db(), "owner", QStringLiteral("临时"));
        exec("delete from tb_Group where nick='owner'");
        transaction.commit();
    }

    MemberQueueDrain(*host).run();

    // Neither a create nor a delete may go out, since the group never had an id.
    EXPECT_TRUE(platform.calls().isEmpty());
}

ZU_INSTANTIATE_BACKENDS(MemberEditsDrainTest);
