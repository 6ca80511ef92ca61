// Audits one document as a separate client process; prints "done", "refused " + the refusal, or
// "failed " + the procedure's error. Usage: finance_worker PROVIDER SOURCE DBNAME USER KIND ID
// with KIND settle or pay.
#include "common/AppError.h"
#include "db/Database.h"
#include "framework/document/DocumentRefusal.h"
#include "framework/document/DocumentService.h"
#include "modules/finance/zuSRM70/SupplierPayment.h"
#include "modules/finance/zuSRM70/SupplierSettlement.h"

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
        const QSqlDatabase db =
            Database::open(config, QStringLiteral("worker"), Database::Mode::ExistingOnly);
        const DocumentKind &kind =
            args[5] == QLatin1String("pay") ? SupplierPayment::kind() : SupplierSettlement::kind();
        DocumentService service(kind, db, QStringLiteral("worker"));
        service.audit(args[6], 1);
        out << "done\n";
    } catch (const DocumentRefusal &refusal) {
        out << "refused " << refusal.message() << '\n';
    } catch (const AppError &error) {
        out << "failed " << error.message() << '\n';
    }
    return 0;
}
