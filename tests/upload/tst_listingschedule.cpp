// The listing schedule: every entry whose moment passed since the last check is run once, also
// when the check comes late, and entries of the same moment all run.
#include "UploadFixture.h"

#include "service/upload/ListingSchedule.h"

namespace {

// A Monday, so it matches entries stored with week 1; the expected dates further down are counted
// from it.
const QDate kMonday(2026, 12, 14);

QDateTime monday(int hour, int minute, int second, int ms = 0)
{
    return QDateTime(kMonday, QTime(hour, minute, second, ms));
}

class ListingScheduleTest : public UploadFixture
{
protected:
    // The time goes in as text, so a test can store any form that ListingSchedule::timeOf reads,
    // including one with a morning or afternoon prefix.
    void entry(const QString &listingId, int week, const QString &time)
    {
        exec("insert into tb_listing_time(listing_id,listing_week,listing_time) values(:id,:w,:t)",
             {{"id", listingId}, {"w", week}, {"t", time}});
    }
    // An item of the entry with its mirrored SKU quantities.
    void listed(const QString &listingId, const QString &numIid, QList<int> quantities, int isListing = 0,
                const QString &nick = QStringLiteral("owner"))
    {
        exec("insert into tb_listing(listing_id,nick,num_iid,is_listing) values(:id,:nick,:n,:l)",
             {{"id", listingId}, {"nick", nick}, {"n", numIid}, {"l", isListing}});
        // SKU ids are numbered from 1 within the item, as in 9301-1 and 9301-2. The listing call
        // is expected to carry the sum of these quantities, so {2, 3} gives num=5.
        int sku = 0;
        for (int quantity : quantities)
            exec("insert into tb_sku(num_iid,sku_id,quantity) values(:n,:s,:q)",
                 {{"n", numIid}, {"s", numIid + "-" + QString::number(++sku)}, {"q", quantity}});
    }
    int isListing(const QString &numIid)
    {
        return value("select is_listing from tb_listing where num_iid=:n", {{"n", numIid}}).toInt();
    }
    // Loading comes before starting, and startedAt is the point from which moments count as new. A
    // failed assertion leaves only this helper, so the schedule would then stay unstarted while
    // the test goes on.
    void load(const QDateTime &startedAt)
    {
        ASSERT_TRUE(schedule.load(*host));
        schedule.start(startedAt);
    }

    // Keeps its state between checks, which is what the run-once tests depend on; each test gets a
    // fresh one with its fixture.
    ListingSchedule schedule;
};

TEST_P(ListingScheduleTest, EntriesOfTheSameMomentAllRun)
{
    entry("SJ00000001", 1, "10:00:00");
    entry("SJ00000002", 1, "10:00:00");
    listed("SJ00000001", "9301", {2, 3});
    listed("SJ00000002", "9302", {4});
    load(monday(9, 59, 50));

    // A tenth of a second early sends nothing, and a tenth late sends both entries: a check need
    // not hit the moment exactly.
    schedule.check(*host, monday(9, 59, 59, 900));
    EXPECT_TRUE(updates.sent().isEmpty());
    schedule.check(*host, monday(10, 0, 0, 100));

    EXPECT_EQ(updates.sent(), QStringList({"item.update.listing(num_iid=9301,num=5)",
                                           "item.update.listing(num_iid=9302,num=4)"}));
    EXPECT_EQ(isListing("9301"), 1);
    EXPECT_EQ(isListing("9302"), 1);
    EXPECT_EQ(host->texts(DownloadHost::Progress),
              QStringList({QStringLiteral("[9301]上架成功！"), QStringLiteral("[9302]上架成功！")}));
}

// The platform takes its time over the first entry; the second one's moment passes meanwhile and
// it runs at the next check.
TEST_P(ListingScheduleTest, AnEntryDueWhileAnotherRunsIsExecutedAfterIt)
{
    entry("SJ00000001", 1, "10:00:00");
    entry("SJ00000002", 1, "10:00:02");
    listed("SJ00000001", "9301", {1});
    listed("SJ00000002", "9302", {1});
    QDateTime now = monday(9, 59, 59);
    load(now);
    // Replaces the plain success reply with one that also moves the test's clock, captured by
    // reference, five seconds on per call. The first call turns 10:00:00.050 into 10:00:05.050,
    // which is past the second entry's 10:00:02.
    platform.on("taobao.item.update.listing", [&now](const QUrlQuery &query) {
        now = now.addSecs(5);
        return Xml::response("item_update_listing_response",
                             Xml::node("item", {{"num_iid", FakePlatform::value(query, "num_iid")}}));
    });

    now = monday(10, 0, 0, 50);
    schedule.check(*host, now);
    EXPECT_EQ(updates.sent(), QStringList({"item.update.listing(num_iid=9301,num=1)"}));

    // This check finds 10:00:02 passed since the previous one and sends 9302. The one after it
    // must add nothing, which shows that neither entry is repeated.
    schedule.check(*host, now);
    schedule.check(*host, now.addMSecs(100));

    EXPECT_EQ(updates.sent(), QStringList({"item.update.listing(num_iid=9301,num=1)",
                                           "item.update.listing(num_iid=9302,num=1)"}));
}

// A moment is run once: an item the platform refused is not sent again at every later check of
// that second, but at the entry's next moment a week on.
TEST_P(ListingScheduleTest, AnEntryRunsOnceForItsMoment)
{
    entry("SJ00000001", 1, QStringLiteral("上午 10:00:00"));
    listed("SJ00000001", "9301", {1});
    updates.refuse("taobao.item.update.listing", "num_iid", "9301");
    load(monday(9, 0, 0));

    // Ten checks from 10:00:00.000 to 10:00:00.900 and one at 10:00:01 yield a single call. The
    // refusal leaves is_listing at 0, so it is the schedule's memory of the moment, not the item's
    // state, that prevents a repeat.
    for (int ms = 0; ms < 1000; ms += 100)
        schedule.check(*host, monday(10, 0, 0, ms));
    schedule.check(*host, monday(10, 0, 1));
    EXPECT_EQ(updates.sent().size(), 1);
    EXPECT_EQ(isListing("9301"), 0);

    // The refusal still applies a week later, so this call fails too; the expected 2 counts both
    // attempts.
    schedule.check(*host, monday(10, 0, 0, 100).addDays(7));
    EXPECT_EQ(updates.sent().size(), 2);
}

TEST_P(ListingScheduleTest, OnlyTheShopsItemsNotOnSaleAreListed)
{
    entry("SJ00000001", 1, "10:00:00");
    listed("SJ00000001", "9301", {1}, 1); // on sale already
    listed("SJ00000001", "9302", {2, 0});
    listed("SJ00000001", "9303", {3}, 0, "other"); // another shop's
    load(monday(9, 0, 0));

    schedule.check(*host, monday(10, 0, 0, 500));

    // The SKU with quantity 0 does not keep the item from being listed: 2 + 0 gives num=2.
    EXPECT_EQ(updates.sent(), QStringList({"item.update.listing(num_iid=9302,num=2)"}));
    EXPECT_EQ(isListing("9303"), 0);
}

// Checking ends with a stop; moments that passed while stopped are not made up when it starts again.
TEST_P(ListingScheduleTest, AStopEndsTheChecking)
{
    entry("SJ00000001", 1, "10:00:00");
    entry("SJ00000002", 1, "11:00:00");
    listed("SJ00000001", "9301", {1});
    listed("SJ00000002", "9302", {1});
    load(monday(9, 0, 0));

    // The flag is set while the 10:00 entry is due, so the check has to end the schedule before
    // sending anything.
    host->stop = true;
    schedule.check(*host, monday(10, 0, 0, 500));
    EXPECT_FALSE(schedule.isActive());

    // The flag is cleared before restarting, as a check that still saw it would end the schedule
    // again. No second load is needed, because the entries survive the stop.
    host->stop = false;
    schedule.start(monday(10, 30, 0));
    schedule.check(*host, monday(11, 0, 0, 500));
    // Covers both halves of the test: 9301 is still not on sale, yet its 10:00 moment lies before
    // the restart at 10:30 and stays unsent.
    EXPECT_EQ(updates.sent(), QStringList({"item.update.listing(num_iid=9302,num=1)"}));
}

TEST_P(ListingScheduleTest, TheShopsScheduleIsLoadedInDayAndTimeOrder)
{
    // The rows go in out of order, so the expected order can't come from insertion. SJ00000009
    // would be first by time, but its only item belongs to another shop, so the entry is left out.
    entry("SJ00000003", 3, "08:00:00");
    entry("SJ00000001", 1, QStringLiteral("下午 2:30:00"));
    entry("SJ00000002", 1, "09:15:00");
    entry("SJ00000009", 1, "09:00:00");
    listed("SJ00000001", "9301", {1});
    listed("SJ00000002", "9302", {1});
    listed("SJ00000003", "9303", {1});
    listed("SJ00000009", "9309", {1}, 0, "other");

    ASSERT_TRUE(schedule.load(*host));

    QStringList loaded;
    for (const ListingSchedule::Entry &e : schedule.entries())
        loaded.append(e.listingId + " " + QString::number(e.week) + " " + e.time.toString("HH:mm:ss"));
    EXPECT_EQ(loaded,
              QStringList({"SJ00000002 1 09:15:00", "SJ00000001 1 14:30:00", "SJ00000003 3 08:00:00"}));

    // A schedule removed in the client is no longer run.
    exec("delete from tb_listing");
    // Loading replaces the earlier entries and succeeds with an empty result. The rows in
    // tb_listing_time are still there; without an item in tb_listing they make no entry.
    ASSERT_TRUE(schedule.load(*host));
    EXPECT_TRUE(schedule.entries().isEmpty());
}

TEST(ListingScheduleTime, StoredTimeTexts)
{
    // With a prefix the hour is read on the twelve-hour clock: afternoon 2:30 becomes 14:30,
    // afternoon 12:10 stays 12:10 and morning 12:10 becomes 0:10. A leading date is ignored. Empty
    // text, words and hour 25 give a null time instead of a guess.
    const struct
    {
        const char *text;
        QTime expected;
    } cases[] = {
        {"14:30:00", QTime(14, 30)},
        {"9:05", QTime(9, 5)},
        {"下午 2:30:00", QTime(14, 30)},
        {"下午12:10:00", QTime(12, 10)},
        {"上午 12:10:00", QTime(0, 10)},
        {"上午 9:00:00", QTime(9, 0)},
        {"1899-12-30 18:45:10", QTime(18, 45, 10)},
        {"", QTime()},
        {"十点", QTime()},
        {"25:00:00", QTime()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ListingSchedule::timeOf(QString::fromUtf8(c.text)), c.expected);
    }
}

// The last moment is the latest one at or before the given time, so a time equal to the entry's
// own counts as reached, while one second earlier falls back seven days.
TEST(ListingScheduleTime, TheLastMomentOfAnEntry)
{
    const ListingSchedule::Entry wednesdayNine{"SJ1", 3, QTime(9, 0)};
    // Monday: last week's Wednesday; Wednesday 9:00 itself; Wednesday just before: a week earlier.
    EXPECT_EQ(ListingSchedule::lastMoment(wednesdayNine, monday(12, 0, 0)),
              QDateTime(QDate(2026, 12, 9), QTime(9, 0)));
    EXPECT_EQ(ListingSchedule::lastMoment(wednesdayNine, QDateTime(QDate(2026, 12, 16), QTime(9, 0))),
              QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    EXPECT_EQ(ListingSchedule::lastMoment(wednesdayNine, QDateTime(QDate(2026, 12, 16), QTime(8, 59, 59))),
              QDateTime(QDate(2026, 12, 9), QTime(9, 0)));
    // A week of 0 or a null time gives an invalid moment, which is how an entry with unreadable
    // data is told apart from one that is due.
    EXPECT_FALSE(ListingSchedule::lastMoment({"SJ2", 0, QTime(9, 0)}, monday(12, 0, 0)).isValid());
    EXPECT_FALSE(ListingSchedule::lastMoment({"SJ3", 1, QTime()}, monday(12, 0, 0)).isValid());
}

// Runs the TEST_P cases on the database backends; the plain TEST cases above need no database and
// run once.
ZU_INSTANTIATE_BACKENDS(ListingScheduleTest);

} // namespace
