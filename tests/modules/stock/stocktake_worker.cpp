// Freezes a stocktaking batch or audits a stock adjustment as a separate client process; prints
// "done" or "refused " + the message of a refusal or any other error.
// Usage: stocktake_worker PROVIDER SOURCE DBNAME USER freeze|audit ID
#include "WorkerProcess.h"
#include "framework/document/DocumentService.h"
#include "modules/stock/StockAdjustment.h"
#include "modules/stock/StocktakeService.h"

int main(int argc, char **argv)
{
    WorkerProcess worker(argc, argv, 2);
    const WorkerProcess::Report report{QStringLiteral("done"), QStringLiteral("refused "),
                                       QStringLiteral("refused ")};
    return worker.run(report, [&worker](const QSqlDatabase &db) {
        if (worker.argument(0) == QLatin1String("freeze"))
            StocktakeService(db).freeze(worker.argument(1));
        else
            DocumentService(StockAdjustment::kind(), db, QStringLiteral("worker")).audit(worker.argument(1), 1);
    });
}
