#include "service/ServiceRoutines.h"

#include "service/DownService.h"
#include "service/ServiceDownloadHost.h"
#include "service/download/DownloadRun.h"
#include "service/download/ItemDownload.h"
#include "service/download/TradeDownload.h"

void ServiceRoutines::install(DownService &service)
{
    DownRoutines &routines = service.routines();
    routines.download = [&service](bool today) {
        ServiceDownloadHost host(service);
        DownloadRun(host).RunDownload(today);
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
