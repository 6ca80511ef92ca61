// The shop-member download: groups, grade rules, members with their memberships, and the
// customer-service staff.
#include "DownloadFixture.h"
#include "FakeCrm.h"

#include "service/download/CrmDownload.h"
#include "service/download/DownloadRun.h"

namespace {

// The end of the search window. Thirty days earlier is 2024-02-09 12:00:00, since February 2024
// has 29 days; the expected request times below depend on it.
const QDateTime kNow(QDate(2024, 3, 10), QTime(12, 0, 0));

class CrmDownloadTest : public DownloadFixture
{
protected:
    bool downloadMembers() { return CrmDownload(*host).DownloadCrmMembers(1, kNow.addDays(-30), kNow); }
    QString errors() const { return host->texts(DownloadHost::Error).join('\n'); }
    // Returns the first column of each row in the order the query gives, so callers need an order
    // by or have to sort before comparing.
    QStringList column(const QString &sql)
    {
        QStringList values;
        QSqlQuery query = Sql::exec(db(), sql);
        while (query.next())
            values.append(Sql::value(query, 0).toString());
        return values;
    }
    static Xml::Fields group(int n, const QString &name)
    {
        return {{"group_id", QString::number(n)},
                {"group_name", name},
                {"group_create", "2024-01-01 08:00:00"},
                {"status", "1"},
                {"member_count", "4"}};
    }
    // The last trade's id is T followed by the buyer id, so member B1 refers to trade TB1. Tests
    // that download trades name theirs to match.
    static Xml::Fields member(const QString &id, const QString &groupIds = {})
    {
        return {{"buyer_id", id},           {"buyer_nick", QStringLiteral("会员") + id},
                {"status", "normal"},       {"grade", "1"},
                {"trade_count", "3"},       {"trade_amount", "123.456"},
                {"province", "330000"},     {"city", QStringLiteral("杭州")},
                {"biz_order_id", "T" + id}, {"last_trade_time", "2024-03-09 10:00:00"},
                {"group_ids", groupIds}};
    }

    FakeCrm crm{platform};
};

TEST_P(CrmDownloadTest, GroupsAreFoundByTheirPlatformIdAndTheClientsNewGroupsAreLeftAlone)
{
    // An empty group_id marks a group that exists only in the client. The download must neither
    // match it to a platform group nor overwrite it.
    exec("insert into tb_Group(nick,group_id,group_name) values('owner','',:name)",
         {{"name", QStringLiteral("新分组")}});
    // 25 groups take two pages, so the two runs together ask for pages 1, 2, 1, 2.
    for (int n = 1; n <= 25; ++n)
        crm.groups.append(group(n, QStringLiteral("分组%1").arg(n)));
    ASSERT_TRUE(CrmDownload(*host).DownloadCrmGroups(1)) << errors().toStdString();
    // Changed between the runs, so the second one has to update the stored row. The 26 rows
    // expected below are the 25 groups plus the client's own; inserting again would give more.
    crm.groups[0] = withField(crm.groups[0], "group_name", QStringLiteral("改名"));
    crm.groups[0] = withField(crm.groups[0], "member_count", "9");

    EXPECT_TRUE(CrmDownload(*host).DownloadCrmGroups(1)) << errors().toStdString();

    EXPECT_EQ(pagesOf("taobao.crm.groups.get", "current_page"), QStringList({"1", "2", "1", "2"}));
    EXPECT_EQ(count("from tb_Group where nick='owner'"), 26);
    EXPECT_EQ(text("select group_name || '/' || member_count from tb_Group where group_id='1'"),
              QStringLiteral("改名/9"));
    EXPECT_EQ(text("select group_name from tb_Group where group_id=''"), QStringLiteral("新分组"));
    EXPECT_EQ(host->lines.constLast().text, QStringLiteral("本次【会员分组】下载完成!"));
}

TEST_P(CrmDownloadTest, AShopWithoutGroupsLogsPageOneOfNone)
{
    EXPECT_TRUE(CrmDownload(*host).DownloadCrmGroups(1));

    // The page count comes out as 0, yet the first page is still requested and logged.
    EXPECT_EQ(host->texts(), QStringList({QStringLiteral("正在下载【会员分组】.第1页,共0页"),
                                          QStringLiteral("本次【会员分组】下载完成!")}));
}

TEST_P(CrmDownloadTest, GradeRulesKeepTheirNumbersAsGiven)
{
    crm.grades = {{{"cur_grade", "1"},
                   {"cur_grade_name", QStringLiteral("普通会员")},
                   {"discount", "9.5"},
                   {"next_upgrade_amount", "1000"},
                   {"next_upgrade_count", "3"}}};
    ASSERT_TRUE(CrmDownload(*host).DownloadCrmGrades()) << errors().toStdString();
    crm.grades[0] = withField(crm.grades[0], "discount", "8.75");

    EXPECT_TRUE(CrmDownload(*host).DownloadCrmGrades()) << errors().toStdString();

    EXPECT_EQ(count("from tb_GradePromotion"), 1);
    EXPECT_DOUBLE_EQ(
        value("select discount from tb_GradePromotion where nick='owner' and cur_grade='1'").toDouble(),
        8.75);
    // Only the first two lines are compared, because both runs write to the same log.
    EXPECT_EQ(host->texts().mid(0, 2), QStringList({QStringLiteral("正在下载【会员等级规则】列表信息..."),
                                                    QStringLiteral("【会员等级规则】 完成!")}));
}

TEST_P(CrmDownloadTest, MembersAreSearchedOverTheWindowAndUpdatedWithoutTheirNick)
{
    // One more than the page size of 100, so that a second page is needed. The numbers are padded
    // to three digits, B001 to B101.
    for (int n = 1; n <= 101; ++n)
        crm.members.append(member(QStringLiteral("B%1").arg(n, 3, 10, QLatin1Char('0'))));
    ASSERT_TRUE(downloadMembers()) << errors().toStdString();
    // All three fields change on the platform, but only status and trade_amount may reach the
    // stored row; the nick must stay 会员B001.
    crm.members[0] = withField(crm.members[0], "buyer_nick", QStringLiteral("新名字"));
    crm.members[0] = withField(crm.members[0], "status", "blacklist");
    crm.members[0] = withField(crm.members[0], "trade_amount", "5.5");

    EXPECT_TRUE(downloadMembers()) << errors().toStdString();

    const QUrlQuery first = platform.calls("taobao.crm.members.search").value(0);
    EXPECT_EQ(FakePlatform::value(first, "min_last_trade_time"), "2024-02-09 12:00:00");
    EXPECT_EQ(FakePlatform::value(first, "max_last_trade_time"), "2024-03-10 12:00:00");
    EXPECT_EQ(FakePlatform::value(first, "order"), "lastest_time");
    EXPECT_EQ(FakePlatform::value(first, "page_size"), "100");
    EXPECT_EQ(pagesOf("taobao.crm.members.search", "current_page"), QStringList({"1", "2", "1", "2"}));
    EXPECT_EQ(count("from tb_CrmMember where nick='owner'"), 101);
    QSqlQuery row = Sql::exec(db(), "select * from tb_CrmMember where buyer_id='B001'");
    ASSERT_TRUE(row.next());
    EXPECT_EQ(Sql::value(row, "buyer_nick").toString(), QStringLiteral("会员B001"));
    EXPECT_EQ(Sql::value(row, "status").toString(), "blacklist");
    EXPECT_DOUBLE_EQ(Sql::value(row, "trade_amount").toDouble(), 5.5);
    EXPECT_EQ(Sql::value(row, "province_id").toInt(), 330000);
    EXPECT_EQ(Sql::value(row, "cur_grade").toString(), "1");
    EXPECT_EQ(Sql::value(row, "last_trade_time").toString(), "2024-03-09 10:00:00");
    EXPECT_TRUE(
        host->texts().contains(QStringLiteral(" 最后交易日期:2024-03-09 10:00:00  会员名称:会员B002")));
    // Without down_15 no trade is fetched.
    EXPECT_TRUE(platform.calls("taobao.trade.fullinfo.get").isEmpty());
}

TEST_P(CrmDownloadTest, MembershipsFromTheGroupListAreAddedOnceAndNeverRemoved)
{
    // In stored, 11/1 is a row the download has added with flag 1, and 12/ is the row inserted
    // beforehand without a flag. That row has to survive in every case, even when the list does
    // not name group 12.
    const struct
    {
        const char *name;
        QString groupIds;
        QStringList stored; // group_id/flag of B1's rows
    } cases[] = {
        {"one new, one the member has", "11|12", {"11/1", "12/"}},
        {"only a separator", "|", {"12/"}},
        {"empty", "", {"12/"}},
        {"the member left a group", "11", {"11/1", "12/"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so memberships are reset for each. The row in tb_CrmMember
        // stays, so from the second case on B1 is already known.
        exec("delete from tb_CrmMember_Group");
        exec("insert into tb_CrmMember_Group(nick,buyer_id,group_id) values('owner','B1','12')");
        // The setup depends on the case's label, so renaming the case means changing this text
        // too. Here the platform names only group 11, and both stored rows must remain.
        if (QString(c.name) == "the member left a group")
            exec("insert into tb_CrmMember_Group(nick,buyer_id,group_id,flag) values('owner','B1','11',1)");
        crm.members = {member("B1", c.groupIds)};

        EXPECT_TRUE(downloadMembers()) << errors().toStdString();

        EXPECT_EQ(column("select group_id || '/' || coalesce(cast(flag as varchar(5)),'') from tb_CrmMember_Group "
                         "where nick='owner' and buyer_id='B1' order by group_id"),
                  c.stored);
    }
}

TEST_P(CrmDownloadTest, WithDown15EachMembersLastTradeIsDownloaded)
{
    host->downloadOptions.down_15 = true;
    shop.trades = {FakeShop::trade("TB1", 2)};
    // B1 points to trade TB1, while B2 has no last trade. Just one fullinfo request is therefore
    // expected, though both members are stored.
    crm.members = {member("B1"), withField(member("B2"), "biz_order_id", "")};

    EXPECT_TRUE(downloadMembers()) << errors().toStdString();

    const QList<QUrlQuery> trades = platform.calls("taobao.trade.fullinfo.get");
    ASSERT_EQ(trades.size(), 1);
    EXPECT_EQ(FakePlatform::value(trades[0], "tid"), "TB1");
    EXPECT_EQ(count("from tb_trade where tid='TB1'"), 1);
    EXPECT_EQ(count("from tb_order where tid='TB1'"), 2);
    EXPECT_EQ(count("from tb_CrmMember"), 2);
}

TEST_P(CrmDownloadTest, CustomerServiceIdsAreStoredOnceEachAndNeverCut)
{
    // Joined, these 30 ids of 12 characters make a text of 390 characters with the commas, long
    // enough to show whether the list is cut.
    QStringList many;
    for (int n = 0; n < 30; ++n)
        many.append(QStringLiteral("cntaobao客服%1").arg(n, 2, 10, QLatin1Char('0')));
    // The second list ends in a comma; the empty piece after it must not become a row.
    crm.serviceLists = {"a:1,b:2,c:3", many.join(',') + ","};
    // The spaces show that the two uses of the nick differ: manager_id is built from the trimmed
    // name, while the rows are stored under the name as given.
    host->current = QStringLiteral(" owner ");

    // The second run gets the same ids and must not store them again: 3 + 30 = 33 rows remain.
    for (int run = 0; run < 2; ++run)
        EXPECT_TRUE(CrmDownload(*host).DownloadServiceMembers()) << errors().toStdString();

    EXPECT_EQ(FakePlatform::value(platform.calls().value(0), "manager_id"), "cntaobaoowner");
    QStringList expected = QStringList({"a:1", "b:2", "c:3"}) + many;
    QStringList stored = column("select service_id from tb_service where nick=' owner '");
    expected.sort();
    stored.sort();
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(host->texts(DownloadHost::Progress).mid(0, 2),
              QStringList(
                  {QStringLiteral("正在下载客服成员信息."), QStringLiteral("本次客服成员信息下载完成.")}));
}

TEST_P(CrmDownloadTest, TheRunDownloadsGroupsGradesAndMembersThenTheStaff)
{
    host->downloadOptions.down_14 = true;
    host->downloadOptions.down_16 = true;
    crm.members = {member("B1")};
    DownloadRun run(*host);
    // Without a fixed clock the window would move with the real date and the expected start time
    // would not hold.
    run.setClock([] { return kNow; });

    run.RunDownload(false);

    // The whole request list is compared, so the order of the steps counts and any additional call
    // fails the test.
    EXPECT_EQ(platform.methods(),
              QStringList({"taobao.crm.groups.get", "taobao.crm.grade.get", "taobao.crm.members.search",
                           "taobao.wangwang.eservice.groupmember.get"}));
    EXPECT_EQ(
        FakePlatform::value(platform.calls("taobao.crm.members.search").value(0), "min_last_trade_time"),
        "2024-02-09 12:00:00");
    EXPECT_EQ(host->lines.constLast().text, QStringLiteral("本次下载完成"));
}

// The stop button pressed during the first page: no further page is asked for and no end line follows.
TEST_P(CrmDownloadTest, AStopEndsTheMembersAtTheNextRow)
{
    // 150 members would take two pages of 100, so a single page request shows that the stop took
    // effect.
    for (int n = 1; n <= 150; ++n)
        crm.members.append(member(QStringLiteral("B%1").arg(n, 3, 10, QLatin1Char('0'))));
    host->downloadOptions.down_15 = true;
    // Sets the flag just before the third member's trade is requested. B003 is already stored by
    // then, so three rows are expected. The shop has no trades, so these requests get an error
    // reply, which does not end the member loop.
    host->beforeCall = [this](const QString &method, const Tapi_params &params) {
        if (method == "taobao.trade.fullinfo.get" && params.value(0).value == "TB003")
            host->stop = true;
    };

    downloadMembers();

    EXPECT_EQ(column("select buyer_id from tb_CrmMember order by buyer_id"),
              QStringList({"B001", "B002", "B003"}));
    EXPECT_EQ(pagesOf("taobao.crm.members.search", "current_page"), QStringList({"1"}));
    // The closing lines of a finished download begin with 本次, so none may appear after a stop.
    EXPECT_TRUE(host->startingWith(QStringLiteral("本次")).isEmpty());
}

// A member's groups are added only while the stop flag is clear.
TEST_P(CrmDownloadTest, AddingMemberGroupsAfterAStopWritesNone)
{
    host->stop = true;
    CrmDownload(*host).AddMemberGroups(QStringLiteral("B1"), QStringLiteral("11|12"));
    EXPECT_EQ(count("from tb_CrmMember_Group"), 0);

    // The same call with the flag cleared adds both groups, which proves that the stop and not the
    // arguments kept the table empty.
    host->stop = false;
    EXPECT_TRUE(CrmDownload(*host).AddMemberGroups(QStringLiteral("B1"), QStringLiteral("11|12")));
    EXPECT_EQ(count("from tb_CrmMember_Group where buyer_id='B1' and flag=1"), 2);
}

// A TEST_P suite runs only once it is instantiated with parameters, so the tests above depend on
// this line.
ZU_INSTANTIATE_BACKENDS(CrmDownloadTest);

} // namespace
