#pragma once

#include "db/DbConfig.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QStringList>
#include <QTextStream>

#include <functional>

// A test's separate client process. Its arguments are PROVIDER SOURCE DBNAME USER followed by the
// worker's own; run() opens that database, hands the connection to the worker's job and reports
// how the job ended, as the worker's Report describes.
class WorkerProcess
{
public:
    // How each end of the job is reported on stdout. An empty line prefix sends that end to stderr
    // with exit code 1 instead; an empty refused reports a refusal as any other error.
    struct Report
    {
        QString done;    // the line printed when the job returns, none when empty
        QString refused; // prefix of a refusal's message
        QString failed;  // prefix of any other error's message
    };

    WorkerProcess(int &argc, char **argv, int ownArguments);

    // False when the count of arguments is not the worker's: the worker exits 2.
    bool argumentsFit() const;
    DbConfig config() const;
    // The worker's own arguments, counted from 0.
    QString argument(int index) const;
    QTextStream &out() { return m_out; }

    // Exit code: 2 for arguments that do not fit, 1 for an end sent to stderr, 0 otherwise.
    int run(const Report &report, const std::function<void(const QSqlDatabase &)> &job);

private:
    static constexpr int kDatabaseArguments = 4;

    QCoreApplication m_app;
    QStringList m_args;
    int m_ownArguments;
    QTextStream m_out;
};
