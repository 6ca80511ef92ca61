#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// The program's own date and time formats, used wherever a date or time is shown or compared as
// text, whatever the user's locale says.
namespace AppFormats {

inline const QString dateFormat = QStringLiteral("yyyy-MM-dd");
inline const QString timeFormat = QStringLiteral("HH:mm:ss");
inline const QString dateTimeFormat = dateFormat + QLatin1Char(' ') + timeFormat;

inline QString formatDate(const QDate &date)
{
    return date.toString(dateFormat);
}

inline QString formatTime(const QTime &time)
{
    return time.toString(timeFormat);
}

inline QString formatDateTime(const QDateTime &moment)
{
    return moment.toString(dateTimeFormat);
}

} // namespace AppFormats
