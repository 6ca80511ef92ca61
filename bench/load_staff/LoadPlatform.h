#pragma once

#include "FakePlatform.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// The shop on the fake platform while the staff work: buyers keep paying for new trades (one to
// three lines over the shared commodities) and asking refunds of lines already sold; the platform
// takes stock quantities and shipping confirmations as the real one does (a trade ships once: a
// second confirmation is refused) and remembers what it was told.
class LoadPlatform
{
public:
    explicit LoadPlatform(quint32 seed);

    QString gateway() const { return m_platform.gateway(); }

    // New trades while fewer than openGoal wait for shipping (at most perTurn at a time), and
    // refunds of a few lines sold before this turn.
    void advance(int openGoal, int perTurn, int refundsPerTurn);

    struct Trade
    {
        QString tid;
        QString buyer;
        QString status;
        int turn = 0;
        QList<Xml::Fields> orders;
    };
    const QList<Trade> &trades() const { return m_trades; }
    const QList<Xml::Fields> &refunds() const { return m_refunds; }
    // tid -> how many shipping confirmations were sent for it (refused ones included).
    const QMap<QString, int> &confirmations() const { return m_confirmations; }
    // "num_iid:sku_id" -> the last quantity received.
    const QMap<QString, int> &quantities() const { return m_quantities; }
    int quantityUpdates() const { return m_quantityUpdates; }

private:
    QByteArray tradesSold(const QUrlQuery &query) const;
    QByteArray tradeInfo(const QUrlQuery &query) const;
    QByteArray refundsReceived(const QUrlQuery &query) const;
    QByteArray shipped(const QUrlQuery &query);
    QByteArray quantity(const QUrlQuery &query);
    QString tradeXml(const Trade &trade) const;
    void addTrade();
    void addRefund();

    FakePlatform m_platform;
    QRandomGenerator m_random;
    int m_turn = 0;
    QList<Trade> m_trades;
    QHash<QString, int> m_tradeIndex;
    QList<Xml::Fields> m_refunds;
    QList<int> m_refundTurns;
    QHash<QString, bool> m_refundedLines;
    QMap<QString, int> m_confirmations;
    QMap<QString, int> m_quantities;
    int m_quantityUpdates = 0;
};
