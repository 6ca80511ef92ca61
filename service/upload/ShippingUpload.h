#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class DownloadHost;
class PlatformUpdates;

// Confirms to the platform the shipments of the current shop's audited picking documents: every
// trade of a document still waiting for shipping goes out with the document's courier and waybill
// number. A confirmed trade is marked shipped locally in one transaction; the document leaves the
// selection only once none of its trades waits any more, so a trade the platform did not take is
// sent again on the next run. The shipping message is queued for the SMS terminal on request.
class ShippingUpload
{
public:
    struct Message
    {
        bool queue = false;
        QString templateText; // with {logisName}, {logisNum}, {consignee} and {shopName}
        QString shopName;
    };

    ShippingUpload(DownloadHost &host, PlatformUpdates &updates);

    void run(const Message &message);

    // The template with each placeholder replaced once by its value; a value that itself looks
    // like a placeholder stays as it is.
    static QString messageText(const QString &templateText, const QString &logisticsName,
                               const QString &waybill, const QString &consignee, const QString &shopName);

    // The time a message is queued with (the current time unless set).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    DownloadHost &m_host;
    PlatformUpdates &m_updates;
    std::function<QDateTime()> m_clock;
};
