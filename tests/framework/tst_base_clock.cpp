#include "framework/document/DocumentClock.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Sets the process's time zone for one test and puts the one it had back.
class ZoneScope
{
public:
    explicit ZoneScope(const char *zone)
    {
        if (const char *before = std::getenv("TZ"))
            m_before = before;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope()
    {
        if (m_before)
            setenv("TZ", m_before->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_before;
};

} // namespace

// The stamps' clock gives the wall time Qt's local time gives for the same instant, to the second,
// on both sides of the daylight saving changes of a zone that has them and in one that has none.
TEST(DocumentClock, ShowsTheLocalWallTimeOnBothSidesOfDaylightSavingChanges)
{
    const struct
    {
        const char *zone;
        const char *utc; // an instant, in UTC
        const char *local; // what the wall clock shows then
    } cases[] = {
        {"Europe/Berlin", "2026-03-29T00:59:59", "2026-03-29 01:59:59"}, // the last second of winter time
        {"Europe/Berlin", "2026-03-29T01:00:00", "2026-03-29 03:00:00"}, // summer time begins
        {"Europe/Berlin", "2026-10-25T00:59:59", "2026-10-25 02:59:59"}, // the first 02:59:59
        {"Europe/Berlin", "2026-10-25T01:00:00", "2026-10-25 02:00:00"}, // back to winter time
        {"America/New_York", "2026-03-08T07:30:00", "2026-03-08 03:30:00"},
        {"America/New_York", "2026-11-01T05:30:00", "2026-11-01 01:30:00"},
        {"America/New_York", "2026-11-01T06:30:00", "2026-11-01 01:30:00"}, // the hour shown twice
        {"Asia/Shanghai", "2026-07-01T16:00:00", "2026-07-02 00:00:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.utc);
        const ZoneScope zone(c.zone);
        QDateTime instant = QDateTime::fromString(QString::fromLatin1(c.utc), Qt::ISODate);
        instant.setTimeZone(QTimeZone::utc());
        // Milliseconds are dropped, as the stamps keep whole seconds.
        const qint64 msecs = instant.toMSecsSinceEpoch() + 640;
        const QDateTime shown = DocumentClock::localAt(msecs);
        EXPECT_EQ(shown.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString(), c.local);
        EXPECT_EQ(shown.toMSecsSinceEpoch(), msecs - 640); // the same instant
        const QDateTime qtLocal = QDateTime::fromMSecsSinceEpoch(msecs - 640, Qt::LocalTime);
        EXPECT_EQ(shown.date(), qtLocal.date());
        EXPECT_EQ(shown.time(), qtLocal.time());
    }
}

TEST(DocumentClock, NowIsTheCurrentLocalTimeInWholeSeconds)
{
    const ZoneScope zone("Europe/Berlin");
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = DocumentClock::now();
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_EQ(now.time().msec(), 0);
    EXPECT_GE(now.toMSecsSinceEpoch(), before.toMSecsSinceEpoch() - 1000);
    EXPECT_LE(now.toMSecsSinceEpoch(), after.toMSecsSinceEpoch());
    EXPECT_EQ(now.offsetFromUtc(), after.offsetFromUtc());
}
