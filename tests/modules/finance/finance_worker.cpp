// Audits one document as a separate client process; prints "done", "refused " + the refusal, or
// "failed " + the procedure's error. Usage: finance_worker PROVIDER SOURCE DBNAME USER KIND ID
// with KIND settle or pay.
#include "WorkerProcess.h"
#include "framework/document/DocumentService.h"
#include "modules/finance/zuSRM70/SupplierPayment.h"
#include "modules/finance/zuSRM70/SupplierSettlement.h"

int main(int argc, char **argv)
{
    WorkerProcess worker(argc, argv, 2);
    const WorkerProcess::Report report{QStringLiteral("done"), QStringLiteral("refused "),
                                       QStringLiteral("failed ")};
    return worker.run(report, [&worker](const QSqlDatabase &db) {
        const DocumentKind &kind = worker.argument(0) == QLatin1String("pay") ? SupplierPayment::kind()
                                                                              : SupplierSettlement::kind();
        DocumentService(kind, db, QStringLiteral("worker")).audit(worker.argument(1), 1);
    });
}
