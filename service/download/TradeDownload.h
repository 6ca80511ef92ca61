#pragma once

#include "service/download/PagedFetch.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class DownloadHost;

// The trade status codes sent as the status filter, in the platform's order.
enum class TTrade_Status {
    WAIT_BUYER_PAY,
    WAIT_SELLER_SEND_GOODS,
    WAIT_BUYER_CONFIRM_GOODS,
    TRADE_BUYER_SIGNED,
    TRADE_FINISHED,
    TRADE_CLOSED,
    ALL_WAIT_PAY,
    ALL_CLOSED,
};
QString tradeStatusName(TTrade_Status status);

// The trade side of the download: sold trades with their order lines and promotions, and the
// refunds the shop received. Mirror rows are inserted and updated, never deleted; an update writes
// only the platform's columns, so the receiver and mapping columns the client edits survive.
// Make one per run (or per button press): it keeps its prepared statements for its lifetime.
class TradeDownload
{
public:
    explicit TradeDownload(DownloadHost &host);
    ~TradeDownload();
    TradeDownload(const TradeDownload &) = delete;
    TradeDownload &operator=(const TradeDownload &) = delete;

    // The trades created in [from, to] with that status, from page on.
    bool DownloadTrades(TTrade_Status status, int page, const QDateTime &from, const QDateTime &to);
    bool DownloadTrade(const QString &tid);
    // The refunds modified in [from, to], from page on.
    bool DownloadRefunds(int page, const QDateTime &from, const QDateTime &to);
    bool DownloadRefund(const QString &refundId);

    // The description of DownloadTrades, for callers that page through the trades themselves.
    FetchDescription tradesDescription(TTrade_Status status, const QDateTime &from, const QDateTime &to);

private:
    // One trade as its full-info reply gave it, with the refund of its last order line.
    struct TradeRecord
    {
        QVariantMap trade;
        QList<QVariantMap> orders;
        QList<QVariantMap> promotions;
        std::optional<QVariantMap> refund;
    };

    bool fetchTrade(const QString &tid, TradeRecord &record);
    bool fetchRefund(const QString &refundId, std::optional<QVariantMap> &refund);
    void logRefund(const QVariantMap &refund);
    void writeTrade(const TradeRecord &record);

    MirrorTable &table(std::unique_ptr<MirrorTable> &slot, const MirrorTable::Description &description);

    DownloadHost &m_host;
    std::unique_ptr<MirrorTable> m_trades;
    std::unique_ptr<MirrorTable> m_orders;
    std::unique_ptr<MirrorTable> m_promotions;
    std::unique_ptr<MirrorTable> m_refunds;
};
