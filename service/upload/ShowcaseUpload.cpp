/*
 * Adds the items of the shop's showcase list that the platform does not show yet. The flag in
 * tb_recommend links the two halves of run(): the refresh brings it up to date, and the rows still
 * at 0 are then sent one by one.
 */
#include "service/upload/ShowcaseUpload.h"

#include "service/download/DownloadHost.h"
#include "service/download/ItemDownload.h"
#include "service/download/PagedFetch.h"
#include "service/upload/FlagRefresh.h"
#include "service/upload/LocalRows.h"
#include "service/upload/PlatformUpdates.h"

namespace {

const QString kReset = QStringLiteral("update tb_recommend set is_recommend=0 where nick=:nick");
// Has to be read after the refresh, since before it the flags describe an earlier state of the
// showcase.
const QString kMissing =
    QStringLiteral("select num_iid from tb_recommend where is_recommend=0 and nick=:nick order by num_iid");

} // namespace

ShowcaseUpload::ShowcaseUpload(DownloadHost &host, PlatformUpdates &updates)
    : m_host(host), m_updates(updates)
{}

void ShowcaseUpload::run()
{
    ItemDownload items(m_host);
    PagedFetch fetch(m_host, items.showcaseListingDescription(true));
    if (!FlagRefresh::run(m_host, fetch, kReset))
        return;
    LocalRows local(m_host);
    QList<QVariantMap> rows;
    if (!local.read(kMissing, {{QStringLiteral("nick"), m_host.currentNick()}}, rows) || rows.isEmpty())
        return;
    m_host.addLog(QStringLiteral("***********自动橱窗开始同步***********"), DownloadHost::Milestone);
    for (const QVariantMap &row : std::as_const(rows)) {
        // A stop loses nothing: items not reached keep flag 0 and are candidates again on the next
        // run, as are those the platform refused.
        if (m_host.stopRequested())
            break;
        const QString numIid = LocalRows::text(row, "num_iid");
        // The row keeps its flag 0 until the next refresh finds the item in the showcase.
        if (m_updates.SetItemRecommend(numIid, true))
            m_host.addLog(QLatin1Char('[') + numIid + QStringLiteral("] 自动橱窗成功！"),
                          DownloadHost::Milestone);
    }
}
