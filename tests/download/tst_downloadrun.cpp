// The download run: its order of options and their time windows.
#include "DownloadFixture.h"

#include "service/download/DownloadRun.h"

namespace {

// Every expected time in this file is counted from this fixed noon. 2024 is a leap year, so 30
// days back is 2024-02-09 12:00:00, and 7 days back is 2024-03-03 12:00:00.
const QDateTime kNow(QDate(2024, 3, 10), QTime(12, 0, 0));

class DownloadRunTest : public DownloadFixture
{
protected:
    // Builds a new DownloadRun on each call, so only the host's options and the recorded requests
    // carry over between runs. The clock has to be set before RunDownload, because the windows are
    // counted from it.
    void run(bool today)
    {
        DownloadRun downloadRun(*host);
        downloadRun.setClock([] { return kNow; });
        downloadRun.RunDownload(today);
    }
    // The window the single enabled option's request carried.
    QPair<QString, QString> sentWindow(const QString &method, const QString &start, const QString &end)
    {
        // value(0) yields an empty query when nothing was sent, so a missing request shows up as a
        // failed comparison and not as an out-of-range access.
        const QUrlQuery request = platform.calls(method).value(0);
        return {FakePlatform::value(request, start), FakePlatform::value(request, end)};
    }
};

TEST_P(DownloadRunTest, WindowsComeFromTheOptionsOrFromTodayInTodayMode)
{
    const QString trades = QStringLiteral("taobao.trades.sold.get");
    const QString refunds = QStringLiteral("taobao.refunds.receive.get");
    const struct
    {
        const char *name;
        int option;
        bool today;
        // The order is start days, start minutes, end days, end minutes; the first two are taken
        // off the clock and the last two added. {1, 30, 2, 10} gives 2024-03-09 11:30 to
        // 2024-03-12 12:10. Today mode ignores them: it starts at midnight and ends five minutes
        // after the clock, even with 30 start days set.
        DownloadWindow window; // {} keeps the default
        QString method;
        const char *start;
        const char *end;
    } cases[] = {
        {"paid trades, default", 1, false, {}, trades, "2024-03-10 11:55:00", "2024-03-10 12:05:00"},
        {"shipped trades, default", 2, false, {}, trades, "2024-02-09 12:00:00", "2024-03-10 12:00:00"},
        {"refunds, default", 5, false, {}, refunds, "2024-02-09 12:00:00", "2024-03-10 12:00:00"},
        {"closed trades, own numbers",
         4,
         false,
         {1, 30, 2, 10},
         trades,
         "2024-03-09 11:30:00",
         "2024-03-12 12:10:00"},
        {"paid trades, today", 1, true, {}, trades, "2024-03-10 00:00:00", "2024-03-10 12:05:00"},
        {"refunds, today", 5, true, {30, 0, 0, 0}, refunds, "2024-03-10 00:00:00", "2024-03-10 12:05:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // sentWindow reads the first recorded request, so one left over from the previous case
        // would be compared in place of the new one.
        platform.clearCalls();
        host->downloadOptions = DownloadOptions();
        host->downloadOptions.flag(c.option) = true;
        // Four zeros mean "not given" here, so a case can't ask for a window of zero length.
        if (c.window.startDays || c.window.startMinutes || c.window.endDays || c.window.endMinutes)
            *host->downloadOptions.window(c.option) = c.window;

        run(c.today);

        const bool isRefund = c.method == refunds;
        const auto window = sentWindow(c.method, isRefund ? "start_modified" : "start_created",
                                       isRefund ? "end_modified" : "end_created");
        EXPECT_EQ(window.first, c.start);
        EXPECT_EQ(window.second, c.end);
    }
}

// The requests don't follow the option numbers: categories and items come before the trades of
// options 1 to 4.
TEST_P(DownloadRunTest, OptionsRunInTheirFixedOrderAndOthersSlotIn)
{
    for (const int option : {1, 2, 3, 4, 5, 6, 10, 11, 12, 14})
        host->downloadOptions.flag(option) = true;
    QStringList distribution;

    DownloadRun downloadRun(*host);
    downloadRun.setClock([] { return kNow; });
    ASSERT_TRUE(downloadRun.hasWork(6)); // a routine's work can be replaced by another
    // With its work replaced, option 6 sends no distribution request, which is why the method list
    // below has none. The callback still receives the option's own window, whose default start is
    // seven days back.
    downloadRun.setWork(6, [&](const QDateTime &from, const QDateTime &) {
        distribution.append(from.toString("yyyy-MM-dd HH:mm:ss"));
        host->addLog("distribution", DownloadHost::Progress);
    });
    downloadRun.RunDownload(false);

    QStringList statuses;
    for (const QUrlQuery &query : platform.calls(QStringLiteral("taobao.trades.sold.get")))
        statuses.append(FakePlatform::value(query, "status"));
    EXPECT_EQ(platform.methods(), QStringList({"taobao.sellercats.list.get", "taobao.items.onsale.get",
                                               "taobao.items.inventory.get", "taobao.trades.sold.get",
                                               "taobao.trades.sold.get", "taobao.trades.sold.get",
                                               "taobao.trades.sold.get", "taobao.refunds.receive.get",
                                               "taobao.crm.groups.get", "taobao.crm.grade.get",
                                               "taobao.crm.members.search"}));
    EXPECT_EQ(statuses, QStringList({"WAIT_SELLER_SEND_GOODS", "WAIT_BUYER_CONFIRM_GOODS", "TRADE_FINISHED",
                                     "ALL_CLOSED"}));
    EXPECT_EQ(distribution, QStringList({"2024-03-03 12:00:00"}));
    const QStringList log = host->texts();
    // Places option 6 directly after the refunds, and so before the member requests.
    EXPECT_EQ(log.indexOf("distribution"), log.indexOf(QStringLiteral("本次退货信息下载完成!")) + 1);
    EXPECT_EQ(host->lines.constLast().text, QStringLiteral("本次下载完成"));
    EXPECT_EQ(host->lines.constLast().kind, DownloadHost::Milestone);
}

ZU_INSTANTIATE_BACKENDS(DownloadRunTest);

} // namespace
