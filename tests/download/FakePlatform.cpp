/*
 * Serves one REST route and picks the reply by the method parameter of the query. A request is
 * first logged, then checked against the overrides, and only then handed to the registered
 * handler, so a test can break single calls without touching the normal answers. The handlers
 * build their bodies with the Xml helpers, which nest: element makes a leaf, node wraps leaves and
 * ready markup, response adds the declaration and root.
 */
#include "FakePlatform.h"

FakePlatform::FakePlatform()
{
    m_server.start();
    m_server.addRoute(QStringLiteral("/router/rest"), [this](const FakeHttpServer::Request &request) {
        // Logged before a reply is chosen, so dropped and rejected calls show up in calls() and
        // methods() as well.
        m_calls.append(request.query);
        const QString method = value(request.query, QStringLiteral("method"));
        FakeHttpServer::Reply reply;
        // Searched in the order of registration; a later override for the same query has no effect
        // until clearOverrides.
        for (const Override &override : std::as_const(m_overrides)) {
            if (override.method == method && override.when(request.query)) {
                reply.body = override.body;
                reply.dropConnection = override.drop;
                return reply;
            }
        }
        if (m_handlers.contains(method))
            reply.body = m_handlers.value(method)(request.query);
        else
            reply.body = Xml::error(22, QStringLiteral("Invalid Method"));
        return reply;
    });
}

void FakePlatform::on(const QString &method, Handler handler)
{
    m_handlers.insert(method, std::move(handler));
}

void FakePlatform::replyWhen(const QString &method, std::function<bool(const QUrlQuery &)> when,
                             const QByteArray &body)
{
    m_overrides.append({method, std::move(when), body});
}

void FakePlatform::dropWhen(const QString &method, std::function<bool(const QUrlQuery &)> when)
{
    // The empty body is never sent as an answer, because drop makes the server close the
    // connection.
    m_overrides.append({method, std::move(when), {}, true});
}

QList<QUrlQuery> FakePlatform::calls(const QString &method) const
{
    if (method.isEmpty())
        return m_calls;
    QList<QUrlQuery> matching;
    for (const QUrlQuery &query : m_calls) {
        if (value(query, QStringLiteral("method")) == method)
            matching.append(query);
    }
    return matching;
}

QStringList FakePlatform::methods() const
{
    QStringList names;
    for (const QUrlQuery &query : m_calls)
        names.append(value(query, QStringLiteral("method")));
    return names;
}

QString FakePlatform::value(const QUrlQuery &query, const QString &name)
{
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

namespace Xml {

QString element(const QString &name, const QString &text)
{
    // Only the text is escaped: a & b becomes a &amp; b. The name goes in as it is and has to be a
    // valid tag.
    return QLatin1Char('<') + name + QLatin1Char('>') + text.toHtmlEscaped() + QStringLiteral("</") + name
           + QLatin1Char('>');
}

QString node(const QString &name, const Fields &fields, const QString &inner)
{
    // Fields keep their list order, and inner is inserted unescaped after them, so it must already
    // be XML.
    QString body;
    for (const auto &[field, text] : fields)
        body += element(field, text);
    return QLatin1Char('<') + name + QLatin1Char('>') + body + inner + QStringLiteral("</") + name
           + QLatin1Char('>');
}

QByteArray response(const QString &root, const QString &body)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" ?>") + QLatin1Char('<') + root
            + QLatin1Char('>') + body + QStringLiteral("</") + root + QLatin1Char('>'))
        .toUtf8();
}

QByteArray error(int code, const QString &message)
{
    return response(QStringLiteral("error_response"), element(QStringLiteral("code"), QString::number(code))
                                                          + element(QStringLiteral("msg"), message));
}

} // namespace Xml
