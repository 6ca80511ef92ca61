// Audits one redemption as a separate client process; prints "done" or "failed " + the message.
// Usage: vipswap_worker PROVIDER SOURCE DBNAME USER VIPSWAP_ID
#include "WorkerProcess.h"
#include "framework/document/DocumentService.h"
#include "modules/members/VipSwapDocument.h"

int main(int argc, char **argv)
{
    WorkerProcess worker(argc, argv, 1);
    const WorkerProcess::Report report{QStringLiteral("done"), {}, QStringLiteral("failed ")};
    return worker.run(report, [&worker](const QSqlDatabase &db) {
        DocumentService(VipSwapDocument::kind(), db, QStringLiteral("worker")).audit(worker.argument(0), 1);
    });
}
