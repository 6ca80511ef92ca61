#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

// Runs one SQL script against the database of Config.ini through the backend's own client and
// judges the outcome from the client's exit status and its output in error.log (program
// directory), which is deleted before every run so that an old one never passes for a new one.
// The database password goes into the environment of the one client process only (which on Linux
// only its own user can read): nothing holding it is written to disk, so a runner that is killed
// leaves nothing behind.
class ScriptRunner : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        bool success = false;
        QString message;
    };

    explicit ScriptRunner(QObject *parent = nullptr);
    ~ScriptRunner() override;

    // Starts the client. False when nothing runs; result() then tells why.
    bool start(const QString &scriptPath);
    bool isRunning() const;
    // Ends a running client; no finished() follows.
    void cancel();
    Result result() const { return m_result; }

    static QString errorLogPath();
    // The numbered input prompts ("1>", "23>") removed, blanks and line breaks trimmed.
    static QString cleanLog(const QString &text);

signals:
    void finished();

private:
    bool refuse(const QString &message);
    void clientFinished(int exitCode, QProcess::ExitStatus status);
    void clientFailed(QProcess::ProcessError error);
    void complete(const Result &result);

    QProcess *m_process = nullptr;
    Result m_result;
};
