// Audits one receipt as a separate client process; prints "done" or "refused " + the message.
// Usage: audit_worker PROVIDER SOURCE DBNAME USER PURCH_ID
#include "common/AppError.h"
#include "db/Database.h"
#include "framework/document/DocumentRefusal.h"
#include "framework/document/DocumentService.h"
#include "modules/stock/PurchaseReceipt.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6)
        return 2;
    DbConfig config;
    config.provider = DbConfig::providerFromText(args[1]);
    config.source = args[2];
    config.dbname = args[3];
    config.user = args[4];
    QTextStream out(stdout);
    try {
        const QSqlDatabase db =
            Database::open(config, QStringLiteral("worker"), Database::Mode::ExistingOnly);
        DocumentService service(PurchaseReceipt::kind(), db, QStringLiteral("worker"));
        service.audit(args[5], 1);
        out << "done\n";
    } catch (const DocumentRefusal &refusal) {
        out << "refused " << refusal.message() << '\n';
    } catch (const AppError &error) {
        QTextStream(stderr) << error.message() << '\n';
        return 1;
    }
    return 0;
}
