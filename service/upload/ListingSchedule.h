#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

class DownloadHost;

// The current shop's listing schedule (tb_listing_time with its items in tb_listing) and its
// execution. Each entry names a day of the week and a time; at that moment the entry's items that
// are not on sale are put on sale. A check runs every entry whose moment fell after the previous
// check and not after now, so an entry is run once for its moment, also when the check came late
// because something else was busy, and entries of the same moment all run.
class ListingSchedule
{
public:
    struct Entry
    {
        QString listingId;
        int week = 0; // 1 Monday ... 7 Sunday
        QTime time;
    };

    // Reads the shop's schedule. False (red line) when it could not be read; the entries stay.
    bool load(DownloadHost &host);
    // Begins checking at now (the moments of the current second included), unless checking goes on.
    void start(const QDateTime &now);
    bool isActive() const { return m_active; }
    // Runs the entries due since the last check. A set stop flag ends the checking until start().
    void check(DownloadHost &host, QDateTime now);
    // Puts the entry's items that are not on sale on sale with their mirrored quantity.
    void ListScheduledItems(DownloadHost &host, const QString &listingId);

    const QList<Entry> &entries() const { return m_entries; }

    // The time of day of a stored time text ("14:30:00", "下午 2:30:00", a date and time), invalid
    // when the text holds none.
    static QTime timeOf(const QString &text);
    // The latest moment of the entry at or before now; invalid for an entry without day or time.
    static QDateTime lastMoment(const Entry &entry, const QDateTime &now);

private:
    QList<Entry> m_entries;
    QDateTime m_lastCheck;
    bool m_active = false;
};
