#pragma once

#include <QString>

#include <functional>

// The work the service's timers and buttons start. Each slot is filled by the code that does the
// work (the download, upload and listing routines); an empty slot makes the button or timer write
// a red line instead. A slot may throw: the service logs the message in red and clears its busy
// flag all the same.
struct DownRoutines
{
    // The download run; today = the "当日下载" mode.
    std::function<void(bool today)> download;
    // The upload run.
    std::function<void()> upload;
    // The single downloads of the left panel; the value is the trimmed, non-empty edit text.
    std::function<void(const QString &tid)> downloadTrade;
    std::function<void(const QString &refundId)> downloadRefund;
    std::function<void(const QString &numIid)> downloadItem;
    // One check of the listing schedule (the AutoUp tick): executes the entry due now, if any.
    std::function<void()> listingCheck;
};
