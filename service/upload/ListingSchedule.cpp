/*
 * Turns the stored weekly schedule into moments on the clock and puts the items of each due entry
 * on sale. load() fills the entry list, and check(), called again and again with the current time,
 * compares each entry's latest moment with the time of the previous check. Entries that fall in
 * between go to ListScheduledItems() in the order of their moments. The time of the last check and
 * the active flag are the state carried between calls; a stop request clears the flag, and the
 * next check then begins a new window.
 */
#include "service/upload/ListingSchedule.h"

#include "service/download/DownloadHost.h"
#include "service/upload/LocalRows.h"
#include "service/upload/PlatformUpdates.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// tb_listing_time is narrowed to the shop through tb_listing, so an entry that no item of the shop
// refers to is not loaded.
const QString kEntries = QStringLiteral(
    "select listing_id,listing_week,listing_time from tb_listing_time where listing_id in "
    "(select listing_id from tb_listing where nick=:nick) order by listing_week,listing_time,listing_id");
// One row per item not on sale, with its SKU quantities added up and NULL counted as 0: 2, NULL
// and 3 give 5. The inner join leaves out items without a row in tb_sku.
const QString kItems = QStringLiteral(
    "select tb_listing.num_iid,sum(coalesce(tb_sku.quantity,0)) quantity from tb_listing "
    "join tb_sku on tb_listing.num_iid=tb_sku.num_iid "
    "where tb_listing.is_listing=0 and tb_listing.nick=:nick and tb_listing.listing_id=:listing_id "
    "group by tb_listing.num_iid order by tb_listing.num_iid");
const QString kListed =
    QStringLiteral("update tb_listing set is_listing=1 where nick=:nick and num_iid=:num_iid");

const QString kMorning = QStringLiteral("上午");
const QString kAfternoon = QStringLiteral("下午");

} // namespace

QTime ListingSchedule::timeOf(const QString &text)
{
    // Seconds are optional: for "14:30" the third capture is empty, converts to 0 and gives
    // 14:30:00.
    static const QRegularExpression clock(QStringLiteral("(\\d{1,2}):(\\d{2})(?::(\\d{2}))?"));
    // A stored date and time carries its time of day last.
    QRegularExpressionMatch last;
    for (auto it = clock.globalMatch(text); it.hasNext();)
        last = it.next();
    if (!last.hasMatch())
        return {};
    // "下午 2:30" becomes 14:30 and "上午 12:05" becomes 00:05, while "下午 12:10" stays 12:10. An hour
    // or minute out of range, such as 25:00, ends as an invalid QTime.
    int hour = last.captured(1).toInt();
    // The markers of a 12-hour time say which half of the day it is in.
    if (text.contains(kAfternoon) && hour < 12)
        hour += 12;
    else if (text.contains(kMorning) && hour == 12)
        hour = 0;
    return QTime(hour, last.captured(2).toInt(), last.captured(3).toInt());
}

QDateTime ListingSchedule::lastMoment(const Entry &entry, const QDateTime &now)
{
    if (entry.week < 1 || entry.week > 7 || !entry.time.isValid())
        return {};
    const QDate today = now.date();
    // Goes back to the entry's weekday, 0 to 6 days. On a Wednesday (3) an entry for Friday (5)
    // gives (3-5+7)%7 = 5 days back; one for Wednesday gives 0, and if its time is still to come,
    // the moment is a week earlier.
    QDateTime moment(today.addDays(-((today.dayOfWeek() - entry.week + 7) % 7)), entry.time);
    if (moment > now)
        moment = moment.addDays(-7);
    return moment;
}

bool ListingSchedule::load(DownloadHost &host)
{
    QList<QVariantMap> rows;
    if (!LocalRows(host).read(kEntries, {{QStringLiteral("nick"), host.currentNick()}}, rows))
        return false;
    QList<Entry> entries;
    for (const QVariantMap &row : std::as_const(rows)) {
        // A stop while reading leaves the previous entries in place, because m_entries is replaced
        // only after the loop.
        if (host.stopRequested())
            return true;
        const QString text = LocalRows::text(row, "listing_time");
        Entry entry{LocalRows::text(row, "listing_id"), row.value(QStringLiteral("listing_week")).toInt(),
                    timeOf(text)};
        if (!entry.time.isValid() && !text.trimmed().isEmpty())
            host.addLog(QStringLiteral("自动上架设置 ") + entry.listingId +
                            QStringLiteral(" 的上架时间无法识别: ") + text,
                        DownloadHost::Error);
        // An entry without a usable time is kept in the list; lastMoment() returns an invalid
        // moment for it, so check() passes over it.
        entries.append(entry);
    }
    // In the order of the week, by time and not by the text of the time.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.week != b.week ? a.week < b.week : a.time < b.time;
    });
    // A schedule removed in the client is no longer run.
    m_entries = entries;
    return true;
}

void ListingSchedule::start(const QDateTime &now)
{
    if (m_active)
        return;
    m_active = true;
    // Just before the current second, so that an entry of this very second still runs.
    const QTime time = now.time();
    // Started at 14:30:00.400, the window opens at 14:29:59.999, so a 14:30:00 entry counts as
    // later than the last check.
    m_lastCheck = QDateTime(now.date(), QTime(time.hour(), time.minute(), time.second())).addMSecs(-1);
}

void ListingSchedule::check(DownloadHost &host, QDateTime now)
{
    if (host.stopRequested()) {
        m_active = false;
        return;
    }
    if (!m_active)
        start(now);
    const QDateTime since = m_lastCheck;
    // When the clock was set back, nothing runs until it has passed the last check again;
    // otherwise entries already run would come due twice.
    if (now <= since)
        return;
    // Moved on before the entries run, so an entry belongs to one window only, whatever the
    // platform answers. After a pause of several weeks it still runs once, as lastMoment() yields
    // just its latest moment.
    m_lastCheck = now;

    struct Due
    {
        QDateTime moment;
        QString listingId;
    };
    QList<Due> due;
    for (const Entry &entry : std::as_const(m_entries)) {
        const QDateTime moment = lastMoment(entry, now);
        if (moment.isValid() && moment > since)
            due.append({moment, entry.listingId});
    }
    std::stable_sort(due.begin(), due.end(), [](const Due &a, const Due &b) { return a.moment < b.moment; });
    for (const Due &entry : std::as_const(due)) {
        if (host.stopRequested())
            break;
        ListScheduledItems(host, entry.listingId);
    }
    if (host.stopRequested())
        m_active = false;
}

void ListingSchedule::ListScheduledItems(DownloadHost &host, const QString &listingId)
{
    LocalRows local(host);
    const QString nick = host.currentNick();
    QList<QVariantMap> rows;
    if (!local.read(kItems, {{QStringLiteral("nick"), nick}, {QStringLiteral("listing_id"), listingId}},
                    rows))
        return;
    PlatformUpdates updates(host);
    for (const QVariantMap &row : std::as_const(rows)) {
        if (host.stopRequested())
            break;
        const QString numIid = LocalRows::text(row, "num_iid");
        // A refused item keeps is_listing=0 and is selected again when its entry next comes due.
        if (!updates.ListItem(numIid, row.value(QStringLiteral("quantity")).toLongLong()))
            continue;
        host.addLog(QLatin1Char('[') + numIid + QStringLiteral("]上架成功！"), DownloadHost::Progress);
        local.exec(kListed, {{QStringLiteral("nick"), nick}, {QStringLiteral("num_iid"), numIid}});
    }
}
