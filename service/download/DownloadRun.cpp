/*
 * Runs the enabled download options one after another. The constructor lays out the steps in a
 * fixed order and attaches the work to them, partly its own and partly through the install
 * functions of the distribution and member downloads. RunDownload then walks the steps, skips
 * those switched off or without work, and hands the others their time window.
 */
#include "service/download/DownloadRun.h"

#include "service/download/CrmDownload.h"
#include "service/download/DownloadHost.h"
#include "service/download/FxDownload.h"
#include "service/download/ItemDownload.h"
#include "service/download/TradeDownload.h"

namespace {

struct Window
{
    QDateTime from;
    QDateTime to;
};

Window windowOf(const DownloadWindow &setting, const QDateTime &now)
{
    // With the settings 0, 5, 0, 5 and a clock at 12:00 the window is 11:55 to 12:05. The 60LL
    // makes the product 64 bits wide, so a large minute setting does not overflow int.
    return {now.addDays(-setting.startDays).addSecs(-60LL * setting.startMinutes),
            now.addDays(setting.endDays).addSecs(60LL * setting.endMinutes)};
}

} // namespace

DownloadRun::DownloadRun(DownloadHost &host)
    : m_host(host), m_clock([] { return QDateTime::currentDateTime(); })
{
    // The fixed order of the run; the work of the distribution, member and customer-service
    // options comes with their own routines.
    for (const int option : {10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 17, 16})
        m_steps.append(Step{option, {}});

    // m_items is still null here. The lambda captures this and looks the pointer up when
    // RunDownload calls it.
    setWork(10, [this](const QDateTime &, const QDateTime &) {
        m_items->DownloadSellerCats(m_host.currentNick());
    });
    setWork(11, [this](const QDateTime &, const QDateTime &) { m_items->DownloadItems(0, 1); });
    setWork(12, [this](const QDateTime &, const QDateTime &) { m_items->DownloadItems(1, 1); });
    const QList<QPair<int, TTrade_Status>> trades{{1, TTrade_Status::WAIT_SELLER_SEND_GOODS},
                                                  {2, TTrade_Status::WAIT_BUYER_CONFIRM_GOODS},
                                                  {3, TTrade_Status::TRADE_FINISHED},
                                                  {4, TTrade_Status::ALL_CLOSED}};
    for (const auto &[option, status] : trades) {
        setWork(option, [this, status](const QDateTime &from, const QDateTime &to) {
            m_trades->DownloadTrades(status, 1, from, to);
        });
    }
    setWork(5,
            [this](const QDateTime &from, const QDateTime &to) { m_trades->DownloadRefunds(1, from, to); });
    // Must follow the filling of m_steps, because setWork only finds steps that exist.
    FxDownload::install(*this, host);
    CrmDownload::install(*this, host);
}

DownloadRun::~DownloadRun() = default;

QList<int> DownloadRun::order() const
{
    QList<int> options;
    for (const Step &step : m_steps)
        options.append(step.option);
    return options;
}

void DownloadRun::setWork(int option, Work work)
{
    // An option that is not among the steps is ignored without a message.
    for (Step &step : m_steps) {
        if (step.option == option)
            step.work = std::move(work);
    }
}

bool DownloadRun::hasWork(int option) const
{
    for (const Step &step : m_steps) {
        if (step.option == option)
            return bool(step.work);
    }
    return false;
}

void DownloadRun::RunDownload(bool today)
{
    m_items = std::make_unique<ItemDownload>(m_host);
    m_trades = std::make_unique<TradeDownload>(m_host);
    const DownloadOptions options = m_host.options();
    const QDateTime started = m_clock();
    const Window todayWindow{QDateTime(started.date(), QTime(0, 0)), started.addSecs(5 * 60)};

    for (const Step &step : m_steps) {
        if (m_host.stopRequested())
            break;
        if (!options.flag(step.option) || !step.work)
            continue;
        Window window;
        // An option without a window passes two null date-times. windowOf reads the clock again
        // for each step, while todayWindow keeps the start time of the run.
        if (const DownloadWindow *setting = options.window(step.option))
            window = today ? todayWindow : windowOf(*setting, m_clock());
        step.work(window.from, window.to);
    }

    m_items.reset();
    m_trades.reset();
    // Asked again after the loop, so a stop during the last step is also reported as stopped.
    if (m_host.stopRequested())
        m_host.addLog(QStringLiteral("本次下载已停止"), DownloadHost::Error);
    else
        m_host.addLog(QStringLiteral("本次下载完成"), DownloadHost::Milestone);
}
