#pragma once

#include <QDateTime>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QNetworkAccessManager;
class QNetworkReply;

// One request parameter of the platform's REST protocol.
struct Tapi_param
{
    QString name;
    QString value;
};
using Tapi_params = QList<Tapi_param>;

// The application key, its secret and the shop's session that sign and identify a request.
struct TopCredentials
{
    QString appKey;
    QString appSecret;
    QString session;
};

// The platform's REST client: signed GET requests to "<gateway>/router/rest" with XML replies.
// The service calls it with its current shop's credentials; the framework's windows pass theirs
// with each call. A call waits in a nested event loop, so timers and clicks go on being handled;
// every request has a transfer time-out (Install.ini), and a time-out is a transport failure.
class TopClient : public QObject
{
    Q_OBJECT
public:
    // gateway: scheme and host, e.g. "https://gw.api.taobao.com"; timeoutMs 0 = Install.ini's value.
    // A gateway on plain http is refused (nothing is sent) unless it is on this machine.
    explicit TopClient(const QString &gateway = {}, int timeoutMs = 0, QObject *parent = nullptr);
    // Over a network manager that serves many clients (the service's, kept alive across its
    // requests); its proxy is set once with applyProxy(). The manager must outlive the client.
    TopClient(QNetworkAccessManager &manager, const QString &gateway, int timeoutMs, QObject *parent = nullptr);
    ~TopClient() override;

    // How often a request may reach the platform. The network library sends a request again by
    // itself when its connection drops before the reply (a kept-alive one the gateway closed);
    // for a read that is harmless, for a change the platform may already have applied it is a
    // second application. AtMostOnce requests are never sent again: a drop, a time-out or an
    // abort after sending fails with an error that says the outcome is unknown.
    enum class Delivery { MayResend, AtMostOnce };

    void setDelivery(Delivery delivery) { m_delivery = delivery; }
    Delivery delivery() const { return m_delivery; }

    void setCredentials(const TopCredentials &credentials) { m_credentials = credentials; }
    const TopCredentials &credentials() const { return m_credentials; }
    void setGateway(const QString &gateway) { m_gateway = gateway; }
    QString gateway() const { return m_gateway; }

    // Builds the address, sends the request, detects an error reply. True exactly when error is
    // empty. reply: the whole body (empty on a transport failure); url: the request address.
    bool myXml(const Tapi_params &params, QString &reply, QString &error, QString &url);
    // The framework's form: the credentials come with the call.
    bool myXml(const Tapi_params &params, const TopCredentials &credentials, QString &reply, QString &error,
               QString &url);

    // Aborts the request in flight (closing a window while a call waits); it ends as a failure.
    void abort();
    bool isBusy() const { return m_reply != nullptr; }

    // Protocol helpers, usable without a client.
    // Appends session, timestamp ("yyyy-MM-dd HH:mm:ss"), format, app_key, v and sign_method.
    static void mySysParams(Tapi_params &params, const TopCredentials &credentials,
                            const QDateTime &now = QDateTime::currentDateTime());
    // Upper-case hex MD5 of secret + sorted name/value pairs (empty values left out) + secret.
    static QString mySign(const Tapi_params &params, const QString &appSecret);
    // Appends the system parameters and sign to params; returns gateway + "/router/rest?" + query
    // (values encoded byte by byte: blank "+", A-Z a-z 0-9 kept, anything else %XX; cut at 2000).
    static QString myUrl(Tapi_params &params, const TopCredentials &credentials, const QString &gateway,
                         const QDateTime &now = QDateTime::currentDateTime());
    static QString encodeValue(const QString &value);
    // The first match of pattern in text (case-sensitive), or empty text.
    static QString myRunRegExp(const QString &text, const QString &pattern);
    // The typed, cleaned reply value: null -> "" (STRING), false (BOOLEAN), 0 (other);
    // STRING loses apostrophes and, at maxLength or longer, is cut to maxLength and trimmed.
    static QVariant myVariant(const QVariant &value, const QString &typeName, int maxLength = 250);
    // What a null reply value stands for: "" (STRING), false (BOOLEAN), 0 (any other type name).
    static QVariant nullValue(const QString &typeName);
    // The address with the session's value replaced by asterisks.
    static QString maskSession(const QString &url);
    // The proxy "host:port" as the Windows setting reads it; false when it is not host:port.
    static bool parseProxy(const QString &text, QString &host, quint16 &port);
    // Sets the proxy of Install.ini (or the system's, never for this machine) on manager.
    static void applyProxy(QNetworkAccessManager &manager);
    // The gateway and the transfer time-out of Install.ini (their defaults when it cannot be read).
    static QString installedGateway();
    static int installedTimeoutMs();

private:
    bool send(const QString &url, QString &reply, QString &error);

    QString m_gateway;
    int m_timeoutMs = 0;
    TopCredentials m_credentials;
    QNetworkAccessManager *m_manager = nullptr;
    bool m_ownsManager = false; // an own manager takes the proxy setting afresh for each request
    QPointer<QNetworkReply> m_reply;
    bool m_abortRequested = false;
    Delivery m_delivery = Delivery::MayResend;
};
