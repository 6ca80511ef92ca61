/*
 * Drives the download and upload service through repeated turns against a fake platform held in
 * the same process, then prints what that platform recorded, as text lines. Both ini files and the
 * program directory are set up before the service is constructed, and the database connection must
 * succeed before the first turn. Each turn adds work on the platform, downloads, then uploads,
 * with the two steps never overlapping. The error lines of the service's log are tallied by a slot
 * throughout the run.
 */
#include "DownProcess.h"

#include "LoadPlatform.h"
#include "LoadShared.h"

#include "common/AppPaths.h"
#include "common/ServiceLog.h"
#include "service/DownService.h"
#include "service/ServiceRoutines.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// The options the shop runs with: trades waiting for shipping and refunds down, stock and
// shipping up.
const char *const kConfig = "[SHOP]\nNICK=owner\n[DOWNOPTION]\ndown_1=1\ndown_5=1\n[UPOPTION]\nup_1=1\nup_4=1\n";

void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

// One run of the service's button, waited for until the service is idle again.
double runAndWait(DownService &service, void (DownService::*start)())
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop ended;
    // The connection is made before the start, and the nested loop keeps events running while the
    // service works.
    QObject::connect(&service, &DownService::idle, &ended, &QEventLoop::quit);
    (service.*start)();
    ended.exec();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int runDownProcess(const QStringList &args)
{
    const QString finishFile = args.value(0);
    LoadPlatform platform(4242u);
    QTemporaryDir dir;
    AppPaths::setProgramDir(dir.path());
    writeFile(dir.filePath(QStringLiteral("Install.ini")),
              QStringLiteral("[Platform]\ngateway_url=%1\n").arg(platform.gateway()).toUtf8());
    writeFile(dir.filePath(QStringLiteral("Config.ini")), kConfig);

    DownService service;
    ServiceRoutines::install(service);
    service.settings().db = LoadShared::databaseFrom(args.mid(1));
    QMap<QString, int> red;
    // Looks at the newest line on a change and counts it if it has the error colour. The key drops
    // the first two space-separated words, so equal texts share one counter.
    QObject::connect(service.log(), &ServiceLog::changed, [&service, &red] {
        const ServiceLog &log = *service.log();
        if (log.lineCount() > 0 && log.lineColor(log.lineCount() - 1) == ServiceLog::colorOf(ServiceLog::Error)) {
            // Without the time stamp, so that the same failure is counted as one.
            ++red[log.lines().constLast().section(QLatin1Char(' '), 2)];
        }
    });
    // Failing here prints one red line and no turn or summary lines, and the exit value is 1.
    if (!service.ConnectDatabase()) {
        std::printf("red 1 x the service could not connect\n");
        return 1;
    }
    service.setRequestValues({QStringLiteral("店"), LoadShared::shop, QStringLiteral("session-key"),
                              QStringLiteral("12345678"), QStringLiteral("secret")});

    int turns = 0;
    double slowestDown = 0, slowestUp = 0;
    const auto turn = [&](bool last) {
        if (!last)
            platform.advance(40, 12, 2);
        slowestDown = std::max(slowestDown, runAndWait(service, &DownService::startDownload));
        slowestUp = std::max(slowestUp, runAndWait(service, &DownService::startUpload));
        ++turns;
        std::printf("turn %d\n", turns);
        // Output to a pipe is buffered, so the flush lets a reader see each turn as it ends.
        std::fflush(stdout);
    };
    // The finish file is looked for between turns, so a turn under way is completed first.
    while (!QFileInfo::exists(finishFile))
        turn(false);
    // After the staff have stopped: everything they audited goes up.
    turn(true);

    std::printf("down %d turns, slowest download %.0f ms, slowest upload %.0f ms, %d stock updates\n", turns,
                slowestDown, slowestUp, platform.quantityUpdates());
    for (const LoadPlatform::Trade &trade : platform.trades())
        std::printf("trade %s %s\n", qPrintable(trade.tid), qPrintable(trade.status));
    for (auto it = platform.confirmations().cbegin(); it != platform.confirmations().cend(); ++it)
        std::printf("ship %s %d\n", qPrintable(it.key()), it.value());
    for (auto it = platform.quantities().cbegin(); it != platform.quantities().cend(); ++it)
        std::printf("qty %s %d\n", qPrintable(it.key()), it.value());
    for (const Xml::Fields &refund : platform.refunds())
        std::printf("refund %s\n", qPrintable(refund.value(0).second));
    for (auto it = red.cbegin(); it != red.cend(); ++it)
        std::printf("red %d x %s\n", it.value(), qPrintable(it.key().left(200)));
    AppPaths::setProgramDir(QString());
    return 0;
}
