#include "common/TopClient.h"

#include "codec/md5.h"
#include "common/AppError.h"
#include "common/HttpProxy.h"
#include "common/InstallSettings.h"
#include "common/SecureAddress.h"

#include <QDomDocument>
#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

const QString kErrorPattern = QStringLiteral("<error_response>[\\s\\S]*?</error_response>");
constexpr int kMaxQueryLength = 2000;

// The platform trims as the old tools did: blanks and control characters, nothing else.
QByteArray trimControls(const QByteArray &bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && static_cast<unsigned char>(bytes.at(begin)) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(bytes.at(end - 1)) <= ' ')
        --end;
    return bytes.mid(begin, end - begin);
}

QString trimControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= ' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= ' ')
        --end;
    return text.mid(begin, end - begin);
}

// Sorting is by the name as the gateway sees it: its UTF-8 bytes, up to the first '='.
QByteArray sortKey(const QString &name)
{
    return name.section(QLatin1Char('='), 0, 0).toUtf8();
}

// The empty body of a request that must go out at most once. The network library resends a
// request only after it has rewound its body; this one refuses to rewind, so a connection that
// drops before the reply ends the request with an error instead of a second send.
class UnrepeatableBody : public QIODevice
{
public:
    UnrepeatableBody() { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    bool atEnd() const override { return true; }
    qint64 bytesAvailable() const override { return 0; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64) override { return -1; }
};

QString childText(const QDomElement &root, const QString &name)
{
    const QDomElement child = root.firstChildElement(name);
    const QVariant value = child.isNull() ? QVariant() : QVariant(child.text());
    return TopClient::myVariant(value, QStringLiteral("STRING"), 250).toString();
}

} // namespace

TopClient::TopClient(const QString &gateway, int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_gateway(gateway)
    , m_timeoutMs(timeoutMs)
    , m_manager(new QNetworkAccessManager(this))
    , m_ownsManager(true)
{
    if (m_gateway.isEmpty())
        m_gateway = installedGateway();
    if (m_timeoutMs <= 0)
        m_timeoutMs = installedTimeoutMs();
}

QString TopClient::installedGateway()
{
    try {
        return InstallSettings::current().gatewayUrl();
    } catch (const AppError &) {
        // An Install.ini that cannot be completed still leaves the default to work with.
        return InstallSettings::defaultValue(QStringLiteral("Platform"), QStringLiteral("gateway_url"));
    }
}

int TopClient::installedTimeoutMs()
{
    try {
        return InstallSettings::current().httpTimeoutMs();
    } catch (const AppError &) {
        return InstallSettings::defaultValue(QStringLiteral("Http"), QStringLiteral("timeout_ms")).toInt();
    }
}

TopClient::TopClient(QNetworkAccessManager &manager, const QString &gateway, int timeoutMs, QObject *parent)
    : QObject(parent), m_gateway(gateway), m_timeoutMs(timeoutMs), m_manager(&manager)
{
}

TopClient::~TopClient()
{
    // A call may still wait in its nested loop (the window closed under it); it returns false.
    abort();
}

bool TopClient::myXml(const Tapi_params &params, QString &reply, QString &error, QString &url)
{
    return myXml(params, m_credentials, reply, error, url);
}

bool TopClient::myXml(const Tapi_params &params, const TopCredentials &credentials, QString &reply,
                      QString &error, QString &url)
{
    reply.clear();
    error.clear();
    Tapi_params request = params;
    url = myUrl(request, credentials, m_gateway);

    if (isBusy()) {
        error = QStringLiteral("上一个平台请求尚未结束，本次请求未发送: %1").arg(maskSession(url));
        return false;
    }

    if (!send(url, reply, error))
        return false;

    // The pattern needs this text; the plain search spares every good reply a regular expression.
    if (!reply.contains(QLatin1String("<error_response>")))
        return true;
    error = myRunRegExp(reply, kErrorPattern);
    if (error.isEmpty())
        return true;

    QDomDocument document;
    QString parseError;
    int line = 0;
    int column = 0;
    if (!document.setContent(reply, &parseError, &line, &column)) {
        error =
            QStringLiteral("平台返回的XML无法解析(第%1行第%2列): %3").arg(line).arg(column).arg(parseError);
        reply.clear();
        return false;
    }
    const QDomElement root = document.documentElement();
    if (!root.isNull()) {
        error = QStringLiteral("code:") + childText(root, QStringLiteral("code")) + QStringLiteral("; msg:")
                + childText(root, QStringLiteral("msg")) + QStringLiteral("; sub_code=")
                + childText(root, QStringLiteral("sub_code")) + QStringLiteral("; sub_msg=")
                + childText(root, QStringLiteral("sub_msg"));
    }
    return false;
}

bool TopClient::send(const QString &url, QString &reply, QString &error)
{
    // Masked only for a failure's text: a good request never needs it.
    const auto shownUrl = [&url] { return maskSession(url); };
    const QUrl address(url, QUrl::TolerantMode);
    if (!address.isValid() || address.scheme().isEmpty() || address.host().isEmpty()) {
        error = QStringLiteral("平台网关地址无效: %1").arg(shownUrl());
        return false;
    }
    // The address carries the shop's session key: it goes out over https only.
    if (!SecureAddress::isAllowed(address)) {
        error = QStringLiteral("平台网关地址必须以https://开头，请求未发送: %1").arg(shownUrl());
        return false;
    }

    if (m_ownsManager)
        applyProxy(*m_manager);
    QNetworkRequest request(address);
    request.setTransferTimeout(m_timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    const bool once = m_delivery == Delivery::AtMostOnce;

    // The client may be destroyed while we wait (its window closed); touch no member after that.
    const QPointer<TopClient> self(this);
    // Declared before the reply, so that it outlives it on every way out.
    std::unique_ptr<UnrepeatableBody> body;
    QPointer<QNetworkReply> networkReply;
    if (once) {
        // Still a GET with the parameters in its address; the empty body only forbids a resend.
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
        body = std::make_unique<UnrepeatableBody>();
        networkReply = m_manager->sendCustomRequest(request, "GET", body.get());
    } else {
        networkReply = m_manager->get(request);
    }
    m_reply = networkReply;
    m_abortRequested = false;

    QEventLoop loop;
    connect(networkReply.data(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!networkReply->isFinished())
        loop.exec();

    if (!self) {
        // A shared manager would keep the reply until it is itself destroyed.
        delete networkReply.data();
        error = QStringLiteral("平台请求已中止: %1").arg(shownUrl());
        return false;
    }
    m_reply = nullptr;
    if (!networkReply) {
        error = QStringLiteral("平台请求已中止: %1").arg(shownUrl());
        return false;
    }
    // Freed here, not later: a run of thousands of requests never returns to the event loop
    // between them, and a reply left for deleteLater would hold its buffers until the run ends.
    const std::unique_ptr<QNetworkReply> finished(networkReply.data());

    const bool aborted = m_abortRequested;
    m_abortRequested = false;
    const QNetworkReply::NetworkError code = finished->error();
    const int status = finished->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();

    // A change that may have reached the platform must not look like one that did not.
    const QString unknown = once ? QStringLiteral("(平台可能已执行,结果未知,未重发)") : QString();
    if (code == QNetworkReply::OperationCanceledError || code == QNetworkReply::TimeoutError) {
        error = aborted ? QStringLiteral("平台请求已中止%1: %2").arg(unknown, shownUrl())
                        : QStringLiteral("请求超时(%1毫秒)%2: %3").arg(m_timeoutMs).arg(unknown, shownUrl());
        return false;
    }
    if (once
        && (code == QNetworkReply::ContentReSendError || code == QNetworkReply::RemoteHostClosedError)) {
        error = QStringLiteral("连接在平台应答前断开%1: %2").arg(unknown, shownUrl());
        return false;
    }
    if (status != 0 && (status < 200 || status > 299)) {
        const QString reason =
            finished->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        error = QStringLiteral("HTTP错误 %1 %2: %3").arg(status).arg(reason, shownUrl());
        return false;
    }
    if (code != QNetworkReply::NoError) {
        // Qt's own text may quote the address; it must not carry the session out.
        error =
            QStringLiteral("网络错误(%1): %2").arg(int(code)).arg(maskSession(finished->errorString()));
        return false;
    }

    reply = QString::fromUtf8(finished->readAll());
    return true;
}

void TopClient::abort()
{
    if (!m_reply)
        return;
    m_abortRequested = true;
    m_reply->abort();
}

void TopClient::applyProxy(QNetworkAccessManager &manager)
{
    HttpProxy::apply(&manager);
}

void TopClient::mySysParams(Tapi_params &params, const TopCredentials &credentials, const QDateTime &now)
{
    params.append({QStringLiteral("session"), credentials.session});
    params.append({QStringLiteral("timestamp"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    params.append({QStringLiteral("format"), QStringLiteral("xml")});
    params.append({QStringLiteral("app_key"), credentials.appKey});
    params.append({QStringLiteral("v"), QStringLiteral("2.0")});
    params.append({QStringLiteral("sign_method"), QStringLiteral("md5")});
}

QString TopClient::mySign(const Tapi_params &params, const QString &appSecret)
{
    Tapi_params sorted = params;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Tapi_param &a, const Tapi_param &b) {
        return sortKey(a.name) < sortKey(b.name);
    });
    QString text = appSecret;
    for (const Tapi_param &param : sorted) {
        if (!param.value.isEmpty())
            text += param.name + param.value;
    }
    text += appSecret;
    return MD5Print(MD5String(trimControls(text.toUtf8()))).toUpper();
}

QString TopClient::myUrl(Tapi_params &params, const TopCredentials &credentials, const QString &gateway,
                         const QDateTime &now)
{
    mySysParams(params, credentials, now);
    const QString sign = mySign(params, credentials.appSecret);
    params.append({QStringLiteral("sign"), sign});

    QString query;
    for (const Tapi_param &param : params) {
        if (!param.value.isEmpty())
            query += QStringLiteral("&") + param.name + QStringLiteral("=") + encodeValue(param.value);
    }
    query = query.mid(1).left(kMaxQueryLength);

    QString base = gateway;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/router/rest?") + query;
}

QString TopClient::encodeValue(const QString &value)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = value.toUtf8();
    QString encoded;
    encoded.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ')
            encoded += QLatin1Char('+');
        else if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
                 || (byte >= '0' && byte <= '9'))
            encoded += QLatin1Char(char(byte));
        else {
            encoded += QLatin1Char('%');
            encoded += QLatin1Char(hex[byte >> 4]);
            encoded += QLatin1Char(hex[byte & 0x0F]);
        }
    }
    return encoded;
}

QString TopClient::myRunRegExp(const QString &text, const QString &pattern)
{
    const QRegularExpression expression(pattern);
    if (!expression.isValid())
        return {};
    const QRegularExpressionMatch match = expression.match(text);
    return match.hasMatch() ? match.captured(0) : QString();
}

QVariant TopClient::myVariant(const QVariant &value, const QString &typeName, int maxLength)
{
    if (!value.isValid() || value.isNull())
        return nullValue(typeName);
    if (typeName.toUpper() != QLatin1String("STRING") || value.typeId() != QMetaType::QString)
        return value;

    QString text = value.toString();
    text.remove(QLatin1Char('\''));
    if (maxLength > 0 && text.size() >= maxLength)
        text = trimControls(text.left(maxLength));
    return text;
}

QVariant TopClient::nullValue(const QString &typeName)
{
    const QString type = typeName.toUpper();
    if (type == QLatin1String("STRING"))
        return QString();
    if (type == QLatin1String("BOOLEAN"))
        return false;
    return 0;
}

QString TopClient::maskSession(const QString &url)
{
    static const QRegularExpression session(QStringLiteral("(^|[?&\\s])session=[^&#\\s]+"));
    QString masked = url;
    masked.replace(session, QStringLiteral("\\1session=******"));
    return masked;
}

bool TopClient::parseProxy(const QString &text, QString &host, quint16 &port)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    bool ok = false;
    const int number = text.mid(colon + 1, 10).toInt(&ok, 10);
    if (!ok || number <= 0 || number > 65535)
        return false;
    host = text.left(colon).trimmed();
    if (host.isEmpty())
        return false;
    port = quint16(number);
    return true;
}
