// Takes numbers from one counter key as a separate client process, printing one per line.
// Usage: counter_worker PROVIDER SOURCE DBNAME USER KEY COUNT
#include "common/AppError.h"
#include "db/Counter.h"
#include "db/Database.h"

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
        const int count = args[6].toInt();
        for (int i = 0; i < count; ++i)
            out << Counter::next(db, args[5]) << '\n';
    } catch (const AppError &error) {
        QTextStream(stderr) << error.message() << '\n';
        return 1;
    }
    return 0;
}
