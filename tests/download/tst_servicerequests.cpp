// A long download through the service's own request path, started from its timer as the buttons
// start it: what each request takes (descriptors, threads) is given back while the run goes on.
#include "FakeShop.h"

#include "common/AppPaths.h"
#include "db/SqlStatement.h"
#include "service/DownService.h"
#include "service/ServiceRoutines.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

int entries(const char *path)
{
    return int(QDir(QString::fromLatin1(path)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}
int openDescriptors()
{
    return entries("/proc/self/fd");
}
int threads()
{
    return entries("/proc/self/task");
}

struct Sample
{
    int requests;
    int descriptors;
    int threads;
};

class ServiceRequestsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        AppPaths::setProgramDir(dir.path());
        write(QStringLiteral("Install.ini"),
              QStringLiteral("[Platform]\ngateway_url=%1\n").arg(platform.gateway()));
        write(QStringLiteral("Config.ini"), QStringLiteral("[SHOP]\nNICK=owner\n[DOWNOPTION]\ndown_11=1\n"));
        service = std::make_unique<DownService>();
        ServiceRoutines::install(*service);
        ASSERT_TRUE(service->ConnectDatabase());
    }
    void TearDown() override
    {
        service.reset();
        AppPaths::setProgramDir(QString());
    }
    void write(const QString &name, const QString &text)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    QTemporaryDir dir;
    FakePlatform platform;
    FakeShop shop{platform};
    std::unique_ptr<DownService> service;
};

TEST_F(ServiceRequestsTest, ALongRunHoldsDescriptorsAndThreadsFlat)
{
    platform.setKeepAlive(true);
    constexpr int kItems = 1500;
    for (int i = 0; i < kItems; ++i)
        shop.onsale.append(FakeShop::itemWithSkus(QString::number(7000000 + i), 1 + i % 2));

    // One request of the same kind first, so the network manager's own thread and connection
    // belong to where the run begins.
    Tapi_params params{{QStringLiteral("fields"), QStringLiteral("cid,name")},
                       {QStringLiteral("cids"), QStringLiteral("1")}};
    QString reply;
    ASSERT_TRUE(service->CallApi(QStringLiteral("taobao.itemcats.get"), params, reply));
    platform.clearCalls();
    const Sample before{0, openDescriptors(), threads()};

    QList<Sample> samples;
    QTimer sampler;
    sampler.setInterval(20);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        samples.append({int(platform.calls().size()), openDescriptors(), threads()});
    });
    sampler.start();
    QSignalSpy idle(service.get(), &DownService::idle);
    service->startDownload();
    ASSERT_TRUE(idle.wait(300000));
    sampler.stop();

    const int requests = int(platform.calls().size());
    ASSERT_GE(requests, 2 * kItems) << "the run did not get through the shop";
    EXPECT_EQ(Sql::scalar(service->database(), QStringLiteral("select count(*) from tb_item")).toInt(), kItems);

    // After the run: within a few of where it began.
    EXPECT_LE(openDescriptors(), before.descriptors + 3);
    EXPECT_LE(threads(), before.threads + 3);

    // During the run: once the first tenth of the requests have gone, nothing grows with the rest.
    ASSERT_FALSE(samples.isEmpty());
    const auto early = std::find_if(samples.cbegin(), samples.cend(),
                                    [&](const Sample &s) { return s.requests >= requests / 10; });
    ASSERT_NE(early, samples.cend());
    int maxDescriptors = 0;
    int maxThreads = 0;
    for (const Sample &s : samples) {
        maxDescriptors = std::max(maxDescriptors, s.descriptors);
        maxThreads = std::max(maxThreads, s.threads);
    }
    EXPECT_LE(maxDescriptors, before.descriptors + 6);
    EXPECT_LE(maxDescriptors - early->descriptors, 3);
    EXPECT_LE(maxThreads, before.threads + 4);
    // Connections are kept alive: a handful for the whole run, not one per request.
    EXPECT_LE(platform.connectionCount(), 10);
}

} // namespace
