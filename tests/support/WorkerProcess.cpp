/*
 * Lets a small program act as another database client for a test: it reads the connection from the
 * command line, runs one job on it and turns the job's end into a line of output and an exit code.
 * An error printed to stdout still exits with 0, so the parent has to read the line.
 */
#include "WorkerProcess.h"

#include "common/AppError.h"
#include "db/Database.h"
#include "framework/document/DocumentRefusal.h"

// The arguments are read from the application object, so m_app must stay declared before m_args.
WorkerProcess::WorkerProcess(int &argc, char **argv, int ownArguments)
    : m_app(argc, argv)
    , m_args(QCoreApplication::arguments())
    , m_ownArguments(ownArguments)
    , m_out(stdout)
{
}

bool WorkerProcess::argumentsFit() const
{
    return m_args.size() == 1 + kDatabaseArguments + m_ownArguments;
}

DbConfig WorkerProcess::config() const
{
    DbConfig config;
    config.provider = DbConfig::providerFromText(m_args.value(1));
    config.source = m_args.value(2);
    config.dbname = m_args.value(3);
    config.user = m_args.value(4);
    return config;
}

QString WorkerProcess::argument(int index) const
{
    // Index 0 is the fifth argument after the program name; an index past the end gives an empty
    // string.
    return m_args.value(1 + kDatabaseArguments + index);
}

int WorkerProcess::run(const Report &report, const std::function<void(const QSqlDatabase &)> &job)
{
    if (!argumentsFit())
        return 2;
    try {
        job(Database::open(config(), QStringLiteral("worker"), Database::Mode::ExistingOnly));
        if (!report.done.isEmpty())
            m_out << report.done << '\n';
    } catch (const AppError &error) {
        const bool refusal = dynamic_cast<const DocumentRefusal *>(&error) != nullptr;
        const QString prefix = refusal && !report.refused.isEmpty() ? report.refused : report.failed;
        if (prefix.isEmpty()) {
            QTextStream(stderr) << error.message() << '\n';
            return 1;
        }
        m_out << prefix << error.message() << '\n';
    }
    return 0;
}
