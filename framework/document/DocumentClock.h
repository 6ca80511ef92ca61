#pragma once

#include "framework/zubase_global.h"

#include <QDateTime>

// The local wall-clock time of a document's entry and audit stamps, to the second. QDateTime's
// local time asks the C library to re-read the time zone on every call (a look at /etc/localtime
// each time); a save or an audit needs the time once, and cheaply: the zone's rules already
// loaded give the local offset of the instant, daylight saving time included.
class ZUBASE_EXPORT DocumentClock
{
public:
    // Now, in local time, without milliseconds.
    static QDateTime now();
    // The instant msecsSinceEpoch as the local wall clock shows it, without milliseconds; the
    // value carries the offset in force then, so that it still names the same instant.
    static QDateTime localAt(qint64 msecsSinceEpoch);
};
