// The download routines as the service window runs them: the buttons, the timers and the
// service's own settings, log and platform calls.
#include "FakeShop.h"

#include "common/AppPaths.h"
#include "db/SqlStatement.h"
#include "service/DownService.h"
#include "common/ServiceLog.h"
#include "service/ServiceRoutines.h"
#include "service/ufrmMain.h"

#include <QAbstractButton>
#include <QTimer>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

// Runs the real service window in a temporary program directory against the fake platform. Tests
// press its buttons by object name and then look at the log box, the database and the requests
// that the platform has recorded.
class ServiceWiringTest : public testing::Test
{
protected:
    // Both ini files are written before the window is created, so that it starts with the test's
    // settings. The text from options() comes from a virtual call, which reaches a derived
    // fixture's version because SetUp runs after construction. A fatal failure here keeps the test
    // body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        AppPaths::setProgramDir(dir.path());
        write(QStringLiteral("Install.ini"),
              QStringLiteral("[Platform]\ngateway_url=%1\n").arg(platform.gateway()));
        // The embedded database, the owner's nick, and what to download.
        write(QStringLiteral("Config.ini"), QStringLiteral("[SHOP]\nNICK=owner\n[DOWNOPTION]\n") + options());
        window = std::make_unique<TfrmAPI>();
        service = window->service();
        // Installed before the first click, so that the buttons find the download routines in
        // place.
        ServiceRoutines::install(*service);
        click("btConn");
        ASSERT_TRUE(service->isConnected()) << log().toStdString();
    }
    // Items on sale.
    virtual QString options() const { return QStringLiteral("down_11=1\n"); }
    // The window goes first, while the program directory it was set up with is still in force.
    void TearDown() override
    {
        window.reset();
        AppPaths::setProgramDir(QString());
    }
    void write(const QString &name, const QString &text)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is flushed and closed when the QFile goes out of scope, so the text is on disk
        // once this function returns.
        file.write(text.toUtf8());
    }
    QString log() const { return window->findChild<QPlainTextEdit *>(QStringLiteral("RELog"))->toPlainText(); }
    int rows(const QString &table) const
    {
        return Sql::scalar(service->database(), QStringLiteral("select count(*) from ") + table).toInt();
    }
    // A disabled button ignores click() without a word, hence the check before it. The assertions
    // end this helper only; the calling test goes on with its next line.
    void click(const char *button)
    {
        auto *b = window->findChild<QAbstractButton *>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        ASSERT_TRUE(b->isEnabled()) << button;
        b->click();
    }

    QTemporaryDir dir;
    FakePlatform platform;
    FakeShop shop{platform};
    std::unique_ptr<TfrmAPI> window;
    // Borrowed from the window and not to be used once TearDown has destroyed it.
    DownService *service = nullptr;
};

TEST_F(ServiceWiringTest, ManualDownloadMirrorsTheEnabledOptions)
{
    shop.onsale = {FakeShop::itemWithSkus(QStringLiteral("9001"), 2), FakeShop::item(QStringLiteral("9002"))};
    click("btMDown");
    // The wait processes events while it polls, and this is what lets the download advance after
    // the click has returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log().contains(QStringLiteral("本次下载完成")); }, 20000)) << log().toStdString();
    EXPECT_EQ(rows(QStringLiteral("tb_item")), 2);
    // Item 9001 brings two rows and 9002, which has no SKUs, still brings one.
    EXPECT_EQ(rows(QStringLiteral("tb_sku")), 3);
    // The owner's items became goods with their commodities.
    EXPECT_EQ(rows(QStringLiteral("zu_goods")), 2);
    EXPECT_EQ(rows(QStringLiteral("zu_commodity")), 3);
    EXPECT_TRUE(log().contains(QStringLiteral("正在下载宝贝信息.第1页,共1页")));
    EXPECT_FALSE(service->isDownloadBusy());
}

TEST_F(ServiceWiringTest, SingleItemButtonDownloadsThatItem)
{
    shop.onsale = {FakeShop::item(QStringLiteral("9003"))};
    // The blanks around the number are intended: the id has to be trimmed before it is sent.
    window->findChild<QLineEdit *>(QStringLiteral("EdItem"))->setText(QStringLiteral(" 9003 "));
    click("btItemDown");
    ASSERT_TRUE(QTest::qWaitFor([&] { return log().contains(QStringLiteral("单品下载完成!")); }, 20000)) << log().toStdString();
    EXPECT_EQ(Sql::scalar(service->database(), QStringLiteral("select num_iid from tb_item")).toString(),
              QStringLiteral("9003"));
    EXPECT_EQ(platform.calls(QStringLiteral("taobao.item.get")).size(), 1);
}

// A single download pressed while a run that was just stopped still waits for a reply.
struct SingleDuringStop
{
    // Becomes the last part of the test's name, so it has to be unique and free of punctuation.
    const char *name;
    const char *edit;
    const char *button;
    QString id;
    QString method; // the single download's request
    QString idParameter;
};

// The base fixture is a plain one; the second base adds the parameter that TEST_P needs.
class SingleDuringStopTest : public ServiceWiringTest, public testing::WithParamInterface<SingleDuringStop>
{
protected:
    // Trades waiting to be sent.
    QString options() const override { return QStringLiteral("down_1=1\n"); }
};

TEST_P(SingleDuringStopTest, DoesNotReviveTheStoppedRun)
{
    const SingleDuringStop c = GetParam();
    QStringList runTids;
    // Six trades, although the stop comes at the second: the other four are what a revived run
    // would go on to request.
    for (int n = 1; n <= 6; ++n) {
        runTids.append(QStringLiteral("T%1").arg(n));
        shop.trades.append(FakeShop::trade(runTids.last(), 2));
    }
    // Kept out of runTids, so that requests for it are not counted as requests of the run.
    shop.trades.append(FakeShop::trade(QStringLiteral("T-single")));
    shop.onsale = {FakeShop::item(QStringLiteral("9003"))};
    shop.refunds = {{{QStringLiteral("refund_id"), QStringLiteral("R-single")},
                     {QStringLiteral("tid"), QStringLiteral("T-single")},
                     {QStringLiteral("oid"), QStringLiteral("T-single-1")},
                     {QStringLiteral("status"), QStringLiteral("WAIT_SELLER_AGREE")}}};
    const auto fullinfo = [&] { return platform.calls(QStringLiteral("taobao.trade.fullinfo.get")).size(); };

    // While the run waits for the second trade's details: "全部停止", then the single download,
    // typed and pressed as the user does.
    bool acted = false;
    // Both snapshots start at -1, which shows further down if the timer never got to act.
    int linesAfterSingle = -1;
    qsizetype callsAfterSingle = -1;
    QTimer watch;
    // With an interval of 0 the timer fires on each pass of the event loop, often enough to catch
    // the run while it waits for its second reply.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (acted || fullinfo() < 2)
            return;
        // Set before the clicks, because the single download waits for its replies inside click().
        // Events run during that wait, and the timer must not act a second time.
        acted = true;
        watch.stop();
        click("btStop");
        auto *edit = window->findChild<QLineEdit *>(QString::fromLatin1(c.edit));
        QTest::keyClicks(edit, c.id);
        click(c.button);
        // By now the single download has sent its last request, so lines and requests beyond these
        // two marks belong to the stopped run.
        linesAfterSingle = service->log()->lineCount();
        callsAfterSingle = platform.calls().size();
    });
    watch.start();
    click("btMDown");
    // The first condition matters: before the run has got going the service may be idle too, and
    // the wait would end at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return acted && service->isIdle() && !service->isDownloadBusy(); }, 20000))
        << log().toStdString();

    // The single download was sent and answered ...
    const QList<QUrlQuery> single = platform.calls(c.method);
    ASSERT_FALSE(single.isEmpty());
    // In the Trade case the run uses the same method, so the list also holds the requests for T1
    // and T2. The single download's request is the last one.
    EXPECT_EQ(FakePlatform::value(single.last(), c.idParameter), c.id);
    // ... and after it the stopped run asked for nothing more. The trade whose details it was
    // waiting for keeps its own line, but none of its order lines; then the stop line ends the run.
    EXPECT_EQ(platform.calls().size(), callsAfterSingle);
    int runRequested = 0;
    for (const QUrlQuery &call : platform.calls(QStringLiteral("taobao.trade.fullinfo.get")))
        runRequested += runTids.contains(FakePlatform::value(call, QStringLiteral("tid"))) ? 1 : 0;
    ASSERT_GE(runRequested, 2);
    EXPECT_LT(runRequested, runTids.size());
    ASSERT_GE(linesAfterSingle, 0);
    const QStringList after = service->log()->lines().mid(linesAfterSingle);
    ASSERT_FALSE(after.isEmpty());
    EXPECT_TRUE(after.last().endsWith(QStringLiteral(" 本次下载已停止"))) << after.last().toStdString();
    EXPECT_LE(after.size(), 2) << after.join(QLatin1Char('\n')).toStdString();
    // The trade in hand is the one requested last: with two requests the index is 1, which is T2.
    if (after.size() == 2)
        EXPECT_TRUE(after.first().contains(QStringLiteral("订单号：") + runTids.at(runRequested - 1)))
            << after.first().toStdString();
    EXPECT_FALSE(service->log()->lines().join(QLatin1Char('\n')).contains(QStringLiteral("本次下载完成")));

    // Of the run's trades, only those it had fetched before the stop are stored.
    int runStored = 0;
    for (const QString &tid : runTids) {
        runStored += Sql::scalar(service->database(), QStringLiteral("select count(*) from tb_trade where tid=:tid"),
                                 {{QStringLiteral("tid"), tid}})
                         .toInt();
    }
    // The trade whose reply was awaited during the stop is stored too, so the two numbers are
    // equal and not one apart.
    EXPECT_EQ(runStored, runRequested);
}

// One case for each of the three boxes. The Trade case is the closest to the run, as it sends the
// very request that the run is waiting on.
INSTANTIATE_TEST_SUITE_P(
    Boxes, SingleDuringStopTest,
    testing::Values(SingleDuringStop{"Item", "EdItem", "btItemDown", QStringLiteral("9003"),
                                     QStringLiteral("taobao.item.get"), QStringLiteral("num_iid")},
                    SingleDuringStop{"Trade", "EdOrder", "btOrderDown", QStringLiteral("T-single"),
                                     QStringLiteral("taobao.trade.fullinfo.get"), QStringLiteral("tid")},
                    SingleDuringStop{"Refund", "EdRefund", "BitBtn1", QStringLiteral("R-single"),
                                     QStringLiteral("taobao.refund.get"), QStringLiteral("refund_id")}),
    [](const testing::TestParamInfo<SingleDuringStop> &info) { return std::string(info.param.name); });

} // namespace
