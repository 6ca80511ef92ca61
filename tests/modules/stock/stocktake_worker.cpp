// Freezes a stocktaking batch or audits a stock adjustment as a separate client process; prints
// "done" or "refused " + the message.
// Usage: stocktake_worker PROVIDER SOURCE DBNAME USER freeze|audit ID
#include "common/AppError.h"
#include "db/Database.h"
#include "framework/document/DocumentRefusal.h"
#include "framework/document/DocumentService.h"
#include "modules/stock/StockAdjustment.h"
#include "modules/stock/StocktakeService.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7)
        return 2;
    DbConfig config;
    config.provider = DbConfig::providerFromText(args[1]);
    config.source = args[2];
    config.dbname = args[3];
    config.user = args[4];
    QTextStream out(stdout);
    try {
        const QSqlDatabase db = Database::open(config, QStringLiteral("worker"), Database::Mode::ExistingOnly);
        if (args[5] == QLatin1String("freeze")) {
            StocktakeService(db).freeze(args[6]);
        } else {
            DocumentService service(StockAdjustment::kind(), db, QStringLiteral("worker"));
            service.audit(args[6], 1);
        }
        out << "done\n";
    } catch (const DocumentRefusal &refusal) {
        out << "refused " << refusal.message() << '\n';
    } catch (const AppError &error) {
        out << "refused " << error.message() << '\n';
    }
    return 0;
}
