/*
 * Runs the steps of one upload in a fixed order, testing each step's option and the host's stop
 * request just before it starts. One PlatformUpdates object is handed to the item, shipping and
 * showcase steps, so they share its state for the run. The listing step refreshes the on-sale
 * flags, reloads the schedule and then starts the listing check. The closing log line depends on
 * the stop request alone.
 */
#include "service/upload/UploadRun.h"

#include "service/download/DownloadHost.h"
#include "service/download/ItemDownload.h"
#include "service/download/MemberQueueDrain.h"
#include "service/download/PagedFetch.h"
#include "service/upload/FlagRefresh.h"
#include "service/upload/ItemUpload.h"
#include "service/upload/ListingSchedule.h"
#include "service/upload/PlatformUpdates.h"
#include "service/upload/ShippingUpload.h"
#include "service/upload/ShowcaseUpload.h"

UploadRun::UploadRun(DownloadHost &host, UploadContext context) : m_host(host), m_context(std::move(context))
{}

void UploadRun::RunUpload()
{
    const UploadOptions &options = m_context.options;
    PlatformUpdates updates(m_host);
    ItemUpload items(m_host, updates);
    // Evaluated anew at each call, so a stop requested during one step keeps the later ones from
    // starting.
    const auto due = [this](bool option) { return option && !m_host.stopRequested(); };

    if (due(options.stock))
        items.stock(options.stockOffset, options.delistEmpty);
    if (due(options.prices))
        items.prices();
    if (due(options.titles))
        items.titles();
    if (due(options.shipping))
        ShippingUpload(m_host, updates).run({options.queueSms, options.smsTemplate, m_context.shopName});
    if (due(options.showcase))
        ShowcaseUpload(m_host, updates).run();
    if (due(options.listing))
        listing();
    if (due(options.members))
        MemberQueueDrain(m_host).run();

    if (m_host.stopRequested())
        m_host.addLog(QStringLiteral("本次上传已停止"), DownloadHost::Error);
    else
        m_host.addLog(QStringLiteral("本次上传完成"), DownloadHost::Milestone);
}

void UploadRun::listing()
{
    if (m_context.listingBusy && m_context.listingBusy())
        return;
    // The items on sale are flagged afresh; a failed refresh leaves the flags of the last one.
    ItemDownload items(m_host);
    PagedFetch fetch(m_host, items.showcaseListingDescription(false));
    FlagRefresh::run(m_host, fetch, QStringLiteral("update tb_listing set is_listing=0 where nick=:nick"));
    // Without a schedule the flags are still refreshed; after a stop the schedule is not reloaded
    // and no check is started.
    if (m_host.stopRequested() || !m_context.schedule)
        return;
    m_context.schedule->load(m_host);
    if (m_context.startListingCheck)
        m_context.startListingCheck();
}
