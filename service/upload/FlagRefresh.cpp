/*
 * Collects the whole platform list before opening the transaction, so none is held open during the
 * fetch, then clears and rewrites the shop's flags as one unit.
 */
#include "service/upload/FlagRefresh.h"

#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "service/download/DownloadHost.h"
#include "service/download/PagedFetch.h"

bool FlagRefresh::run(DownloadHost &host, PagedFetch &fetch, const QString &reset)
{
    QList<FetchedRow> rows;
    if (!fetch.collect(1, rows) || host.stopRequested())
        return false;
    try {
        const QSqlDatabase db = host.database();
        DbTransaction transaction(db);
        Sql::exec(db, reset, {{QStringLiteral("nick"), host.currentNick()}});
        // The rows are written inside this transaction; one that fails undoes the whole refresh.
        if (!fetch.writePage(rows)) {
            transaction.rollback();
            return false;
        }
        transaction.commit();
        return true;
    } catch (const std::exception &error) {
        // The exception has already destroyed the transaction object without a commit by the time
        // its message is logged.
        host.addLog(PagedFetch::messageOf(error), DownloadHost::Error);
        return false;
    }
}
