/*
 * Drives DownService through its run requests and checks which routines run, in what order, and
 * which busy, stop and timer states follow. Each test puts lambdas into service->routines(), calls
 * a start method, then spins the event loop with waitUntil() or nestedWait() until the run has
 * happened. Single downloads differ: their results are read straight after the call. The lambdas
 * capture locals of the test body by reference, while the service belongs to the fixture and
 * outlives them, so no events may be processed once a test body has returned.
 */
#include "ServiceTestSupport.h"

#include "common/AppError.h"
#include "service/DownService.h"

#include <QSignalSpy>

#include <stdexcept>

namespace {

class DownServiceTest : public testing::Test
{
protected:
    // The long automatic interval keeps a second cycle from starting while a test waits; a test
    // that wants repeated cycles must lower it before startAuto().
    void SetUp() override
    {
        service = std::make_unique<DownService>();
        service->settings().autoInterval = 60000;
    }

    // Returns whatever the service finds under that name. Only the first test checks the pointer
    // for null, the others dereference it directly, so a renamed timer has to be changed in both
    // name lists and in each single lookup.
    QTimer *timer(const char *name) const { return service->timer(QLatin1String(name)); }

    // Declared before the service, so the directory exists before the service is built and is
    // removed only after the service is gone.
    ProgramDir dir;
    std::unique_ptr<DownService> service;
};

TEST_F(DownServiceTest, TimersAreIdleWith100Ms)
{
    for (const char *name : {"TimerDown", "TimerCur", "TimerUP", "TimerAuto", "AutoUp"}) {
        SCOPED_TRACE(name);
        QTimer *t = timer(name);
        // ASSERT leaves the test here, so a missing timer is reported by name and not dereferenced
        // below.
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->isActive());
        EXPECT_EQ(t->interval(), 100);
    }
    EXPECT_FALSE(service->isStopped());
    EXPECT_FALSE(service->isDownloadBusy());
    EXPECT_FALSE(service->isUploadBusy());
    EXPECT_FALSE(service->isListingBusy());
}

TEST_F(DownServiceTest, DownloadRequestWhileOneRunsIsDropped)
{
    QList<bool> runs;
    // Starts false, so the check after the run passes only if the routine really saw the flag set.
    bool busyInside = false;
    service->routines().download = [&](bool today) {
        runs.append(today);
        busyInside = service->isDownloadBusy();
        // Only the first run makes nested requests; the second, requested further down, must end
        // quickly and leave two entries.
        if (runs.size() == 1) {
            // While this run waits for the platform, both download timers fire.
            service->startDownload();
            service->startTodayDownload();
            // Four times the 100 ms timer interval, so both requests come due while this run is
            // still going. The timers must then be inactive, which shows the requests were used up
            // and not left waiting.
            nestedWait(400);
            EXPECT_FALSE(timer("TimerDown")->isActive());
            EXPECT_FALSE(timer("TimerCur")->isActive());
        }
    };

    service->startTodayDownload();
    // The entry is appended when the run begins, so the busy flag has to be awaited as well before
    // a new request can count.
    ASSERT_TRUE(waitUntil([&] { return !runs.isEmpty() && !service->isDownloadBusy(); }));
    // One entry, true, means that neither the manual nor the second today request ran later.
    EXPECT_EQ(runs, QList<bool>{true});
    EXPECT_TRUE(busyInside);

    // Once the run is over a new request runs again.
    service->startDownload();
    ASSERT_TRUE(waitUntil([&] { return runs.size() == 2 && !service->isDownloadBusy(); }));
    EXPECT_EQ(runs, (QList<bool>{true, false}));
    // Gives a wrongly queued third run a chance to show up before the size is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs.size(), 2);
}

// Downloads and uploads have separate busy flags: an upload may start while a download waits, and
// both flags are then set at once.
TEST_F(DownServiceTest, UploadRunsDuringADownload)
{
    QStringList events;
    service->routines().download = [&](bool) {
        events << QStringLiteral("down begins");
        service->startUpload();
        nestedWait(400);
        events << QStringLiteral("down ends");
    };
    service->routines().upload = [&] {
        events << QStringLiteral("up");
        EXPECT_TRUE(service->isDownloadBusy());
        EXPECT_TRUE(service->isUploadBusy());
    };
    service->startDownload();
    ASSERT_TRUE(waitUntil([&] { return events.size() == 3; }));
    // "up" between the two download entries proves the upload ran inside the download's wait and
    // was not put off until its end.
    const QStringList expected{QStringLiteral("down begins"), QStringLiteral("up"), QStringLiteral("down ends")};
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(service->isUploadBusy());
}

TEST_F(DownServiceTest, StopSetsTheFlagAndEndsAutomaticMode)
{
    // Starts true, so the later EXPECT_FALSE can only pass if the routine ran and read a cleared
    // flag.
    bool stoppedSeen = true;
    int downloads = 0;
    service->routines().download = [&](bool) {
        ++downloads;
        stoppedSeen = service->isStopped();
    };
    service->routines().upload = [] {};

    service->startAuto();
    EXPECT_TRUE(timer("TimerAuto")->isActive());
    service->stopAll();
    EXPECT_TRUE(service->isStopped());
    EXPECT_FALSE(timer("TimerAuto")->isActive());
    // Long enough for the 100 ms start to have fired, had stopAll() left it pending.
    nestedWait(300);
    EXPECT_EQ(downloads, 0);

    // Each run starts with the flag cleared; automatic mode stays off.
    service->startDownload();
    ASSERT_TRUE(waitUntil([&] { return downloads == 1; }));
    EXPECT_FALSE(stoppedSeen);
    EXPECT_FALSE(timer("TimerAuto")->isActive());
}

TEST_F(DownServiceTest, StopDuringARunIsSeenByTheRun)
{
    bool stopSeen = false;
    service->routines().download = [&](bool) {
        // The stop arrives from the event loop, as a button press would. With the service as
        // context object, the shot is dropped if the service is destroyed first.
        QTimer::singleShot(50, service.get(), [this] { service->stopAll(); });
        // Waiting inside the routine keeps events flowing, without which the shot above could not
        // fire before the run ends. The result is ignored because the flag is read again on the
        // next line.
        waitUntil([&] { return service->isStopped(); }, 2000);
        stopSeen = service->isStopped();
    };
    service->startDownload();
    ASSERT_TRUE(waitUntil([&] { return stopSeen; }));
    // The flag outlives the run that saw it; it is the start of the next run that clears it.
    EXPECT_TRUE(service->isStopped());
}

TEST_F(DownServiceTest, AutomaticPressedTwiceRunsOneCycle)
{
    int downloads = 0;
    int uploads = 0;
    service->routines().download = [&](bool today) {
        EXPECT_FALSE(today);
        ++downloads;
    };
    service->routines().upload = [&] { ++uploads; };

    service->startAuto();
    // Shorter than the 100 ms timer interval, so the second press comes while the first is still
    // waiting to fire.
    nestedWait(50);
    service->startAuto();
    nestedWait(600);

    // One cycle is a download with today == false plus an upload. Two presses must not add up to
    // two of each.
    EXPECT_EQ(downloads, 1);
    EXPECT_EQ(uploads, 1);
    QTimer *autoTimer = timer("TimerAuto");
    EXPECT_TRUE(autoTimer->isActive());
    // After the cycle the timer waits with the configured interval, no longer with the initial 100
    // ms.
    EXPECT_EQ(autoTimer->interval(), 60000);
}

TEST_F(DownServiceTest, AutomaticModeCyclesWithItsInterval)
{
    service->settings().autoInterval = 1000;
    int downloads = 0;
    int uploads = 0;
    service->routines().download = [&](bool) { ++downloads; };
    service->routines().upload = [&] { ++uploads; };
    service->startAuto();
    // The second cycle is due about one second after the first, so 4000 ms leaves ample room for
    // both.
    ASSERT_TRUE(waitUntil([&] { return downloads == 2 && uploads == 2; }, 4000));
    service->stopAll();
}

// One kind of exception and the log line it must produce. The name becomes part of the test's
// name, so it has to be unique and made of letters and digits.
struct ThrowCase
{
    const char *name;
    std::function<void()> thrower;
    QString expectedLine;
};

// GoogleTest finds this overload through the argument's namespace and prints the name in place of
// the object's raw bytes.
void PrintTo(const ThrowCase &c, std::ostream *os)
{
    *os << c.name;
}

class RunThrowsTest : public DownServiceTest, public testing::WithParamInterface<ThrowCase>
{
};

// An exception must not escape the run or leave the busy flag set. The second request proves the
// latter, because a flag left standing would make the service drop it.
TEST_P(RunThrowsTest, BusyFlagIsClearedAndTheMessageLogged)
{
    const ThrowCase &c = GetParam();
    int runs = 0;
    service->routines().upload = [&] {
        ++runs;
        c.thrower();
    };
    service->startUpload();
    ASSERT_TRUE(waitUntil([&] { return runs == 1; }));
    EXPECT_FALSE(service->isUploadBusy());
    EXPECT_EQ(redLines(service->log()), QStringList{c.expectedLine});

    service->startUpload();
    ASSERT_TRUE(waitUntil([&] { return runs == 2; }));
    EXPECT_FALSE(service->isUploadBusy());
    EXPECT_TRUE(service->isIdle());
}

// Three ways to fail: AppError gives its own text, a standard exception its what(), and a thrown
// int, which carries no text, the general message.
INSTANTIATE_TEST_SUITE_P(
    Runs, RunThrowsTest,
    testing::Values(
        ThrowCase{"AppError", [] { throw AppError(QStringLiteral("数据库断开")); }, QStringLiteral("数据库断开")},
        ThrowCase{"StdException", [] { throw std::runtime_error("bad reply"); },
                  QStringLiteral("bad reply")},
        ThrowCase{"Anything", [] { throw 42; }, QStringLiteral("未知错误")}),
    [](const testing::TestParamInfo<ThrowCase> &info) { return info.param.name; });

struct MissingCase
{
    const char *name;
    std::function<void(DownService &)> start;
    QString line;
};

void PrintTo(const MissingCase &c, std::ostream *os)
{
    *os << c.name;
}

class MissingRoutineTest : public DownServiceTest, public testing::WithParamInterface<MissingCase>
{
};

// With no routine installed, a request must end in one red line and leave the service idle. The
// wait covers the starts that go through a timer.
TEST_P(MissingRoutineTest, WritesARedLineAndDoesNotPretend)
{
    GetParam().start(*service);
    ASSERT_TRUE(waitUntil([&] { return !redLines(service->log()).isEmpty(); }, 2000));
    EXPECT_EQ(redLines(service->log()), QStringList{GetParam().line});
    EXPECT_TRUE(service->isIdle());
    EXPECT_FALSE(service->isDownloadBusy());
    EXPECT_FALSE(service->isUploadBusy());
}

// The single downloads get the text "1", since empty text would be refused with a different
// message before the missing routine matters.
INSTANTIATE_TEST_SUITE_P(
    Routines, MissingRoutineTest,
    testing::Values(
        MissingCase{"Manual", [](DownService &s) { s.startDownload(); }, QStringLiteral("手动下载功能不可用!")},
        MissingCase{"Today", [](DownService &s) { s.startTodayDownload(); }, QStringLiteral("当日下载功能不可用!")},
        MissingCase{"Upload", [](DownService &s) { s.startUpload(); }, QStringLiteral("上传功能不可用!")},
        MissingCase{"Trade", [](DownService &s) { s.downloadTrade(QStringLiteral("1")); },
                    QStringLiteral("单张订单下载功能不可用!")},
        MissingCase{"Refund", [](DownService &s) { s.downloadRefund(QStringLiteral("1")); },
                    QStringLiteral("单张退款单下载功能不可用!")},
        MissingCase{"Item", [](DownService &s) { s.downloadItem(QStringLiteral("1")); },
                    QStringLiteral("单个宝贝下载功能不可用!")},
        MissingCase{"Listing", [](DownService &s) { s.startListingCheck(); }, QStringLiteral("自动上架功能不可用!")}),
    [](const testing::TestParamInfo<MissingCase> &info) { return info.param.name; });

struct SingleCase
{
    const char *name;
    // Lets one test body call any of the three methods that take text.
    std::function<void(DownService &, const QString &)> start;
    QString emptyLine;
};

void PrintTo(const SingleCase &c, std::ostream *os)
{
    *os << c.name;
}

class SingleDownloadTest : public DownServiceTest, public testing::WithParamInterface<SingleCase>
{
};

TEST_P(SingleDownloadTest, EmptyTextIsRefusedAndTextIsTrimmed)
{
    QStringList received;
    // The same recorder is installed for all three routines, so the body need not know which one
    // the case reaches.
    auto record = [&](const QString &value) { received.append(value); };
    service->routines().downloadTrade = record;
    service->routines().downloadRefund = record;
    service->routines().downloadItem = record;

    // Blanks alone count as empty: the routine isn't called and a red line is written.
    GetParam().start(*service, QStringLiteral("   "));
    EXPECT_TRUE(received.isEmpty());
    EXPECT_EQ(redLines(service->log()), QStringList{GetParam().emptyLine});

    GetParam().start(*service, QStringLiteral("  1234567 "));
    EXPECT_EQ(received, QStringList{QStringLiteral("1234567")});
    // Still the one line from the refused call; the accepted text added none.
    EXPECT_EQ(redLines(service->log()).size(), 1);
}

// "全部停止" ends the runs going on, not the next single download the user asks for.
TEST_P(SingleDownloadTest, ASingleDownloadRunsAfterAStop)
{
    // Starts true, so a routine that is never called fails the test too.
    bool stoppedDuringCall = true;
    auto record = [&](const QString &) { stoppedDuringCall = service->isStopped(); };
    service->routines().downloadTrade = record;
    service->routines().downloadRefund = record;
    service->routines().downloadItem = record;
    service->stopAll();
    ASSERT_TRUE(service->isStopped());

    GetParam().start(*service, QStringLiteral("1234567"));

    EXPECT_FALSE(stoppedDuringCall);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, SingleDownloadTest,
    testing::Values(SingleCase{"Trade", [](DownService &s, const QString &t) { s.downloadTrade(t); },
                               QStringLiteral("订单号不能为空!")},
                    SingleCase{"Refund", [](DownService &s, const QString &t) { s.downloadRefund(t); },
                               QStringLiteral("退款单号不能为空!")},
                    SingleCase{"Item", [](DownService &s, const QString &t) { s.downloadItem(t); },
                               QStringLiteral("宝贝代码不能为空!")}),
    [](const testing::TestParamInfo<SingleCase> &info) { return info.param.name; });

// Listing checks repeat by themselves, and the third one stops the service from within its own
// run. The wait afterwards would expose a fourth check.
TEST_F(DownServiceTest, ListingCheckRepeatsUntilStopped)
{
    int checks = 0;
    bool busyInside = false;
    service->routines().listingCheck = [&] {
        ++checks;
        busyInside = service->isListingBusy();
        if (checks == 3)
            service->stopAll();
    };
    service->startListingCheck();
    ASSERT_TRUE(waitUntil([&] { return checks == 3; }));
    nestedWait(300);
    EXPECT_EQ(checks, 3);
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(service->isListingBusy());
    EXPECT_FALSE(timer("AutoUp")->isActive());
}

TEST_F(DownServiceTest, ShutdownStopsEverythingAndSignalsTheEndOfTheRun)
{
    QSignalSpy idle(service.get(), &DownService::idle);
    int downloads = 0;
    bool ended = false;
    service->routines().download = [&](bool) {
        // Automatic mode and an upload are requested just before the shutdown, so both are pending
        // when it comes and must be cancelled. The service isn't idle yet, because this run is
        // still on the stack.
        ++downloads;
        service->startAuto();
        service->startUpload();
        service->shutdown();
        EXPECT_FALSE(service->isIdle());
        nestedWait(300);
        ended = true;
    };
    service->routines().upload = [] { FAIL() << "no run may start while closing"; };
    service->startDownload();
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_TRUE(service->isIdle());
    // The signal comes once, when the run has ended, and not at the shutdown() call inside it.
    EXPECT_EQ(idle.count(), 1);
    EXPECT_TRUE(service->isStopped());
    for (const char *name : {"TimerDown", "TimerCur", "TimerUP", "TimerAuto", "AutoUp"})
        EXPECT_FALSE(timer(name)->isActive()) << name;

    // A request made after the shutdown is ignored, so the count stays at one.
    service->startDownload();
    nestedWait(300);
    EXPECT_EQ(downloads, 1);
}

} // namespace
