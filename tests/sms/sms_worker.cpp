// One run of an sms terminal as a separate process.
// Usage: sms_worker PROVIDER SOURCE DBNAME USER TERMINAL_ID GATEWAY_URL TIMEOUT_MS
#include "WorkerProcess.h"
#include "common/InstallSettings.h"
#include "common/ServiceLog.h"
#include "sms/SmsTerminal.h"

// Returns 2 for unsuitable arguments, 1 if the database cannot be opened, and 0 after one sending
// pass, even if messages failed in it. Failures show only in the log lines on stderr.
int main(int argc, char **argv)
{
    // The three arguments of its own are the terminal id, the gateway address and the time-out.
    WorkerProcess worker(argc, argv, 3);
    if (!worker.argumentsFit())
        return 2;
    ServiceLog log;
    SmsTerminal terminal(&log, worker.argument(0));
    SmsTerminal::Settings settings;
    settings.gatewayUrl = worker.argument(1);
    // These are the same default keys the fake gateway deciphers with.
    settings.keys.rc4Key = InstallSettings::defaultValue(QStringLiteral("Security"), QStringLiteral("rc4_key"));
    settings.keys.signKey = InstallSettings::defaultValue(QStringLiteral("Sms"), QStringLiteral("sign_key"));
    settings.timeoutMs = worker.argument(2).toInt();
    settings.pauseMs = 0;
    terminal.setSettings(settings);
    if (!terminal.ConnectDatabase(worker.config()))
        return 1;
    terminal.SendPending(QStringLiteral("nick"), QStringLiteral("mask"));
    QTextStream err(stderr);
    for (const QString &line : log.lines())
        err << line << '\n';
    return 0;
}
