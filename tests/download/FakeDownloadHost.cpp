/*
 * Runs download routines in a test with their service replaced, while their API calls still go
 * through a real TopClient. callApi and callApiOnce differ in the delivery mode they pass to call,
 * which runs the test's hook, adds the method name, sends the request and turns a failure into an
 * Error line. Lines from the routines and from failed calls share one list, which the query
 * methods search in order of arrival.
 */
#include "FakeDownloadHost.h"

#include "common/AppPaths.h"

FakeDownloadHost::FakeDownloadHost(const QSqlDatabase &database, const QString &gateway)
    : db(database), m_client(gateway, 10000)
{
    // The client reads Install.ini (proxy) from the program directory: a private one per test.
    AppPaths::setProgramDir(m_programDir.path());
    m_client.setCredentials(
        {QStringLiteral("12345678"), QStringLiteral("secret"), QStringLiteral("session-key")});
}

void FakeDownloadHost::addLog(const QString &text, int kind)
{
    lines.append({text, kind});
}

bool FakeDownloadHost::callApi(const QString &method, Tapi_params &params, QString &reply)
{
    return call(method, params, reply, TopClient::Delivery::MayResend);
}

bool FakeDownloadHost::callApiOnce(const QString &method, Tapi_params &params, QString &reply)
{
    onceMethods.append(method);
    return call(method, params, reply, TopClient::Delivery::AtMostOnce);
}

bool FakeDownloadHost::call(const QString &method, Tapi_params &params, QString &reply,
                            TopClient::Delivery delivery)
{
    if (beforeCall)
        beforeCall(method, params);
    // Added after the hook, so beforeCall sees only the caller's own parameters. The entry stays
    // in the caller's list, so a list used for a second request would carry two.
    params.append({QStringLiteral("method"), method});
    QString error;
    QString url;
    m_client.setDelivery(delivery);
    const bool ok = m_client.myXml(params, reply, error, url);
    if (!ok)
        addLog(method + QLatin1Char(' ') + error, Error);
    // Recorded for failed requests too.
    lastUrl = TopClient::maskSession(url);
    return ok;
}

QStringList FakeDownloadHost::texts(int kind) const
{
    QStringList result;
    for (const Line &line : lines) {
        if (kind < 0 || line.kind == kind)
            result.append(line.text);
    }
    return result;
}

bool FakeDownloadHost::hasLine(const QString &text, int kind) const
{
    for (const Line &line : lines) {
        if (line.text == text && line.kind == kind)
            return true;
    }
    return false;
}

QStringList FakeDownloadHost::startingWith(const QString &prefix) const
{
    QStringList result;
    for (const Line &line : lines) {
        if (line.text.startsWith(prefix))
            result.append(line.text);
    }
    return result;
}
