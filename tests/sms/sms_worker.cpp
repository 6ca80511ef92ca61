// One run of an sms terminal as a separate process.
// Usage: sms_worker PROVIDER SOURCE DBNAME USER TERMINAL_ID GATEWAY_URL TIMEOUT_MS
#include "common/InstallSettings.h"
#include "common/ServiceLog.h"
#include "db/DbConfig.h"
#include "sms/SmsTerminal.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 8)
        return 2;
    DbConfig config;
    config.provider = DbConfig::providerFromText(args[1]);
    config.source = args[2];
    config.dbname = args[3];
    config.user = args[4];
    ServiceLog log;
    SmsTerminal terminal(&log, args[5]);
    SmsTerminal::Settings settings;
    settings.gatewayUrl = args[6];
    settings.keys.rc4Key = InstallSettings::defaultValue(QStringLiteral("Security"), QStringLiteral("rc4_key"));
    settings.keys.signKey = InstallSettings::defaultValue(QStringLiteral("Sms"), QStringLiteral("sign_key"));
    settings.timeoutMs = args[7].toInt();
    settings.pauseMs = 0;
    terminal.setSettings(settings);
    if (!terminal.ConnectDatabase(config))
        return 1;
    terminal.SendPending(QStringLiteral("nick"), QStringLiteral("mask"));
    QTextStream err(stderr);
    for (const QString &line : log.lines())
        err << line << '\n';
    return 0;
}
