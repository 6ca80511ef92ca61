/*
 * Works the outbox against the gateway over one database connection. SendPending parks leftover
 * claims, lists the pending rows and for each one claims it, calls SendSms and records the outcome
 * through SmsOutbox. SendSms tries the first hop with a bare socket, so a failure there is known
 * to have sent nothing, and then makes a single GET. The waits are nested event loops in which
 * clicks and timers still run; m_busy keeps a second run out and m_stop ends a run between
 * messages. A failed database step in a run becomes a log line.
 */
#include "sms/SmsTerminal.h"

#include "codec/md5.h"
#include "common/AppError.h"
#include "common/AppPaths.h"
#include "common/HttpProxy.h"
#include "common/InstallSettings.h"
#include "common/ServiceLog.h"
#include "db/Database.h"

#include <QDir>
#include <QEventLoop>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSysInfo>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Gives each terminal object its own connection name, since Qt connection names must be unique
// within the process.
int instanceCounter = 0;

// The empty body every gateway request carries. Qt's HTTP layer sends a request again on its own
// when the connection drops before any reply; a message the gateway may already have sent must not
// go out twice. A body that cannot be read a second time makes Qt report such a drop
// (ContentReSendError) instead of repeating the request.
class OnceOnlyBody : public QIODevice
{
public:
    explicit OnceOnlyBody(QObject *parent) : QIODevice(parent) { open(QIODevice::ReadOnly); }
    // Sequential and with a reset that fails: Qt then has no way to rewind the body for a second
    // attempt.
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return 0; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64) override { return -1; }
};

// Errors that leave no doubt the gateway never got the request.
bool requestNeverArrived(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return true;
    default:
        return false;
    }
}

// The error's name, never errorString(): that one repeats the address, which carries the code.
QString errorName(QNetworkReply::NetworkError error)
{
    return QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error));
}

// Connects to the first hop of a request to url and closes again. Empty when the connection
// stood within timeoutMs, else the red line saying why not.
QString firstHopProblem(QNetworkAccessManager *network, const QUrl &url, int timeoutMs)
{
    // A proxy factory wins over a fixed proxy, and the default type falls back to the
    // application-wide choice, so that the hop tried here is the one the request would take.
    const QNetworkProxyQuery query(url);
    QNetworkProxy proxy = network->proxy();
    if (QNetworkProxyFactory *factory = network->proxyFactory())
        proxy = factory->queryProxy(query).value(0);
    if (proxy.type() == QNetworkProxy::DefaultProxy)
        proxy = QNetworkProxyFactory::proxyForQuery(query).value(0);
    const bool viaProxy = proxy.type() == QNetworkProxy::HttpProxy || proxy.type() == QNetworkProxy::HttpCachingProxy ||
                          proxy.type() == QNetworkProxy::Socks5Proxy;
    const QString host = viaProxy ? proxy.hostName() : url.host();
    const quint16 port = viaProxy ? proxy.port() : quint16(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));

    QTcpSocket socket;
    // The socket goes straight to that hop; an application-wide proxy would otherwise be put in
    // between.
    socket.setProxy(QNetworkProxy::NoProxy);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    socket.connectToHost(host, port);
    // connectToHost may already have failed here; its signal would then have come before the loop
    // ran, and exec would sit out the whole time-out. UnknownSocketError is what a socket reports
    // that has had no error yet.
    if (socket.state() != QAbstractSocket::ConnectedState && socket.error() == QAbstractSocket::UnknownSocketError)
        loop.exec();
    if (socket.state() == QAbstractSocket::ConnectedState) {
        socket.abort();
        return {};
    }
    if (socket.error() == QAbstractSocket::UnknownSocketError) {
        socket.abort();
        return QStringLiteral("短信网关在 %1 毫秒内没有连通").arg(timeoutMs);
    }
    return QStringLiteral("短信网关连接失败: ") +
           QString::fromLatin1(QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(socket.error()));
}

} // namespace

SmsTerminal::SmsTerminal(ServiceLog *log, const QString &terminalId, QObject *parent)
    : QObject(parent)
    , m_log(log)
    , m_terminalId(terminalId)
    , m_connectionName(QStringLiteral("sms_terminal_%1").arg(++instanceCounter))
    , m_network(new QNetworkAccessManager(this))
{
}

SmsTerminal::~SmsTerminal()
{
    // The outbox and m_db both hold copies of the connection. They are dropped first, because Qt
    // removes a connection cleanly only when nothing uses it any more.
    m_outbox.reset();
    if (m_db.isValid()) {
        m_db = QSqlDatabase();
        Database::close(m_connectionName);
    }
}

SmsTerminal::Settings SmsTerminal::installedSettings()
{
    const InstallSettings install = InstallSettings::current();
    Settings settings;
    settings.gatewayUrl = install.value(QStringLiteral("Sms"), QStringLiteral("gateway_url"));
    settings.keys.rc4Key = install.rc4Key();
    settings.keys.signKey = install.value(QStringLiteral("Sms"), QStringLiteral("sign_key"));
    settings.timeoutMs = install.httpTimeoutMs();
    return settings;
}

QString SmsTerminal::defaultTerminalId()
{
    // The id must survive a restart, as parkAbandoned recognises this terminal's own claims by it.
    // cleanPath takes off a trailing slash, so both spellings of the directory give one id.
    const QString where = QSysInfo::machineHostName() + QLatin1Char('|') + qEnvironmentVariable("USER") +
                          QLatin1Char('|') + QDir::cleanPath(AppPaths::programDir());
    return MD5Print(MD5String(where.toUtf8()));
}

void SmsTerminal::AddLog(const QString &text, int kind)
{
    if (m_log)
        m_log->add(text, kind);
}

bool SmsTerminal::isConnected() const
{
    return m_db.isValid() && m_db.isOpen();
}

bool SmsTerminal::ConnectDatabase(const DbConfig &config)
{
    if (isConnected()) {
        AddLog(QStringLiteral("数据库已连接!,不用再连接"), ServiceLog::Progress);
        return true;
    }
    AddLog(QStringLiteral("开始连接数据库......."), ServiceLog::Milestone);
    try {
        m_db = Database::open(config, m_connectionName, Database::Mode::CreateAndMigrate);
    } catch (const AppError &error) {
        m_db = QSqlDatabase();
        QString message = error.message();
        // The error text may repeat the password, so it is masked before the line is logged. An
        // empty password is skipped, as replacing an empty text would insert the stars throughout
        // the message.
        if (!config.password.isEmpty())
            message.replace(config.password, QStringLiteral("******"));
        AddLog(message, ServiceLog::Error);
        if (onConnectFailed)
            onConnectFailed();
        return false;
    }
    m_outbox = std::make_unique<SmsOutbox>(m_db, m_terminalId);
    AddLog(QStringLiteral("连接成功!"), ServiceLog::Milestone);
    return true;
}

bool SmsTerminal::guarded(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const std::exception &error) {
        const auto *app = dynamic_cast<const AppError *>(&error);
        AddLog(app ? app->message() : QString::fromLocal8Bit(error.what()), ServiceLog::Error);
        return false;
    }
}

void SmsTerminal::pause()
{
    if (m_settings.pauseMs <= 0)
        return;
    // A sleep would freeze the window; the loop lets a click on stop arrive between two messages.
    QEventLoop loop;
    QTimer::singleShot(m_settings.pauseMs, &loop, &QEventLoop::quit);
    loop.exec();
}

void SmsTerminal::SendPending(const QString &nick, const QString &mask)
{
    if (!isConnected() || m_busy)
        return;
    m_busy = true;
    // One message can wait up to timeoutMs for the first hop and again for the reply, hence the
    // factor 2, plus a minute of margin: 30000 ms gives 2 * 30 + 60 = 120 seconds.
    const int staleSeconds = 2 * (m_settings.timeoutMs / 1000) + 60;
    QList<SmsOutbox::Message> abandoned;
    // m_busy rules out a request of this object in flight, so a claim under its id found now is
    // left over. This has to come before the first claim of the run.
    guarded([&] { abandoned = m_outbox->parkAbandoned(staleSeconds); });
    for (const SmsOutbox::Message &m : std::as_const(abandoned))
        AddLog(m.mobile + QStringLiteral("   ") + m.content +
                   QStringLiteral("....  发送中断,结果不明,不再自动发送"),
               ServiceLog::Error);

    QList<SmsOutbox::Message> messages;
    guarded([&] { messages = m_outbox->pending(); });
    for (const SmsOutbox::Message &message : std::as_const(messages)) {
        if (m_stop)
            break;
        bool claimed = false;
        if (!guarded([&] { claimed = m_outbox->claim(message.seq); }) || !claimed)
            continue; // another terminal has it
        QString reply;
        const Outcome outcome = SendSms(nick, mask, message.mobile, message.content, reply);
        const QString text = reply.trimmed();
        if (outcome == Outcome::Unknown) {
            guarded([&] { m_outbox->park(message.seq); });
            AddLog(message.mobile + QStringLiteral("   ") + message.content +
                       QStringLiteral("....  发送结果不明,不再自动发送"),
                   ServiceLog::Error);
        } else if (outcome == Outcome::Failed) {
            guarded([&] { m_outbox->failed(message.seq); });
        } else if (text.contains(QLatin1String("succeed"))) {
            // If this step fails, the row keeps its claim, and the next run parks it instead of
            // sending the message again.
            if (guarded([&] { m_outbox->sent(message); }))
                AddLog(message.mobile + QStringLiteral("   ") + message.content + QStringLiteral("....  发送完成"),
                       ServiceLog::Progress);
        } else if (text.contains(QLatin1String("stopsend"))) {
            guarded([&] { m_outbox->release(message.seq); });
            if (!text.isEmpty())
                AddLog(text, ServiceLog::Error);
            // Stays set after the run, so later runs break off before their first claim until
            // setStopFlag(false) is called.
            m_stop = true;
            break;
        } else {
            guarded([&] { m_outbox->failed(message.seq); });
            if (!text.isEmpty())
                AddLog(text, ServiceLog::Error);
        }
        pause();
    }
    m_busy = false;
    emit runFinished();
}

SmsTerminal::Outcome SmsTerminal::SendSms(const QString &nick, const QString &mask, const QString &mobile,
                                          const QString &content, QString &reply)
{
    QUrl url;
    try {
        url = SmsRequest::url(m_settings.gatewayUrl, m_settings.keys, nick, mask, mobile, content);
    } catch (const AppError &error) {
        AddLog(error.message(), ServiceLog::Error);
        return Outcome::Failed;
    }
    // A fresh connection for every message: a request is never repeated on a reused one.
    m_network->clearConnectionCache();
    // Must come before the first-hop test, which reads the proxy from m_network.
    HttpProxy::apply(m_network);
    // Qt does not tell when a request has been written. So the way out is tried first: when not
    // even the first hop (the gateway, or the proxy on the way) takes a connection, the message
    // has surely not left and counts as one failed attempt.
    const QString unreachable = firstHopProblem(m_network, url, m_settings.timeoutMs);
    if (!unreachable.isEmpty()) {
        AddLog(unreachable, ServiceLog::Error);
        return Outcome::Failed;
    }
    QNetworkRequest request(url);
    request.setRawHeader("Connection", "close");
    // A redirect is not followed, as that would be a second request; its 3xx status ends as Failed
    // below.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto *onceOnly = new OnceOnlyBody(this);
    QNetworkReply *networkReply = m_network->sendCustomRequest(request, "GET", onceOnly);
    // The body has to live as long as the reply may read it, and now goes away with it.
    onceOnly->setParent(networkReply);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    // abort makes the reply emit finished, which ends the loop; timedOut tells this case from
    // other errors.
    connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        networkReply->abort();
    });
    connect(networkReply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(m_settings.timeoutMs);
    // A reply finished by now has already sent its signal; waiting would end only by the timer and
    // turn a known result into Unknown.
    if (!networkReply->isFinished())
        loop.exec();
    timer.stop();

    const QNetworkReply::NetworkError error = networkReply->error();
    const QVariant status = networkReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray body = networkReply->readAll();
    networkReply->deleteLater();
    m_network->clearConnectionCache();

    // The order of the tests matters. After a time-out the error is only that of the abort. The
    // HTTP status comes before the network error because Qt also reports 4xx and 5xx as errors: a
    // 500 is Failed here, while requestNeverArrived would make it Unknown.
    if (timedOut) {
        AddLog(QStringLiteral("短信网关在 %1 毫秒内没有回复").arg(m_settings.timeoutMs), ServiceLog::Error);
        return Outcome::Unknown;
    }
    if (status.isValid() && (status.toInt() < 200 || status.toInt() >= 300)) {
        AddLog(QStringLiteral("短信网关错误: HTTP %1").arg(status.toInt()), ServiceLog::Error);
        return Outcome::Failed;
    }
    if (error != QNetworkReply::NoError) {
        AddLog(QStringLiteral("短信网关连接失败: %1").arg(errorName(error)), ServiceLog::Error);
        // For example, ConnectionRefusedError is Failed and may be tried again, while
        // RemoteHostClosedError is Unknown and gets the row parked.
        return requestNeverArrived(error) ? Outcome::Failed : Outcome::Unknown;
    }
    reply = QString::fromUtf8(body);
    return Outcome::Replied;
}
