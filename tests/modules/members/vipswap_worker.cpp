// Audits one redemption as a separate client process; prints "done" or "failed " + the message.
// Usage: vipswap_worker PROVIDER SOURCE DBNAME USER VIPSWAP_ID
#include "common/AppError.h"
#include "db/Database.h"
#include "framework/document/DocumentService.h"
#include "modules/members/VipSwapDocument.h"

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
        const QSqlDatabase db = Database::open(config, QStringLiteral("worker"), Database::Mode::ExistingOnly);
        DocumentService service(VipSwapDocument::kind(), db, QStringLiteral("worker"));
        service.audit(args[5], 1);
        out << "done\n";
    } catch (const AppError &error) {
        out << "failed " << error.message() << '\n';
    }
    return 0;
}
