// The upload run: its steps in their order, each when its option is set and the run goes on,
// every change sent at most once and never while a transaction waits.
#include "FakeCrm.h"
#include "UploadFixture.h"

#include "db/DbTransaction.h"
#include "service/upload/ListingSchedule.h"
#include "service/upload/UploadRun.h"

namespace {

// The tests describe a run through context, start it with run() and read the outcome from the fake
// platform's calls, the host's log and the tables. The schedule and the two listing callbacks
// belong to the fixture, so a test can see whether the listing step loaded entries and asked for
// the check.
class UploadRunTest : public UploadFixture
{
protected:
    void SetUp() override
    {
        UploadFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // The values are assigned by position, so a change in the order of the option fields would
        // silently shift them. Tests that need only some steps clear the options and set the
        // wanted ones by name.
        context.options = {true, true, true, true, true, true, true, 0, false, QStringLiteral("{shopName}"),
                           true};
        context.shopName = QStringLiteral("小店");
        context.schedule = &schedule;
        // The lambda reads the member when it is called, so a test may still set listingBusy after
        // SetUp().
        context.listingBusy = [this] { return listingBusy; };
        context.startListingCheck = [this] { ++checksStarted; };
    }
    // One row of work for every step.
    void workForEveryStep()
    {
        // Each pair of values differs so that its step has something to send: title Old against
        // New, quantity 1 against 4, price 10 against 12. With equal values a step would find no
        // change, and the call lists expected below would be shorter.
        item("9001", "Old");
        goods("G1", "New");
        sku({"9001", "31", "p:1", 1, 10, "C1", "G1", 4, 12});
        exec("insert into "
             "zu_picking_master(picking_id,picking_state,order_type,post,post_no,receiver_mobile,ispick) "
             "values('FH1',2,1,'SF','SF1','13800000000',0)");
        exec("insert into zu_picking_detail(picking_id,tid,nick) values('FH1','T1','owner')");
        exec("insert into tb_trade(tid,status) values('T1','WAIT_SELLER_SEND_GOODS')");
        // Not flagged as being in the showcase, and the fake shop lists nothing on sale to change
        // that, so the item is put there.
        exec("insert into tb_recommend(nick,num_iid,is_recommend) values('owner','9001',0)");
        exec("insert into tb_listing_time(listing_id,listing_week,listing_time) values('SJ1',1,'10:00:00')");
        exec("insert into tb_listing(listing_id,nick,num_iid,is_listing) values('SJ1','owner','9001',0)");
        exec("insert into tb_Group_Tr(nick,group_id,group_name,operate) values('owner','7','A','update')");
    }
    void run() { UploadRun(*host, context).RunUpload(); }
    QStringList methods() const
    {
        QStringList names;
        // Cuts off the seven characters of "taobao.", so taobao.item.update becomes item.update.
        for (const QString &method : platform.methods())
            names.append(method.mid(7));
        return names;
    }

    // Takes the platform of the base class, which is already constructed when the members of this
    // class are initialised.
    FakeCrm crm{platform};
    ListingSchedule schedule;
    UploadContext context;
    bool listingBusy = false;
    int checksStarted = 0;
};

TEST_P(UploadRunTest, EveryStepInItsOrder)
{
    workForEveryStep();

    run();

    // items.onsale.get appears twice because two steps read it: the showcase step before its
    // additions, and the listing step for its own flags.
    EXPECT_EQ(methods(), QStringList({"item.quantity.update", "item.sku.price.update", "item.update",
                                      "logistics.offline.send", "items.onsale.get", "item.recommend.add",
                                      "items.onsale.get", "crm.group.update"}));
    // Index 1 is the second of the two reads, the one for listing. It must not carry the showcase
    // filter, or items outside the showcase would count as not on sale.
    EXPECT_EQ(FakePlatform::value(platform.calls("taobao.items.onsale.get").value(1), "has_showcase"), "");
    EXPECT_EQ(text("select content from zu_sms_send"), QStringLiteral("小店"));
    EXPECT_EQ(schedule.entries().size(), 1);
    EXPECT_EQ(checksStarted, 1);
    EXPECT_EQ(host->texts().constLast(), QStringLiteral("本次上传完成"));
    EXPECT_EQ(host->lines.constLast().kind, DownloadHost::Milestone);
    // Every change went out through the at-most-once call, and only the changes did.
    EXPECT_EQ(host->onceMethods, QStringList({"taobao.item.quantity.update", "taobao.item.sku.price.update",
                                              "taobao.item.update", "taobao.logistics.offline.send",
                                              "taobao.item.recommend.add", "taobao.crm.group.update"}));
}

TEST_P(UploadRunTest, NoRequestIsAwaitedInsideATransaction)
{
    workForEveryStep();
    bool insideTransaction = false;
    host->beforeCall = [&](const QString &, const Tapi_params &) {
        insideTransaction = insideTransaction || DbTransaction::isActive(db());
    };

    run();

    // The same eight calls as in EveryStepInItsOrder; fewer would mean that some step was never
    // watched.
    EXPECT_EQ(platform.calls().size(), 8);
    EXPECT_FALSE(insideTransaction);
}

TEST_P(UploadRunTest, AStopEndsTheRunBeforeItsNextStep)
{
    workForEveryStep();
    // The stop is raised while the shipping call is being made. That call still goes out, and it
    // is the last one: the showcase, listing and member steps do not start.
    host->beforeCall = [&](const QString &method, const Tapi_params &) {
        if (method == "taobao.logistics.offline.send")
            host->stop = true;
    };

    run();

    EXPECT_EQ(methods(), QStringList({"item.quantity.update", "item.sku.price.update", "item.update",
                                      "logistics.offline.send"}));
    EXPECT_EQ(checksStarted, 0);
    // A stopped run must not also report completion, so its last line is the stop message, logged
    // as an error.
    EXPECT_EQ(host->texts().constLast(), QStringLiteral("本次上传已停止"));
    EXPECT_EQ(host->lines.constLast().kind, DownloadHost::Error);
}

TEST_P(UploadRunTest, OptionsChooseTheSteps)
{
    workForEveryStep();
    // Clears every option that SetUp() switched on before two are chosen by name. Work for the
    // other steps is still in the tables, so only the options can keep it from being sent.
    context.options = {};
    context.options.titles = true;
    context.options.members = true;

    run();

    EXPECT_EQ(methods(), QStringList({"item.update", "crm.group.update"}));
    EXPECT_EQ(host->texts().constLast(), QStringLiteral("本次上传完成"));
}

// While an entry of the schedule is being run, the schedule is neither refreshed nor reloaded.
TEST_P(UploadRunTest, TheListingStepWaitsForARunningEntry)
{
    workForEveryStep();
    context.options = {};
    context.options.listing = true;
    listingBusy = true;

    run();

    // Not even the items on sale are read, so the running entry finds the flags and the schedule
    // unchanged.
    EXPECT_TRUE(platform.calls().isEmpty());
    EXPECT_TRUE(schedule.entries().isEmpty());
    EXPECT_EQ(checksStarted, 0);
}

// The items on sale are flagged afresh only from a complete list; the flags of a failed refresh stay.
TEST_P(UploadRunTest, TheListingFlagsFollowTheItemsOnSale)
{
    workForEveryStep();
    // Both flags start out wrong: 9001 is on sale but has 0, and 9002 is not on sale but has 1. A
    // refresh that works has to change both, and one that fails must change neither.
    exec("insert into tb_listing(listing_id,nick,num_iid,is_listing) values('SJ1','owner','9002',1)");
    shop.onsale = {FakeShop::item("9001")};
    context.options = {};
    context.options.listing = true;

    platform.replyWhen(
        "taobao.items.onsale.get", [](const QUrlQuery &) { return true; }, Xml::error(7, "limited"));
    run();
    EXPECT_EQ(value("select is_listing from tb_listing where num_iid='9001'").toInt(), 0);
    EXPECT_EQ(value("select is_listing from tb_listing where num_iid='9002'").toInt(), 1);

    platform.clearOverrides();
    run();
    EXPECT_EQ(value("select is_listing from tb_listing where num_iid='9001'").toInt(), 1);
    EXPECT_EQ(value("select is_listing from tb_listing where num_iid='9002'").toInt(), 0);
    // One start from each run: the check is started even after the refresh failed.
    EXPECT_EQ(checksStarted, 2);
}

// The gateway drops the connection after it received the change: it was perhaps carried out, so
// it is not sent again in this run, and the log says so in red.
TEST_P(UploadRunTest, AChangeWhoseConnectionDroppedIsSentOnce)
{
    // An HTTP client may repeat a request by itself when a kept-alive connection closes under it.
    // Such a repeat would show up as a second line for sku 31 in the list of sent changes.
    platform.setKeepAlive(true);
    item("9001", "T");
    item("9002", "T");
    goods("G1", "T");
    // Titles and prices already agree, so only the quantities differ: 1 against 4 for sku 31 and 1
    // against 6 for sku 32.
    sku({"9001", "31", "p:1", 1, 10, "C1", "G1", 4, 10});
    sku({"9002", "32", "p:1", 1, 10, "C2", "G1", 6, 10});
    updates.drop("taobao.item.quantity.update", "sku_id", "31");
    context.options = {};
    context.options.stock = true;

    run();

    // Sku 31 appears once, and the lost connection does not keep sku 32 from being sent.
    EXPECT_EQ(updates.sent(), QStringList({"item.quantity.update(num_iid=9001,sku_id=31,quantity=4)",
                                           "item.quantity.update(num_iid=9002,sku_id=32,quantity=6)"}));
    const QStringList errors = host->texts(DownloadHost::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).startsWith("taobao.item.quantity.update ")) << errors.at(0).toStdString();
    EXPECT_TRUE(errors.at(0).contains(QStringLiteral("结果未知"))) << errors.at(0).toStdString();
    // With the outcome unknown the local quantity stays at 1, so the difference from 4 is not
    // hidden. Sku 32 was confirmed and takes its new value.
    EXPECT_EQ(value("select quantity from tb_sku where sku_id='31'").toInt(), 1);
    EXPECT_EQ(value("select quantity from tb_sku where sku_id='32'").toInt(), 6);
    EXPECT_EQ(host->texts().constLast(), QStringLiteral("本次上传完成"));
}

ZU_INSTANTIATE_BACKENDS(UploadRunTest);

} // namespace
