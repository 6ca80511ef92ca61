// Audits one receipt as a separate client process; prints "done" or "refused " + the message.
// Any other error goes to stderr with exit code 1.
// Usage: audit_worker PROVIDER SOURCE DBNAME USER PURCH_ID
#include "WorkerProcess.h"
#include "framework/document/DocumentService.h"
#include "modules/stock/PurchaseReceipt.h"

int main(int argc, char **argv)
{
    WorkerProcess worker(argc, argv, 1);
    const WorkerProcess::Report report{QStringLiteral("done"), QStringLiteral("refused "), {}};
    return worker.run(report, [&worker](const QSqlDatabase &db) {
        DocumentService(PurchaseReceipt::kind(), db, QStringLiteral("worker")).audit(worker.argument(0), 1);
    });
}
