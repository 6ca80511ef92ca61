#pragma once

#include "FakeHttpServer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUrlQuery>

#include <functional>

// The platform's REST gateway on 127.0.0.1: answers each method with a handler of its own and
// logs every call, so tests see the requests a routine sent, in order.
class FakePlatform
{
public:
    using Handler = std::function<QByteArray(const QUrlQuery &query)>;

    FakePlatform();

    QString gateway() const { return m_server.baseUrl(); }
    // Connections stay open between requests, as on the real gateway.
    void setKeepAlive(bool on) { m_server.setKeepAlive(on); }
    int connectionCount() const { return m_server.connectionCount(); }
    // Replaces the handler of method. A method without one gets an error reply.
    void on(const QString &method, Handler handler);
    // Instead of the handler, this reply for the calls of method that when accepts (a broken or
    // failing page); the first matching one wins.
    void replyWhen(const QString &method, std::function<bool(const QUrlQuery &query)> when,
                   const QByteArray &body);

    // Closes the connection without a reply to the calls of method that when accepts, after it
    // has received (and logged) them: the client cannot know whether the call was carried out.
    void dropWhen(const QString &method, std::function<bool(const QUrlQuery &query)> when);

    // Forgets every replyWhen and dropWhen.
    void clearOverrides() { m_overrides.clear(); }

    // The calls of method in order (all calls when method is empty), values fully decoded.
    QList<QUrlQuery> calls(const QString &method = {}) const;
    QStringList methods() const;
    void clearCalls()
    {
        m_calls.clear();
        m_server.clearLog();
    }
    // Serves from thread (call it from the thread the gateway serves from now).
    void moveToThread(QThread &thread) { m_server.moveToThread(&thread); }

    static QString value(const QUrlQuery &query, const QString &name);

private:
    FakeHttpServer m_server;
    QHash<QString, Handler> m_handlers;
    struct Override
    {
        QString method;
        std::function<bool(const QUrlQuery &)> when;
        QByteArray body;
        bool drop = false;
    };
    QList<Override> m_overrides;
    QList<QUrlQuery> m_calls;
};

// Reply texts in the platform's XML form.
namespace Xml {
using Fields = QList<QPair<QString, QString>>;
// <name>text</name>, the text escaped.
QString element(const QString &name, const QString &text);
// <name> + fields + inner + </name>
QString node(const QString &name, const Fields &fields, const QString &inner = {});
// <?xml ...?><root>body</root>
QByteArray response(const QString &root, const QString &body);
QByteArray error(int code, const QString &message);
} // namespace Xml
