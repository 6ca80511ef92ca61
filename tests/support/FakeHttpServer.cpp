#include "FakeHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace {

// Anything bigger than this without a blank line is not a request a client under test sends.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Unknown";
    }
}

FakeHttpServer::Reply plainReply(int status, const QByteArray &body)
{
    FakeHttpServer::Reply reply;
    reply.status = status;
    reply.body = body;
    reply.contentType = "text/plain;charset=UTF-8";
    return reply;
}

// The gateway reads the query as form data, where '+' means a space; QUrlQuery on its own
// would keep the '+'. Turning it into %20 first leaves an encoded "%2B" as the only way to
// say '+', exactly as the real peer sees it.
QUrlQuery formDecodedQuery(const QUrl &url)
{
    QByteArray raw = url.query(QUrl::FullyEncoded).toLatin1();
    raw.replace('+', "%20");
    return QUrlQuery(QString::fromLatin1(raw));
}

enum class Parse { NeedMore, Done, Bad, Unsupported };

// Parses one request out of buffer. Head lines are re-split on every call until the body is
// complete, which is cheap for the few hundred bytes a test request has.
Parse parseRequest(const QByteArray &buffer, quint16 port, FakeHttpServer::Request &out)
{
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return buffer.size() > kMaxHeadBytes ? Parse::Bad : Parse::NeedMore;

    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1."))
        return Parse::Bad;

    FakeHttpServer::Request request;
    request.method = requestLine.at(0);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return Parse::Bad;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (request.headers.contains(name))
            request.headers[name] += ", " + value;
        else
            request.headers.insert(name, value);
    }

    if (request.headers.contains("transfer-encoding"))
        return Parse::Unsupported;

    qint64 contentLength = 0;
    if (request.headers.contains("content-length")) {
        bool ok = false;
        contentLength = request.headers.value("content-length").toLongLong(&ok);
        if (!ok || contentLength < 0)
            return Parse::Bad;
    }
    const qsizetype bodyStart = headEnd + 4;
    if (buffer.size() - bodyStart < contentLength)
        return Parse::NeedMore;
    request.body = buffer.mid(bodyStart, contentLength);

    const QByteArray target = requestLine.at(1);
    // Absolute-form targets only come from clients that think they talk to a proxy.
    const QByteArray absolute = target.startsWith('/')
            ? "http://127.0.0.1:" + QByteArray::number(port) + target
            : target;
    request.url = QUrl::fromEncoded(absolute);
    if (!request.url.isValid())
        return Parse::Bad;
    request.path = request.url.path(QUrl::FullyDecoded);
    request.query = formDecodedQuery(request.url);

    out = std::move(request);
    return Parse::Done;
}

} // namespace

FakeHttpServer::FakeHttpServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeHttpServer::acceptConnections);
}

FakeHttpServer::~FakeHttpServer()
{
    stop();
}

bool FakeHttpServer::start()
{
    if (m_server->isListening())
        return true;
    return m_server->listen(QHostAddress::LocalHost, 0);
}

void FakeHttpServer::stop()
{
    m_server->close();
    // Take the set first: aborting may emit signals that would otherwise edit it under us.
    const QList<QTcpSocket *> sockets = m_connections.keys();
    m_connections.clear();
    for (QTcpSocket *socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        // Later, not now: stop() may be called from a handler running inside this socket's signal.
        socket->deleteLater();
    }
}

quint16 FakeHttpServer::port() const
{
    return m_server->serverPort();
}

QString FakeHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void FakeHttpServer::addRoute(const QString &path, const Reply &reply)
{
    m_routes.append(Route{path, {}, {}, reply});
}

void FakeHttpServer::addRoute(const QString &path, Matcher matcher, const Reply &reply)
{
    m_routes.append(Route{path, std::move(matcher), {}, reply});
}

void FakeHttpServer::addRoute(const QString &path, Handler handler)
{
    m_routes.append(Route{path, {}, std::move(handler), {}});
}

void FakeHttpServer::enqueue(const QString &path, const Reply &reply)
{
    m_queued[path].enqueue(reply);
}

QList<FakeHttpServer::Request> FakeHttpServer::requests() const
{
    return m_log;
}

int FakeHttpServer::requestCount(const QString &path) const
{
    if (path.isEmpty())
        return int(m_log.size());
    return int(std::count_if(m_log.cbegin(), m_log.cend(),
                             [&path](const Request &r) { return r.path == path; }));
}

void FakeHttpServer::clearLog()
{
    m_log.clear();
}

void FakeHttpServer::acceptConnections()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        m_connections.insert(socket, Connection{});
        ++m_accepted;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void FakeHttpServer::forget(QTcpSocket *socket)
{
    if (m_connections.remove(socket))
        socket->deleteLater();
}

void FakeHttpServer::readFrom(QTcpSocket *socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    if (it->complete) {
        // One request per connection; whatever follows is not ours to answer.
        socket->readAll();
        return;
    }
    it->buffer += socket->readAll();

    Request request;
    switch (parseRequest(it->buffer, port(), request)) {
    case Parse::NeedMore:
        return;
    case Parse::Bad:
        it->complete = true;
        answer(socket, {}, plainReply(400, "malformed request\n"));
        return;
    case Parse::Unsupported:
        it->complete = true;
        answer(socket, {}, plainReply(501, "chunked request bodies are not supported\n"));
        return;
    case Parse::Done:
        break;
    }
    it->complete = true;
    it->buffer.clear();

    m_log.append(request);
    const Reply reply = replyFor(request);
    if (reply.delayMs > 0) {
        // The socket is the context, so a connection closed meanwhile cancels the reply.
        QTimer::singleShot(reply.delayMs, socket, [this, socket, method = request.method, reply] {
            answer(socket, method, reply);
        });
    } else {
        answer(socket, request.method, reply);
    }
}

FakeHttpServer::Reply FakeHttpServer::replyFor(const Request &request)
{
    auto queued = m_queued.find(request.path);
    if (queued != m_queued.end() && !queued->isEmpty())
        return queued->dequeue();

    bool pathKnown = false;
    for (const Route &route : std::as_const(m_routes)) {
        if (route.path != request.path)
            continue;
        pathKnown = true;
        if (route.handler)
            return route.handler(request);
        if (!route.matcher || route.matcher(request.query))
            return route.reply;
    }
    if (pathKnown)
        return plainReply(404, "no route matches this query: " + request.url.toEncoded() + '\n');
    return plainReply(404, "no route for " + request.path.toUtf8() + '\n');
}

void FakeHttpServer::answer(QTcpSocket *socket, const QByteArray &method, const Reply &reply)
{
    if (!m_connections.contains(socket))
        return;
    if (reply.neverAnswer)
        return;  // left open on purpose; stop() closes it
    if (reply.dropConnection) {
        socket->disconnectFromHost();
        return;
    }

    // A truncated body must look like a transfer cut short, so promise clearly more than is sent.
    const qsizetype announced = reply.brokenBody ? reply.body.size() + 1024 : reply.body.size();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
            + reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        head += "Content-Type: " + reply.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    const bool keepOpen = m_keepAlive && !reply.brokenBody;
    head += keepOpen ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";

    socket->write(head);
    if (method != "HEAD")
        socket->write(reply.body);
    if (keepOpen) {
        // Ready for the next request on this connection (clients here do not pipeline).
        auto it = m_connections.find(socket);
        it->complete = false;
        it->buffer.clear();
        if (socket->bytesAvailable() > 0)
            QTimer::singleShot(0, socket, [this, socket] { readFrom(socket); });
        return;
    }
    // Sends what is buffered, then closes; the disconnected signal does the clean-up.
    socket->disconnectFromHost();
}
