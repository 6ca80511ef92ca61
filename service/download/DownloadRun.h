#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class DownloadHost;
class ItemDownload;
class TradeDownload;

// The download run: the enabled download options of the current shop in their fixed order, each
// over its time window, then "本次下载完成" or, when stopped, "本次下载已停止". The service clears
// its stop flag before it starts a run.
class DownloadRun
{
public:
    // The work of one option over its window (options without a window get an empty one).
    using Work = std::function<void(const QDateTime &from, const QDateTime &to)>;

    explicit DownloadRun(DownloadHost &host);
    ~DownloadRun();

    // today: every windowed option runs over [today 00:00:00, now + 5 minutes].
    void RunDownload(bool today);

    // The options of the run in their order (down_N), for the routines that other parts of the
    // download bring (distribution orders and products, members, customer service): they set their
    // work here and the run calls it in its place.
    QList<int> order() const;
    void setWork(int option, Work work);
    bool hasWork(int option) const;

    // The clock the windows are taken from.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    struct Step
    {
        int option;
        Work work;
    };

    DownloadHost &m_host;
    QList<Step> m_steps;
    // Made for each run, so that each run prepares its statements on the connection of its time.
    std::unique_ptr<ItemDownload> m_items;
    std::unique_ptr<TradeDownload> m_trades;
    std::function<QDateTime()> m_clock;
};
