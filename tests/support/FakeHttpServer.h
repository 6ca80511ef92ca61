#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QQueue>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

class QTcpServer;
class QTcpSocket;

// A stand-in for the platform gateway (or any other HTTP peer) that tests run on 127.0.0.1.
//
// By default every reply carries "Connection: close", so each request arrives on its own
// connection; that keeps the peer trivial and makes failure modes (dropped, truncated, silent
// connections) affect exactly one request. setKeepAlive(true) answers as a real gateway does,
// keeping the connection open for the client's next request.
//
// Everything runs on the caller's event loop: the client under test usually waits in a
// nested QEventLoop in the same thread, so nothing here may block.
class FakeHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QString path;                              // decoded path, without the query
        QUrlQuery query;                           // form-decoded: '+' is a space; read values
                                                   // with QUrl::FullyDecoded to undo %XX fully
        QUrl url;                                  // http://127.0.0.1:PORT + request target
        QMap<QByteArray, QByteArray> headers;      // names lower-cased, repeated ones joined by ", "
        QByteArray body;
    };

    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/xml;charset=UTF-8";
        int delayMs = 0;
        bool brokenBody = false;      // announce more bytes than the body has, then close
        bool dropConnection = false;  // close the socket without any reply
        bool neverAnswer = false;     // stay silent with the socket open until stop()
        QList<QPair<QByteArray, QByteArray>> headers;  // extra ones, e.g. Location
    };

    using Matcher = std::function<bool(const QUrlQuery &)>;
    using Handler = std::function<Reply(const Request &)>;

    explicit FakeHttpServer(QObject *parent = nullptr);
    ~FakeHttpServer() override;

    bool start();
    // Closes the listener and every open connection, silent ones included.
    void stop();

    void setKeepAlive(bool on) { m_keepAlive = on; }
    // Connections accepted since start (kept-alive ones count once).
    int connectionCount() const { return m_accepted; }

    quint16 port() const;
    QString baseUrl() const;

    // Routes are tried in the order they were added; the first one that matches wins.
    void addRoute(const QString &path, const Reply &reply);
    void addRoute(const QString &path, Matcher matcher, const Reply &reply);
    void addRoute(const QString &path, Handler handler);

    // One-shot replies, used up in order before any route is consulted.
    void enqueue(const QString &path, const Reply &reply);

    QList<Request> requests() const;
    int requestCount(const QString &path = {}) const;
    void clearLog();

private:
    struct Route
    {
        QString path;
        Matcher matcher;
        Handler handler;
        Reply reply;
    };

    struct Connection
    {
        QByteArray buffer;
        bool complete = false;
    };

    void acceptConnections();
    void readFrom(QTcpSocket *socket);
    void forget(QTcpSocket *socket);
    Reply replyFor(const Request &request);
    void answer(QTcpSocket *socket, const QByteArray &method, const Reply &reply);

    QTcpServer *m_server = nullptr;
    QHash<QTcpSocket *, Connection> m_connections;
    QList<Route> m_routes;
    QHash<QString, QQueue<Reply>> m_queued;
    QList<Request> m_log;
    bool m_keepAlive = false;
    int m_accepted = 0;
};
