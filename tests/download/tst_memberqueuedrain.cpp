// The drain of the three member queues: each row sent in seq order, deleted alone once accepted.
#include "DownloadFixture.h"
#include "FakeCrm.h"

#include "db/DbTransaction.h"
#include "service/download/MemberQueueDrain.h"

namespace {

// Fills the queue tables tb_Group_Tr, tb_CrmMember_Tr and tb_CrmMember_Group_Tr, runs
// MemberQueueDrain once and compares the requests sent, the rows left and the lines written.
// Groups go first, then member data, then memberships. An accepted change loses its queue row, and
// a refused, failed or unknown one stays. The fake platform records the requests and FakeCrm sets
// how it answers, so a test must set the answers before it calls drain().
class MemberQueueDrainTest : public DownloadFixture
{
protected:
    // An empty group id stands for a group the platform has not numbered yet.
    void queueGroup(const QString &operate, const QString &groupId, const QString &name,
                    const QString &nick = QStringLiteral("owner"))
    {
        exec("insert into tb_Group_Tr(nick,group_id,group_name,operate) values(:nick,:id,:name,:operate)",
             {{"nick", nick}, {"id", groupId}, {"name", name}, {"operate", operate}});
    }
    // The province is a QVariant so that a test can queue a null, which must then be absent from
    // the request.
    void queueMember(const QString &buyerNick, const QVariant &province, const QString &city)
    {
        exec("insert into tb_CrmMember_Tr(nick,buyer_nick,status,cur_grade,province_id,city) "
             "values('owner',:buyer,'normal','',:province,:city)",
             {{"buyer", buyerNick}, {"province", province}, {"city", city}});
    }
    void queueMembership(const QString &operate, const QString &buyerId, const QString &groupId)
    {
        exec("insert into tb_CrmMember_Group_Tr(nick,buyer_id,group_id,operate) values('owner',:b,:g,:o)",
             {{"b", buyerId}, {"g", groupId}, {"o", operate}});
    }
    void drain() { MemberQueueDrain(*host).run(); }
    // method(name=value,...) of every call, in order.
    QStringList sent()
    {
        // Fields are listed in the fixed order below, not in the order of the request, and absent
        // ones are left out, so an unexpected field such as an empty city shows up as a
        // difference.
        QStringList calls;
        for (const QUrlQuery &query : platform.calls()) {
            QStringList values;
            for (const char *name : {"group_name", "group_id", "new_group_name", "buyer_ids", "group_ids",
                                     "buyer_nick", "status", "grade", "province", "city"}) {
                if (query.hasQueryItem(name))
                    values.append(QString(name) + "=" + FakePlatform::value(query, name));
            }
            // Drops the seven characters of "taobao." from the method name.
            calls.append(FakePlatform::value(query, "method").mid(7) + "(" + values.join(',') + ")");
        }
        return calls;
    }
    QStringList successLines() const
    {
        QStringList lines;
        for (const QString &line : host->texts())
            if (line.endsWith(QStringLiteral("成功！")))
                lines.append(line);
        return lines;
    }

    // Declared in the derived class, so it is built after the fixture's platform, which it is
    // given here.
    FakeCrm crm{platform};
};

// The update and delete are queued before the group has an id. They can be sent only because the
// id 501 from the create's reply is available by the time their turn comes; in another order they
// would have none.
TEST_P(MemberQueueDrainTest, ACreateUpdateAndDeleteOfAGroupReachThePlatformInOrder)
{
    exec("insert into tb_Group(nick,group_id,group_name) values('owner','','VIP')");
    queueGroup("create", "", "VIP");
    queueGroup("update", "", "VIP");
    queueGroup("delete", "", "VIP");

    drain();

    // A delete takes two requests: the group's task is checked first, and the group is deleted
    // only once that task is finished.
    EXPECT_EQ(sent(), QStringList({"crm.group.add(group_name=VIP)",
                                   "crm.group.update(group_id=501,new_group_name=VIP)",
                                   "crm.grouptask.check(group_id=501)", "crm.group.delete(group_id=501)"}));
    EXPECT_EQ(count("from tb_Group_Tr"), 0);
    // The new id is also written to the local group row, which had an empty one.
    EXPECT_EQ(text("select group_id from tb_Group where group_name='VIP'"), "501");
    EXPECT_EQ(host->texts().value(0), QStringLiteral("***********会员分组开始同步***********"));
    EXPECT_EQ(successLines(), QStringList({QStringLiteral("[501]:[VIP]创建分组成功！"),
                                           QStringLiteral("[501]:[VIP]修改分组成功！"),
                                           QStringLiteral("[501]删除分组成功！")}));
}

// A later queued change of the same group is still sent, not deleted with the first one.
TEST_P(MemberQueueDrainTest, OnlyTheProcessedRowIsDeleted)
{
    // The two group rows are alike in each column set here, so a delete by content would remove
    // both and the second request would never go out.
    queueGroup("update", "7", "A");
    queueGroup("update", "7", "A");
    queueMember("m1", QVariant(), "");
    queueMember("m1", 330000, QStringLiteral("杭州"));
    queueMembership("create", "B1", "7");
    queueMembership("delete", "B1", "7");

    drain();

    EXPECT_EQ(sent(), QStringList({"crm.group.update(group_id=7,new_group_name=A)",
                                   "crm.group.update(group_id=7,new_group_name=A)",
                                   "crm.memberinfo.update(buyer_nick=m1,status=normal)",
                                   QStringLiteral(
                                       "crm.memberinfo.update(buyer_nick=m1,status=normal,province=330000,"
                                       "city=杭州)"),
                                   "crm.members.group.batchadd(buyer_ids=B1,group_ids=7)",
                                   "crm.members.groups.batchdelete(buyer_ids=B1,group_ids=7)"}));
    for (const char *table : {"tb_Group_Tr", "tb_CrmMember_Tr", "tb_CrmMember_Group_Tr"})
        EXPECT_EQ(count(QString("from ") + table), 0) << table;
    // The group and the membership queue announce themselves with the same text, so the first and
    // third lines are equal.
    EXPECT_EQ(host->texts(DownloadHost::Milestone),
              QStringList({QStringLiteral("***********会员分组开始同步***********"),
                           QStringLiteral("***********会员资料开始同步***********"),
                           QStringLiteral("***********会员分组开始同步***********")}));
}

TEST_P(MemberQueueDrainTest, NoRequestIsAwaitedInsideATransaction)
{
    queueGroup("create", "", "VIP");
    queueGroup("delete", "", "VIP");
    queueMember("m1", QVariant(), "");
    queueMembership("create", "B1", "7");
    bool insideTransaction = false;
    // The hook runs before each request; the flag is only ever switched on, so a later request
    // outside a transaction cannot hide an earlier one inside.
    host->beforeCall = [&](const QString &, const Tapi_params &) {
        insideTransaction = insideTransaction || DbTransaction::isActive(db());
    };

    drain();

    // Group create, task check, group delete, member update and membership make five requests. The
    // count also proves that the hook had something to look at.
    EXPECT_EQ(platform.calls().size(), 5);
    EXPECT_FALSE(insideTransaction);
}

// While the platform is still working on the group, the drain stops after the check and leaves the
// row for a later run.
TEST_P(MemberQueueDrainTest, AnUnfinishedGroupTaskKeepsItsDeleteRow)
{
    crm.taskFinished = "false";
    queueGroup("delete", "7", "A");

    drain();

    EXPECT_EQ(sent(), QStringList({"crm.grouptask.check(group_id=7)"}));
    EXPECT_EQ(count("from tb_Group_Tr where operate='delete'"), 1);
    EXPECT_TRUE(successLines().isEmpty());
}

// A change the platform refuses or cannot take stays queued. The black success line follows every
// reply without an error response, whatever its is_success says; an error reply gets none.
TEST_P(MemberQueueDrainTest, ARefusedOrFailedChangeStaysQueued)
{
    // The expected success lines are endings, because the line of the create begins with the group
    // id. The member update adds no line ending in 成功！, so the first case has two lines for three
    // requests.
    const struct
    {
        const char *name;
        const char *isSuccess;
        bool errorReply;
        QStringList successLines;
    } cases[] = {
        {"is_success false", "false", false,
         {QStringLiteral("]:[VIP]创建分组成功！"), QStringLiteral("添加会员分组成功！")}},
        {"an error reply", "true", true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The host and the tables serve both cases, so lines and queued rows of the previous case
        // are cleared first.
        host->lines.clear();
        crm.isSuccess = c.isSuccess;
        // Nothing in the loop takes these replies back, so the error case has to come last.
        if (c.errorReply) {
            for (const char *method : {"taobao.crm.group.add", "taobao.crm.memberinfo.update",
                                       "taobao.crm.members.group.batchadd"})
                platform.replyWhen(
                    method, [](const QUrlQuery &) { return true; }, Xml::error(15, "Remote error"));
        }
        exec("delete from tb_Group_Tr");
        exec("delete from tb_CrmMember_Tr");
        exec("delete from tb_CrmMember_Group_Tr");
        exec("insert into tb_Group(nick,group_id,group_name) values('owner','','VIP')");
        queueGroup("create", "", "VIP");
        queueMember("m1", QVariant(), "");
        queueMembership("create", "B1", "7");

        drain();

        // Each queue held one row, so a sum of 3 means that none was removed.
        EXPECT_EQ(count("from tb_Group_Tr") + count("from tb_CrmMember_Tr") +
                      count("from tb_CrmMember_Group_Tr"),
                  3);
        EXPECT_EQ(text("select group_id from tb_Group where group_name='VIP'"), "");
        const QStringList written = successLines();
        // Stops the test on a different length, since the loop below reads both lists by the same
        // index.
        ASSERT_EQ(written.size(), c.successLines.size()) << written.join(' ').toStdString();
        for (qsizetype i = 0; i < written.size(); ++i) {
            EXPECT_TRUE(written.at(i).endsWith(c.successLines.at(i))) << written.at(i).toStdString();
            EXPECT_TRUE(host->hasLine(written.at(i), DownloadHost::Progress));
        }
        EXPECT_EQ(host->texts(DownloadHost::Error).size(), c.errorReply ? 3 : 0);
        exec("delete from tb_Group");
    }
}

// Rows with an unknown operation or another nick are passed over without a request, and they are
// not removed either, so the owner of such a row can still send it.
TEST_P(MemberQueueDrainTest, UnknownOperationsAndOtherShopsRowsAreNeverSentNorRemoved)
{
    queueGroup("rename", "7", "A");
    queueGroup("update", "8", "B", "other");
    queueMembership("move", "B1", "7");

    drain();

    EXPECT_TRUE(platform.calls().isEmpty());
    EXPECT_EQ(count("from tb_Group_Tr"), 2);
    EXPECT_EQ(count("from tb_CrmMember_Group_Tr"), 1);
}

// The flag is checked before a queue is announced, so not even the opening line appears.
TEST_P(MemberQueueDrainTest, WithTheStopFlagSetNoQueueIsDrained)
{
    host->stop = true;
    queueGroup("update", "7", "A");
    queueMember("m1", QVariant(), "");

    drain();

    EXPECT_TRUE(platform.calls().isEmpty());
    EXPECT_TRUE(host->lines.isEmpty());
}

ZU_INSTANTIATE_BACKENDS(MemberQueueDrainTest);

} // namespace
