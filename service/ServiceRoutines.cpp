/*
 * Fills the service's routine slots with lambdas that the timers and buttons start. Each call
 * builds its own host on the stack, so no run state is left in it afterwards. Only the listing
 * schedule is shared, between the upload routine that starts it and the check that works through
 * it.
 */
#include "service/ServiceRoutines.h"

#include "service/DownService.h"
#include "service/ServiceDownloadHost.h"
#include "service/download/DownloadRun.h"
#include "service/download/ItemDownload.h"
#include "service/download/TradeDownload.h"
#include "service/upload/ListingSchedule.h"
#include "service/upload/UploadRun.h"

#include <QDateTime>

#include <memory>

void ServiceRoutines::install(DownService &service)
{
    DownRoutines &routines = service.routines();
    routines.download = [&service](bool today) {
        ServiceDownloadHost host(service);
        DownloadRun(host).RunDownload(today);
    };
    // The schedule outlives the runs: its last check decides which entries are due.
    auto schedule = std::make_shared<ListingSchedule>();
    // The lambda holds a shared_ptr copy, which keeps the raw pointer handed to the context valid
    // during the run.
    routines.upload = [&service, schedule] {
        ServiceDownloadHost host(service);
        UploadContext context;
        context.options = service.settings().uploadOptions();
        context.shopName = service.requestValues().shopName;
        context.schedule = schedule.get();
        // Passed as a function so that the run reads the flag's current value, not the one at its
        // start.
        context.listingBusy = [&service] { return service.isListingBusy(); };
        context.startListingCheck = [&service, schedule] {
            // The schedule gets its start time before the service begins the checks that depend on
            // it.
            schedule->start(QDateTime::currentDateTime());
            service.startListingCheck();
        };
        UploadRun(host, std::move(context)).RunUpload();
    };
    routines.listingCheck = [&service, schedule] {
        ServiceDownloadHost host(service);
        schedule->check(host, QDateTime::currentDateTime());
    };
    routines.downloadItem = [&service](const QString &numIid) {
        ServiceDownloadHost host(service);
        ItemDownload(host).DownloadItem(numIid);
    };
    routines.downloadTrade = [&service](const QString &tid) {
        ServiceDownloadHost host(service);
        TradeDownload(host).DownloadTrade(tid);
    };
    routines.downloadRefund = [&service](const QString &refundId) {
        ServiceDownloadHost host(service);
        TradeDownload(host).DownloadRefund(refundId);
    };
}
