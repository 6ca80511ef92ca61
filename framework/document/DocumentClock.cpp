#include "framework/document/DocumentClock.h"

#include <ctime>

QDateTime DocumentClock::now()
{
    return localAt(QDateTime::currentMSecsSinceEpoch());
}

QDateTime DocumentClock::localAt(qint64 msecsSinceEpoch)
{
    const qint64 seconds = msecsSinceEpoch >= 0 ? msecsSinceEpoch / 1000 : (msecsSinceEpoch - 999) / 1000;
#if defined(Q_OS_UNIX)
    // localtime_r converts with the rules the C library has loaded, without checking the zone's
    // file again as QDateTime's local time does each time.
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&time, &local)) {
        const QDate date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        const QTime clock(local.tm_hour, local.tm_min, qMin(local.tm_sec, 59));
        return QDateTime(date, clock, Qt::OffsetFromUTC, static_cast<int>(local.tm_gmtoff));
    }
#endif
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000, Qt::LocalTime);
}
