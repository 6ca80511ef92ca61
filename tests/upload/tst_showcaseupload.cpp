// The showcase: flags refreshed from the platform first, then the listed items that are not in
// the showcase are put there.
#include "UploadFixture.h"

#include "db/DbTransaction.h"
#include "service/upload/PlatformUpdates.h"
#include "service/upload/ShowcaseUpload.h"

namespace {

class ShowcaseUploadTest : public UploadFixture
{
protected:
    void SetUp() override
    {
        UploadFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // 9101 is in the showcase but its flag is stale; 9102 is not but flagged; 9103 is there and
        // not listed here; another shop's row stays as it is.
        recommend("9101", 0);
        recommend("9102", 1);
        recommend("9200", 0, "other");
        FakeItem inShowcase = FakeShop::item("9101");
        inShowcase.showcase = "true";
        FakeItem alsoThere = FakeShop::item("9103");
        alsoThere.showcase = "true";
        shop.onsale = {inShowcase, FakeShop::item("9102"), alsoThere};
    }
    void recommend(const QString &numIid, int flag, const QString &nick = QStringLiteral("owner"))
    {
        exec("insert into tb_recommend(nick,num_iid,is_recommend) values(:nick,:n,:f)",
             {{"nick", nick}, {"n", numIid}, {"f", flag}});
    }
    int flag(const QString &numIid)
    {
        return value("select is_recommend from tb_recommend where num_iid=:n", {{"n", numIid}}).toInt();
    }
    void run()
    {
        PlatformUpdates calls(*host);
        ShowcaseUpload(*host, calls).run();
    }
};

TEST_P(ShowcaseUploadTest, ListedItemsMissingFromTheShowcaseArePutThere)
{
    run();

    EXPECT_EQ(updates.sent(), QStringList({"item.recommend.add(num_iid=9102)"}));
    EXPECT_EQ(platform.calls("taobao.items.onsale.get").size(), 1);
    EXPECT_EQ(FakePlatform::value(platform.calls("taobao.items.onsale.get").value(0), "has_showcase"),
              "true");
    EXPECT_EQ(flag("9101"), 1);
    EXPECT_EQ(flag("9103"), 1);
    // Flagged again by the next refresh that finds it in the showcase.
    EXPECT_EQ(flag("9102"), 0);
    EXPECT_EQ(flag("9200"), 0);
    EXPECT_TRUE(
        host->hasLine(QStringLiteral("***********自动橱窗开始同步***********"), DownloadHost::Milestone));
    EXPECT_TRUE(host->hasLine(QStringLiteral("[9102] 自动橱窗成功！"), DownloadHost::Milestone));
}

// Without a fresh picture of the showcase nothing is pushed and the flags stay as they were.
TEST_P(ShowcaseUploadTest, AFailedRefreshPushesNothing)
{
    const struct
    {
        const char *name;
        QByteArray reply;
    } cases[] = {
        {"an error reply", Xml::error(7, "App Call Limited")},
        {"an unreadable page", "<items_onsale_get_response><total_results>3</total"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        platform.clearOverrides();
        platform.clearCalls();
        platform.replyWhen(
            "taobao.items.onsale.get", [](const QUrlQuery &) { return true; }, c.reply);

        run();

        EXPECT_TRUE(updates.sent().isEmpty());
        EXPECT_EQ(flag("9101"), 0);
        EXPECT_EQ(flag("9102"), 1);
        EXPECT_EQ(count("from tb_recommend"), 3);
    }
}

TEST_P(ShowcaseUploadTest, NoRequestIsAwaitedInsideATransaction)
{
    bool insideTransaction = false;
    host->beforeCall = [&](const QString &, const Tapi_params &) {
        insideTransaction = insideTransaction || DbTransaction::isActive(db());
    };

    run();

    EXPECT_EQ(platform.calls().size(), 2);
    EXPECT_FALSE(insideTransaction);
}

ZU_INSTANTIATE_BACKENDS(ShowcaseUploadTest);

} // namespace
