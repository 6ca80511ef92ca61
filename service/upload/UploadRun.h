#pragma once

#include "service/upload/UploadOptions.h"

#include <QString>

#include <functional>

class DownloadHost;
class ListingSchedule;

// What the upload run needs besides the host: its options, the current shop's name (for the
// shipping message) and the listing schedule with the service's listing check.
struct UploadContext
{
    UploadOptions options;
    QString shopName;
    ListingSchedule *schedule = nullptr;
    // An entry of the schedule is being run: the schedule is not reloaded under it.
    std::function<bool()> listingBusy;
    // Starts (or keeps) the service's listing check over the schedule.
    std::function<void()> startListingCheck;
};

// The upload run of the current shop: stock, prices, titles, shipping, showcase, the listing
// schedule and the member queues, each when its option is set and the run was not stopped, then
// "本次上传完成" or, when stopped, "本次上传已停止". Every change goes to the platform at most once
// per run, and no platform reply is awaited inside a database transaction.
class UploadRun
{
public:
    UploadRun(DownloadHost &host, UploadContext context);

    void RunUpload();

private:
    void listing();

    DownloadHost &m_host;
    UploadContext m_context;
};
